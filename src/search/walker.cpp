// One level of the walk: prepare, list the directory once, ask about or delete each
// matching file, then walk the queued subdirectories first to last and release.
#include "search/walker.h"

#include <cstring>

#include "match/wildcard.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/dos_offer.h"
#include "run/run_report.h"
#include "run/run_state.h"
#include "search/delete_file.h"
#include "search/delete_reason.h"
#include "search/offered_path.h"
#include "search/not_searched.h"
#include "search/pending_dirs.h"
#include "search/progress.h"
#include "search/walker_level.h"

namespace {

// Hidden, system and directory entries too. The walk reads only each entry's directory bit
// and name, so the listing need not read times, sizes or permissions.
constexpr int listed_attributes = 0x16 | find_names_only;
static_assert(0x16 == (attr_hidden | attr_system | attr_directory));

enum Answer { answer_delete, answer_keep, answer_quit, answer_none };

// Under -V a run without prompts names what it deleted, as a prompt would have.
void name_if_asked(const FindRecord &record) {
    if (run_options.name_deleted && !run_options.prompt_each_file) {
        print_offered_path(record, "");
    }
}

// The line on standard output is the one DOS users know; the reason follows on standard
// error, once standard output is written out, on a line of its own as the other lines
// begin with their break.
void tell_not_deleted(const FindRecord &record) {
    con_printf("\nUnable to delete %s%s", mask_pieces.dir_prefix, record.name);
    con_flush();
    char text[delete_reason_room];
    describe_delete_failure(last_delete_failure(), dos_last_command_exit(), text);
    con_eprintf("\nKV-ZAPR: cannot delete %s%s: %s", mask_pieces.dir_prefix, record.name, text);
    mark_run_failed();
    ++run_totals.files_bypassed;
}

// The file offered is the one its prompt showed, or under -P the one there just before its
// DEL; the deletion removes that file or nothing, and counts it only once it is gone. A
// refusal is told and counted as passed.
void delete_and_count(const FindRecord &record, const DosOffer &offer) {
    if (delete_file_via_shell(mask_pieces.full_dir, record.name, record, offer) == 1) {
        ++run_totals.files_deleted;
        name_if_asked(record);
        return;
    }
    tell_not_deleted(record);
}

// The end of input answers Q: no key can ever come. A cursor or function key is no
// answer, though its scan code may be a letter's code (Shift+F6 gives 'Y', Alt+2 'y',
// PgDn 'Q'): the scan code is taken with its 0, as the one key press it is.
Answer read_answer() {
    const int code = con_read_key_echo();
    if (code == 0 && con_scan_code_follows()) {
        con_read_key();
        return answer_none;
    }
    switch (code) {
    case 'Y':
    case 'y':
        return answer_delete;
    case 'N':
    case 'n':
        return answer_keep;
    case 'Q':
    case 'q':
    case con_end_of_input:
        return answer_quit;
    default:
        return answer_none;
    }
}

// When the cursor cannot be read it is not moved: echoes then simply follow each other.
Answer ask_until_answered() {
    int column = 0;
    int row = 0;
    const bool cursor_known = con_get_cursor(&column, &row) == 0;
    Answer answer = answer_none;
    while (answer == answer_none) {
        if (cursor_known) {
            con_set_cursor(column, row);
        }
        answer = read_answer();
    }
    return answer;
}

// The file is offered as its prompt is printed: what the person confirms is the file that
// bore the name then. It is read just before the prompt goes out, so that nothing put in
// its place after the person could see the prompt passes for it. A prompt that could not
// be written out is no question asked: the run ends there, as at Q, before any key is
// taken for it.
void ask_about_file(const FindRecord &record) {
    DosOffer offer;
    dos_find_offer(&record, &offer);
    const unsigned failures = con_write_failures();
    print_offered_path(record, " (Y/N/Q)? ");
    con_flush();
    const Answer answer = con_write_failures() == failures ? ask_until_answered() : answer_none;
    switch (answer) {
    case answer_delete:
        delete_and_count(record, offer);
        break;
    case answer_keep:
        ++run_totals.files_bypassed;
        break;
    case answer_quit:
    case answer_none:
        break;
    }
    dos_offer_release(&offer);
    if (answer == answer_quit || answer == answer_none) {
        print_run_report();
        dos_exit(run_exit_status());
    }
}

void delete_unasked(const FindRecord &record) {
    DosOffer offer;
    dos_find_offer(&record, &offer);
    offer.wait = offer_at_once;
    delete_and_count(record, offer);
    dos_offer_release(&offer);
}

void handle_file(const FindRecord &record, const PreparedMask &file_mask) {
    if (!wildcard_prepared_matches(file_mask, record.name, std::strlen(record.name))) {
        ++run_totals.files_bypassed;
    } else if (run_options.list_only) {
        // -L: named as it would be offered, and left where it is.
        print_offered_path(record, "");
        ++run_totals.files_bypassed;
        count_listed_file();
    } else if (run_options.prompt_each_file) {
        ask_about_file(record);
    } else {
        delete_unasked(record);
    }
}

bool file_taken(const char *name, std::size_t length, const void *file_mask) {
    return wildcard_prepared_matches(*static_cast<const PreparedMask *>(file_mask), name, length);
}

// -H: a subdirectory whose host name begins with '.' (".git", shown as GIT~Q96N) is not
// walked, nor counted. The directory a mask names is listed all the same.
bool passed_as_dot_dir(const FindRecord &record) {
    FoundHostName host;
    return run_options.pass_dot_dirs && dos_find_host_name(&record, &host) == 0 &&
           host.length > 0 && host.bytes[0] == '.';
}

// "." and ".." and every other directory whose name begins with '.' are passed over. A
// subdirectory is queued with the identity it was listed with; one whose identity cannot
// be had is counted and not searched, like one that finds no memory.
void handle_entry(const FindRecord &record, const PreparedMask &file_mask,
                  PendingDirList *pending) {
    note_progress();
    if ((record.attribute & attr_directory) == 0) {
        handle_file(record, file_mask);
        return;
    }
    if (record.name[0] == '.' || passed_as_dot_dir(record)) {
        return;
    }
    DosIdentity identity;
    if (dos_find_identity(&record, &identity) == 0) {
        add_pending_dir(pending, mask_pieces.drive, mask_pieces.dir, mask_pieces.file_pattern,
                        record.name, identity);
    }
    ++run_totals.subdirs_searched;
}

// A queued subdirectory (identity given) is listed only while it is the one queued. The
// result is dos_ok once listed (an empty directory too), else find's DosError.
int list_directory(const char *find_pattern, const DosIdentity *identity,
                   PendingDirList *pending) {
    FindRecord record;
    const int found = identity == nullptr
                          ? dos_find_first(find_pattern, listed_attributes, &record)
                          : dos_find_first_of(find_pattern, listed_attributes, identity, &record);
    if (found != 0) {
        return dos_errno;
    }
    // Read once for the level's names; the pattern stays while the level lists.
    const PreparedMask file_mask = wildcard_prepare(mask_pieces.file_pattern);
    // The files the mask refuses are passed over by find itself, counted as handle_file
    // counts them; every other entry comes here.
    do {
        handle_entry(record, file_mask, pending);
    } while (dos_find_next_taking(&record, file_taken, &file_mask,
                                  &run_totals.files_bypassed) == 0);
    return dos_ok;
}

void walk_level(const char *mask, const DosIdentity *identity) {
    char *find_pattern = nullptr;
    const LevelOutcome outcome = prepare_level(mask, &find_pattern);
    if (outcome != level_ready) {
        tell_not_searched(not_prepared_line(outcome), mask);
        return;
    }
    PendingDirList pending = {nullptr, nullptr};
    note_progress();
    const int listed = list_directory(find_pattern, identity, &pending);
    tell_not_searched(not_listed_line(listed, identity == nullptr ? walked_mask_dir
                                                                  : walked_queued_dir),
                      mask);
    for (PendingDir *entry = pending.first; entry != nullptr; entry = entry->next) {
        walk_level(entry->mask, &entry->identity);
    }
    free_pending_dirs(&pending);
    dos_free(find_pattern);
}

} // namespace

void search_and_delete(const char *mask) {
    walk_level(mask, nullptr);
}
