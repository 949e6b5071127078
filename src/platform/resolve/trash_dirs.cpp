// The desktop's Trash directories, told by name (and the home Trash by its identity).
#include "platform/resolve/trash_dirs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/large_data.h"
#include "platform/resolve/resolve.h"

// Builds the path of the user's data directory and tells Trash directories from others. Dotted
// names are settled by their characters alone. A plain "Trash" must match the device and inode of
// the home Trash, which is looked up under that data directory.
bool trash_data_home(char *out, std::size_t room) {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::snprintf(out, room, "%s", xdg) < static_cast<int>(room);
    }
    const char *home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' &&
           std::snprintf(out, room, "%s/.local/share", home) < static_cast<int>(room);
}

bool trash_dir_name(const char *name, std::size_t length, dev_t device, std::uint64_t inode) {
    if (length >= 6 && std::memcmp(name, ".Trash", 6) == 0) {
        if (length == 6) {
            return true;
        }
        // ".Trash-" and ".Trashes" fail here; ".Trash-1000" goes on to the digit check.
        if (length == 7 || name[6] != '-') {
            return false;
        }
        for (std::size_t i = 7; i < length; ++i) {
            if (name[i] < '0' || name[i] > '9') {
                return false;
            }
        }
        return true;
    }
    if (length != 5 || std::memcmp(name, "Trash", 5) != 0) {
        return false;
    }
    // Learned once: where the home Trash is, if there is one.
    static int known = 0;
    static struct stat home;
    // 0 means not looked up yet; -1 keeps a miss from being looked up again.
    if (known == 0) {
        KV_LARGE_DATA static char path[host_path_room];
        // The 6 bytes held back are for "/Trash". With lstat, a symbolic link fails the directory
        // test.
        known = trash_data_home(path, sizeof path - 6) && std::strcat(path, "/Trash") != nullptr &&
                        lstat(path, &home) == 0 && S_ISDIR(home.st_mode)
                    ? 1
                    : -1;
    }
    return known == 1 && home.st_dev == device && home.st_ino == inode;
}
