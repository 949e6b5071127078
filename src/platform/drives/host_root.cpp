// Whether C: is the host's root by default rather than by the user's own mapping: the
// walker then will not empty it without prompts, as rm keeps --preserve-root.
#include <cstdlib>

#include "platform/dos.h"
#include "platform/drives/drive_setting.h"
#include "platform/drives/drives.h"

namespace {

constexpr int drive_c = 2;

} // namespace

bool dos_drive_is_default_host_root(int drive) {
    if (drive != drive_c || !drive_mapped(drive)) {
        return false;
    }
    const char *setting = std::getenv("DOSDRIVES");
    if (setting == nullptr) {
        return true;
    }
    DriveRoots roots;
    char fault[drive_fault_room];
    // A setting that breaks the rules ended the run before any search; read as unset here.
    if (drive_setting_read(setting, &roots, fault) != 0) {
        return true;
    }
    return roots.root[drive_c] == nullptr;
}
