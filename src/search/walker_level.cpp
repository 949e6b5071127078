// A mask without a drive takes the current one; a mask without a directory takes that
// drive's current directory. Where DOS cannot report a current directory the level needs
// (too deep, or the host's lies in no drive), the level is refused: the root or the bare
// drive would name another directory. The level's directory is then made a full path
// once, so the listing and every deletion name it whatever happens to current directories.
#include "search/walker_level.h"

#include <cstring>
#include <initializer_list>

#include "platform/dos.h"
#include "run/run_state.h"

MaskPieces mask_pieces;

namespace {

// Copies the parts one after another into `out` and ends it; each caller's buffer holds
// the longest sum of its parts. Known lengths, so no copy reads what another writes.
void join_texts(char *out, std::initializer_list<const char *> parts) {
    std::size_t at = 0;
    for (const char *part : parts) {
        const std::size_t length = std::strlen(part);
        std::memcpy(out + at, part, length);
        at += length;
    }
    out[at] = '\0';
}

enum CurrentDirOutcome { current_dir_known, current_dir_invalid_drive, current_dir_unavailable };

// Room for a drive, '\', a current directory, '\' and a directory part, and what ".."
// may leave of them.
constexpr std::size_t full_text_room = 4 + dos_max_curdir + dos_max_dir;
constexpr std::size_t longest_dir_part = dos_max_dir - 1;

// The drive number that DOS takes for a drive part: 1 for A, 0 for no letter at all.
int drive_number(const char *drive) {
    return dos_drive_of_letter(drive[0]) + 1;
}

CurrentDirOutcome read_current_dir(int drive, char *report) {
    if (drive == 0) {
        return current_dir_invalid_drive;
    }
    if (dos_current_directory(drive, report) == 0) {
        return current_dir_known;
    }
    return dos_errno == dos_invalid_drive ? current_dir_invalid_drive : current_dir_unavailable;
}

// The directory part from a drive's current directory: `lead` before it and '\' after it;
// empty at the root and for an invalid drive.
CurrentDirOutcome take_current_dir(const char *lead) {
    char report[dos_max_curdir] = "";
    const CurrentDirOutcome outcome = read_current_dir(drive_number(mask_pieces.drive), report);
    mask_pieces.dir[0] = '\0';
    if (outcome == current_dir_known && report[0] != '\0') {
        join_texts(mask_pieces.dir, {lead, report, "\\"});
    }
    return outcome;
}

void set_current_drive(const char *tail) {
    mask_pieces.drive[0] = static_cast<char>('A' + dos_current_drive());
    mask_pieces.drive[1] = ':';
    std::strcpy(mask_pieces.drive + 2, tail);
}

// The defaults for the drive and the directory. A directory typed without a drive is
// joined to the current drive as typed, from the root or relative to its current
// directory, as DOS itself would read it.
CurrentDirOutcome apply_defaults() {
    if (mask_pieces.drive[0] == '\0') {
        if (mask_pieces.dir[0] != '\0') {
            set_current_drive("");
            dos_backslashes(mask_pieces.dir);
            return current_dir_known;
        }
        set_current_drive("\\");
        return take_current_dir("");
    }
    if (mask_pieces.dir[0] == '\0') {
        return take_current_dir("\\");
    }
    return current_dir_known;
}

void derive_texts() {
    dos_upcase(mask_pieces.drive);
    dos_upcase(mask_pieces.dir);
    dos_upcase(mask_pieces.name);
    dos_upcase(mask_pieces.ext);
    join_texts(mask_pieces.file_pattern, {mask_pieces.name, mask_pieces.ext});
    join_texts(mask_pieces.dir_prefix, {mask_pieces.drive, mask_pieces.dir});
}

// The text of dir_prefix from the drive's root: as it stands when it begins with a
// separator, else behind the drive's current directory.
CurrentDirOutcome rooted_text(char *text) {
    const char *prefix = mask_pieces.dir_prefix;
    const char *rest = prefix + 2;
    if (rest[0] == '\\' || rest[0] == '/') {
        std::strcpy(text, prefix);
        return current_dir_known;
    }
    char current[dos_max_curdir] = "";
    const CurrentDirOutcome outcome = read_current_dir(drive_number(prefix), current);
    if (outcome != current_dir_known) {
        return outcome;
    }
    const std::size_t current_length = std::strlen(current);
    char *end = text;
    *end++ = prefix[0];
    *end++ = ':';
    *end++ = '\\';
    std::memcpy(end, current, current_length);
    end += current_length;
    if (current_length > 0) {
        *end++ = '\\';
    }
    std::strcpy(end, rest);
    return current_dir_known;
}

LevelOutcome make_full_dir() {
    char text[full_text_room];
    switch (rooted_text(text)) {
    case current_dir_known:
        break;
    case current_dir_invalid_drive:
        return level_not_found;
    case current_dir_unavailable:
        return level_no_current_dir;
    }
    char full[full_text_room];
    if (dos_full_path(full, text, sizeof full) == nullptr) {
        return dos_errno == dos_path_too_long ? level_path_too_long : level_not_found;
    }
    std::size_t length = std::strlen(full);
    if (full[length - 1] != '\\') {
        full[length++] = '\\';
        full[length] = '\0';
    }
    // The full path is what DOS would see, so DOS's limit holds for it too.
    if (length - 2 > longest_dir_part) {
        return level_path_too_long;
    }
    std::memcpy(mask_pieces.full_dir, full, length + 1);
    return level_ready;
}

// Without prompts, the host's root is not emptied unless the user mapped C: onto it
// himself: a DOS habit such as "-P /T" would otherwise walk the whole host. A list only
// (-L) deletes nothing, so it may walk it.
bool host_root_unprompted() {
    const char *full = mask_pieces.full_dir;
    return !run_options.prompt_each_file && !run_options.list_only &&
           std::strcmp(full + 1, ":\\") == 0 &&
           dos_drive_is_default_host_root(full[0] - 'A');
}

char *make_find_pattern() {
    static const char every_entry[] = "*.*";
    const std::size_t length = std::strlen(mask_pieces.full_dir);
    auto *pattern = static_cast<char *>(dos_malloc(length + sizeof every_entry));
    if (pattern != nullptr) {
        std::memcpy(pattern, mask_pieces.full_dir, length);
        std::memcpy(pattern + length, every_entry, sizeof every_entry);
    }
    return pattern;
}

} // namespace

LevelOutcome prepare_level(const char *mask, char **find_pattern) {
    *find_pattern = nullptr;
    const int parts =
        dos_split_path(mask, mask_pieces.drive, mask_pieces.dir, mask_pieces.name, mask_pieces.ext);
    if ((parts & split_path_cut) != 0) {
        return level_path_too_long;
    }
    // DOS would cut the name; on this host the cut name is often another file's.
    if ((parts & split_name_cut) != 0) {
        return level_name_too_long;
    }
    if (apply_defaults() == current_dir_unavailable) {
        return level_no_current_dir;
    }
    derive_texts();
    const LevelOutcome full = make_full_dir();
    if (full != level_ready) {
        return full;
    }
    if (host_root_unprompted()) {
        return level_host_root;
    }
    *find_pattern = make_find_pattern();
    return *find_pattern == nullptr ? level_no_memory : level_ready;
}
