#include "search/not_searched.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "run/run_state.h"

const char *not_prepared_line(LevelOutcome outcome) {
    switch (outcome) {
    case level_path_too_long:
        return "\nPath too long, not searched: %s";
    case level_name_too_long:
        return "\nName too long, not searched: %s";
    case level_no_current_dir:
        return "\nCurrent directory not available, not searched: %s";
    case level_no_memory:
        return "\nNot enough memory, not searched: %s";
    case level_host_root:
        return "\nRoot of the host not searched without prompts: %s";
    case level_not_found:
    case level_ready:
        break;
    }
    return nullptr;
}

// A directory that cannot be opened or read is no empty one: the reason decides the line.
const char *not_listed_line(int error, WalkedDir dir) {
    switch (error) {
    case dos_ok:
    case dos_no_more_files:
    case dos_file_not_found:
        return nullptr;
    // A queued directory that no longer stands where it was listed, or is now a file or a
    // link, has changed since its parent's listing.
    case dos_path_not_found:
    case dos_invalid_drive:
        return dir == walked_mask_dir ? "\nPath not found, not searched: %s"
                                      : "\nDirectory changed, not searched: %s";
    case dos_directory_changed:
        return "\nDirectory changed, not searched: %s";
    case dos_ambiguous_name:
        return "\nDirectory name shared, not searched: %s";
    case dos_access_denied:
        return "\nAccess denied, not searched: %s";
    case dos_too_many_open:
        return "\nToo many open files, not searched: %s";
    case dos_path_too_long:
        return not_prepared_line(level_path_too_long);
    case dos_no_memory:
        return not_prepared_line(level_no_memory);
    default:
        return "\nRead fault, not searched: %s";
    }
}

void tell_not_searched(const char *line, const char *mask) {
    if (line == nullptr) {
        return;
    }
    mark_run_failed();
    con_printf(line, mask);
}
