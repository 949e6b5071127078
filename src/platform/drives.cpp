// Drives and the DOSDRIVES setting. A malformed setting is reported once and ignored as a
// whole: half a mapping would send paths to trees the user did not mean.
#include "platform/drives.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/dos.h"

namespace {

struct Drive {
    char *root;     // the root as given (or "/")
    char *real;     // the root's real path, learned when the current drive is asked
    char *here;     // the host current directory relative to the root
    int fd;         // the root opened O_PATH, or -1 until first use
    bool here_done; // here has been worked out
};

Drive drives[drive_count];
bool loaded = false;
char *host_cwd = nullptr;
bool cwd_done = false;
int current = -1;

constexpr int drive_c = 2;

char *copy_text(const char *text, std::size_t length) {
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

int letter_index(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    return -1;
}

// Checks one "X=/root" item; on success records it in table. Null, or the reason.
const char *take_item(const char *item, std::size_t length, char **table) {
    if (length < 3 || item[1] != '=' || letter_index(item[0]) < 0) {
        return "an entry is not of the form X=/directory";
    }
    const int index = letter_index(item[0]);
    if (table[index] != nullptr) {
        return "a drive letter is given twice";
    }
    if (item[2] != '/') {
        return "a root is not an absolute path";
    }
    char *root = copy_text(item + 2, length - 2);
    if (root == nullptr) {
        return "out of memory";
    }
    struct stat status;
    if (stat(root, &status) != 0 || !S_ISDIR(status.st_mode)) {
        std::free(root);
        return "a root is not an existing directory";
    }
    table[index] = root;
    return nullptr;
}

const char *parse_setting(const char *setting, char **table) {
    const char *item = setting;
    while (true) {
        const char *end = std::strchr(item, ';');
        const std::size_t length = end == nullptr ? std::strlen(item) : end - item;
        if (length > 0) {
            const char *reason = take_item(item, length, table);
            if (reason != nullptr) {
                return reason;
            }
        }
        if (end == nullptr) {
            return nullptr;
        }
        item = end + 1;
    }
}

void load() {
    if (loaded) {
        return;
    }
    loaded = true;
    for (Drive &drive : drives) {
        drive = Drive{nullptr, nullptr, nullptr, -1, false};
    }
    char *table[drive_count] = {};
    const char *setting = std::getenv("DOSDRIVES");
    const char *reason = setting == nullptr ? nullptr : parse_setting(setting, table);
    for (int i = 0; i < drive_count; ++i) {
        if (reason != nullptr) {
            std::free(table[i]);
            table[i] = nullptr;
        }
        drives[i].root = table[i];
    }
    if (reason != nullptr) {
        con_eprintf("KV-ZAPR: DOSDRIVES ignored: %s\n", reason);
        // Ignored as a whole means unset, for the interpreters we start too: they then
        // see the same drives and do not repeat the report once per deleted file.
        unsetenv("DOSDRIVES");
    }
    // More drives leave C: on the host root unless the setting remaps it too.
    if (drives[drive_c].root == nullptr) {
        drives[drive_c].root = copy_text("/", 1);
    }
}

const char *real_root(int drive) {
    Drive &entry = drives[drive];
    if (entry.real == nullptr && entry.root != nullptr) {
        entry.real = realpath(entry.root, nullptr);
    }
    return entry.real;
}

const char *current_host_cwd() {
    if (!cwd_done) {
        cwd_done = true;
        host_cwd = getcwd(nullptr, 0);
    }
    return host_cwd;
}

// The part of path below root, or null when path is not inside root.
const char *inside(const char *path, const char *root) {
    const std::size_t length = std::strlen(root);
    if (length == 1 && root[0] == '/') {
        return path + 1;
    }
    if (std::strncmp(path, root, length) != 0) {
        return nullptr;
    }
    if (path[length] == '\0') {
        return path + length;
    }
    return path[length] == '/' ? path + length + 1 : nullptr;
}

} // namespace

int drive_mapped(int drive) {
    load();
    return drive >= 0 && drive < drive_count && drives[drive].root != nullptr ? 1 : 0;
}

int drive_root_fd(int drive) {
    if (drive_mapped(drive) == 0) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    Drive &entry = drives[drive];
    if (entry.fd < 0) {
        entry.fd = open(entry.root, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (entry.fd < 0) {
            dos_errno = dos_invalid_drive;
            return -1;
        }
    }
    return entry.fd;
}

int drive_current() {
    load();
    if (current >= 0) {
        return current;
    }
    current = drive_c;
    const char *cwd = current_host_cwd();
    std::size_t best = 0;
    for (int i = 0; cwd != nullptr && i < drive_count; ++i) {
        const char *root = drives[i].root == nullptr ? nullptr : real_root(i);
        if (root != nullptr && inside(cwd, root) != nullptr && std::strlen(root) >= best) {
            best = std::strlen(root);
            current = i;
        }
    }
    return current;
}

const char *drive_current_host_dir(int drive) {
    if (drive_mapped(drive) == 0) {
        dos_errno = dos_invalid_drive;
        return nullptr;
    }
    Drive &entry = drives[drive];
    if (!entry.here_done) {
        const char *cwd = current_host_cwd();
        const char *root = real_root(drive);
        if (cwd == nullptr || root == nullptr) {
            dos_errno = dos_path_not_found;
            return nullptr;
        }
        const char *below = inside(cwd, root);
        entry.here =
            copy_text(below == nullptr ? "" : below, below == nullptr ? 0 : std::strlen(below));
        if (entry.here == nullptr) {
            dos_errno = dos_no_memory;
            return nullptr;
        }
        entry.here_done = true;
    }
    return entry.here;
}

int drive_of_path(const char *path) {
    if (path[0] == '\0' || path[1] != ':') {
        return -1;
    }
    const int index = letter_index(path[0]);
    return index < 0 ? drive_count : index;
}
