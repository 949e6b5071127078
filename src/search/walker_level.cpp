// A mask without a drive takes the current one; a mask without a directory takes that
// drive's current directory. Where DOS cannot report the current directory because it is
// too deep, the level is refused: the root or the bare drive would name another directory.
#include "search/walker_level.h"

#include <cstring>

#include "platform/dos.h"

MaskPieces mask_pieces;

namespace {

enum CurrentDirOutcome { current_dir_known, current_dir_invalid_drive, current_dir_too_long };

// The drive number that DOS takes for a drive part: 1 for A, 0 for no letter at all.
int drive_number(const char *drive) {
    const char letter = drive[0];
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a' + 1;
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A' + 1;
    }
    return 0;
}

CurrentDirOutcome read_current_dir(int drive, char *report) {
    if (drive == 0) {
        return current_dir_invalid_drive;
    }
    if (dos_current_directory(drive, report) == 0) {
        return current_dir_known;
    }
    return dos_errno == dos_path_too_long ? current_dir_too_long : current_dir_invalid_drive;
}

// The directory part from a drive's current directory: `lead` before it and '\' after it;
// empty at the root and for an invalid drive.
CurrentDirOutcome take_current_dir(const char *lead) {
    char report[dos_max_curdir] = "";
    const CurrentDirOutcome outcome = read_current_dir(drive_number(mask_pieces.drive), report);
    mask_pieces.dir[0] = '\0';
    if (outcome == current_dir_known && report[0] != '\0') {
        std::strcpy(mask_pieces.dir, lead);
        std::strcat(mask_pieces.dir, report);
        std::strcat(mask_pieces.dir, "\\");
    }
    return outcome;
}

void slashes_to_backslashes(char *text) {
    for (char *p = text; *p != '\0'; ++p) {
        if (*p == '/') {
            *p = '\\';
        }
    }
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
            slashes_to_backslashes(mask_pieces.dir);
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
    std::strcpy(mask_pieces.file_pattern, mask_pieces.name);
    std::strcat(mask_pieces.file_pattern, mask_pieces.ext);
    std::strcpy(mask_pieces.dir_prefix, mask_pieces.drive);
    std::strcat(mask_pieces.dir_prefix, mask_pieces.dir);
}

char *make_find_pattern() {
    static const char every_entry[] = "*.*";
    const std::size_t length = std::strlen(mask_pieces.dir_prefix);
    auto *pattern = static_cast<char *>(dos_malloc(length + sizeof every_entry));
    if (pattern != nullptr) {
        std::memcpy(pattern, mask_pieces.dir_prefix, length);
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
    if (apply_defaults() == current_dir_too_long) {
        return level_no_current_dir;
    }
    derive_texts();
    *find_pattern = make_find_pattern();
    return *find_pattern == nullptr ? level_no_memory : level_ready;
}
