// UNDELETE's run. Its messages are on standard output, as DIR's are.
#include "command/undelete_command.h"

#include <cstring>

#include "command/dir_command.h"
#include "command/dir_target.h"
#include "command/text/dir_format.h"
#include "command/text/undelete_format.h"
#include "command/text/undelete_request.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/dos_sentry.h"

namespace {

// Carries out one UNDELETE request: parse, refuse a faulty one, then purge, list or restore. A
// purge needs only the drive, so it runs before any directory is looked up. Otherwise
// dos_sentry_list fills a listing that the helpers read by index: the first count items can be
// restored, and the found ones after them are only listed. Indexes keep rising while items are
// restored, so the listing must hold its positions until the loop ends.
enum Answer : int { answer_yes, answer_no, answer_quit };

// The host path as it may reach a terminal, name by name as DIR escapes host names.
void print_host_path(const char *path) {
    for (const char *part = path; *part != '\0';) {
        const char *slash = std::strchr(part, '/');
        const std::size_t length =
            slash == nullptr ? std::strlen(part) : static_cast<std::size_t>(slash - part);
        char shown[dos_shown_name_room];
        // A part longer than 255 bytes is shown cut, but the step below still uses its full
        // length, so the next part starts in the right place.
        dos_show_host_name(part, length > 255 ? 255 : length, shown);
        con_printf("%s%s", shown, slash == nullptr ? "" : "/");
        part += slash == nullptr ? length : length + 1;
    }
}

void print_item(const SentryItem &item) {
    char line[undelete_line_room];
    format_undelete_line(item.dos_path[0] == '\0' ? "(found, no record)" : item.dos_path,
                         item.size, item.date, item.time, line);
    con_printf("%s  ", line);
    print_host_path(item.host_path);
}

Answer ask() {
    con_printf("  Undelete (Y/N/Q)? ");
    // The prompt has no newline, so it is flushed before the wait for a key.
    con_flush();
    while (true) {
        const int key = con_read_key_echo();
        if (key == 'Y' || key == 'y') {
            con_printf("\n");
            return answer_yes;
        }
        if (key == 'N' || key == 'n') {
            con_printf("\n");
            return answer_no;
        }
        // End of input has to count as quitting, or this loop would never end; 27 is Esc and 3 is
        // Ctrl+C.
        if (key == con_end_of_input || key == 'Q' || key == 'q' || key == 27 || key == 3) {
            con_printf("\n");
            return answer_quit;
        }
        // A special key arrives as 0 and then a scan code. The second half is thrown away, because
        // a scan code of 89, for example, would be taken for 'Y'.
        if (key == 0 && con_scan_code_follows()) {
            con_read_key();
        }
    }
}

// 0 when restored, else 1 after saying why.
int restore(std::size_t index) {
    if (dos_sentry_restore(index) == 0) {
        con_printf("Undeleted %s\n", dos_sentry_item(index)->dos_path);
        return 0;
    }
    con_printf("Not undeleted %s: %s\n", dos_sentry_item(index)->dos_path,
               dos_errno == dos_file_exists ? "the name is taken" : dos_error_text(dos_errno));
    return 1;
}

int list_all(std::size_t count, std::size_t found) {
    for (std::size_t i = 0; i < count + found; ++i) {
        print_item(*dos_sentry_item(i));
        con_printf("\n");
    }
    return 0;
}

int restore_all(std::size_t count) {
    int status = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // One failure makes the final status 1, yet the remaining items are still tried.
        status |= restore(i);
    }
    return status;
}

int restore_asked(std::size_t count) {
    if (!con_keyboard_is_terminal()) {
        con_printf("Nothing undeleted: without a terminal, give /ALL\n");
        return 1;
    }
    int status = 0;
    for (std::size_t i = 0; i < count; ++i) {
        print_item(*dos_sentry_item(i));
        const Answer answer = ask();
        // Quitting leaves this item and the later ones alone and keeps the status so far: Y with
        // success, then Q, gives 0.
        if (answer == answer_quit) {
            break;
        }
        if (answer == answer_yes) {
            status |= restore(i);
        }
    }
    return status;
}

int purge(const char *path) {
    char full[dos_max_path];
    // With no path, "." selects the current drive. Of the full path only the drive letter is used,
    // so a directory or pattern does not narrow the purge.
    if (dos_full_path_text(path[0] == '\0' ? "." : path, full, sizeof full) != 0) {
        con_printf("Invalid drive specification\n");
        return 1;
    }
    std::size_t purged = 0;
    const int result = dos_sentry_purge_drive(dos_drive_of_letter(full[0]), &purged);
    con_printf("%lu file(s) purged\n", static_cast<unsigned long>(purged));
    return result == 0 ? 0 : 1;
}

} // namespace

int run_undelete_command(const char *parameters) {
    DirRequest request;
    parse_undelete_parameters(parameters, &request);
    if (refuse_request(request) != 0) {
        return 1;
    }
    if ((request.switches & undelete_purge) != 0) {
        return purge(request.path);
    }
    DirTarget target;
    const int error = find_dir_target(request.path, &target);
    std::size_t count = 0;
    std::size_t found = 0;
    if (error != dos_ok || dos_sentry_list(target.dir, target.pattern, &count, &found) != 0) {
        // When find_dir_target fails the listing call is skipped, so dos_errno is consulted only
        // if the target was good.
        const int shown = error != dos_ok ? error : dos_errno;
        con_printf("%s\n", shown == dos_invalid_drive ? "Invalid drive specification"
                                                      : "Path not found");
        return 1;
    }
    if ((request.switches & undelete_list) != 0 && count + found > 0) {
        // Items without a record do not count as success: count 0 and found 2 prints two lines and
        // returns 1.
        return list_all(count, found) == 0 && count > 0 ? 0 : 1;
    }
    if (count == 0) {
        con_printf("File not found\n");
        return 1;
    }
    return (request.switches & undelete_all) != 0 ? restore_all(count) : restore_asked(count);
}
