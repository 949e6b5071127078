// The hand-over of one deletion, made for the process room (dos_handover.h): the text of
// handover.h for the entry at the path's full form, and the watch that goes with it.
#include "platform/dos_handover.h"
#include "platform/handover/handover.h"
#include "platform/large_data.h"
#include "platform/names/dos_paths.h"

#include <cstring>

DeletionHandover dos_deletion_handover(const char *dos_path) {
    // 16 KiB: among the small variables it would push every run's own onto pages of their
    // own, a page fault each.
    KV_LARGE_DATA static char text[handover_room];
    char full[dos_max_path];
    int watch_fd = -1;
    if (std::strlen(dos_path) >= sizeof full || dos_full_path_text(dos_path, full, sizeof full) != 0 ||
        !find_handover(full, text, sizeof text, &watch_fd)) {
        return {nullptr, -1};
    }
    return {text, watch_fd};
}

bool dos_is_handover_entry(const char *entry) {
    const std::size_t length = sizeof handover_variable - 1;
    return std::strncmp(entry, handover_variable, length) == 0 && entry[length] == '=';
}
