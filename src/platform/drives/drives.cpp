// Drives and the DOSDRIVES setting. The roots are checked and their identities fixed
// once, at the start; a root that later stops being that directory makes its drive alone
// invalid from then on, and the interpreters the program starts are told so.
#include "platform/drives/drives.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/drives/drive_handover.h"
#include "platform/drives/drive_setting.h"
#include "platform/drives/path_leads_to.h"

namespace {

struct Drive {
    char *root; // the root as given (or "/")
    char *real; // the root's real path, learned when the current drive is asked
    char *here; // the host current directory relative to the root
    int fd;     // the root opened O_PATH, or -1 until first use
    RootIdentity id;
    std::int64_t looked_ns; // when the root's name was last seen leading to it
    int reached_since;      // directories reached by the descriptor since
    bool here_done;         // here has been worked out
    bool holds_cwd;         // here is the host current directory's path, not the root by default
};

Drive drives[dos_drive_count];
DriveStart start_mode = drives_fixed_here;
// The first of the drives' variables a run reads, before anything beside it is written:
// in the zero-filled section that read mapped the zero page and the first write after it
// faulted again. The data page every run has written already takes it for nothing.
[[gnu::section(".data")]] bool loaded = false;
char fault[drive_fault_room] = {0};
char *host_cwd = nullptr;
struct stat host_cwd_status; // the directory host_cwd named when it was read
bool cwd_done = false;
bool cwd_in_a_drive = false;
int current = -1;

constexpr int drive_c = 2;

// How far a look at a root's name stands for a walk reaching below it by the descriptor:
// a thousand directories (a few tens of milliseconds on a local disk) or a second,
// whichever comes first, so that a look costs nothing beside the listings and a root
// moved away is still noticed about as soon as anyone could answer a prompt.
constexpr int root_look_directories = 1000;
constexpr std::int64_t root_look_lasts_ns = 1'000'000'000;

// The coarse clock, read once per directory walked: it lags by at most a tick, which a
// second's span does not feel, and it costs the walk no read of the hardware counter.
std::int64_t monotonic_ns() {
    struct timespec now;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) {
        return 0;
    }
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Only the program's walk lets a look stand for the directories after it. An interpreter
// does one command, so it looks every time and reads no clock for it: its first clock
// read alone (the vDSO's symbols, its data page) costs it two page faults.
bool looks_stand_for_walks() {
    return start_mode == drives_fixed_here;
}

void note_look(Drive &entry) {
    if (looks_stand_for_walks()) {
        entry.looked_ns = monotonic_ns();
        entry.reached_since = 0;
    }
}

char *copy_text(const char *text, std::size_t length) {
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

bool same_identity(const struct stat &status, const RootIdentity &id) {
    return status.st_dev == id.device && status.st_ino == id.inode;
}

// The root opened O_PATH, with its identity; -1 when it is not an existing directory. The
// root may be a link to a directory: it is taken as it stands. openat, since musl's open
// follows an O_CLOEXEC open with an fcntl that sets the flag again.
int open_root(const char *root, RootIdentity *id) {
    const int fd = openat(AT_FDCWD, root, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode)) {
        close(fd);
        return -1;
    }
    *id = RootIdentity{root_fixed, status.st_dev, status.st_ino};
    return fd;
}

// Hands the identities on to every interpreter started from now on.
bool export_identities() {
    RootIdentity ids[dos_drive_count];
    for (int i = 0; i < dos_drive_count; ++i) {
        ids[i] = drives[i].id;
    }
    char text[drive_handover_room];
    drive_handover_write(ids, text);
    return setenv(drive_handover_variable, text, 1) == 0;
}

void clear(Drive &drive) {
    drive =
        Drive{nullptr, nullptr, nullptr, -1, RootIdentity{root_unmapped, 0, 0}, 0, 0, false, false};
}

void unmap_all() {
    for (Drive &drive : drives) {
        if (drive.fd >= 0) {
            close(drive.fd);
        }
        std::free(drive.root);
        clear(drive);
    }
}

bool map_roots(const char *setting) {
    DriveRoots roots;
    if (setting != nullptr && drive_setting_read(setting, &roots, fault) != 0) {
        return false;
    }
    for (int i = 0; i < dos_drive_count; ++i) {
        if (setting != nullptr && roots.root[i] != nullptr) {
            drives[i].root = copy_text(roots.root[i], roots.length[i]);
        } else if (i == drive_c) {
            // More drives leave C: on the host root unless the setting remaps it too.
            drives[i].root = copy_text("/", 1);
        } else {
            continue;
        }
        if (drives[i].root == nullptr) {
            std::strcpy(fault, "out of memory");
            return false;
        }
    }
    return true;
}

// The identities the program handed on; they must name exactly the drives mapped.
bool take_handed_identities(const char *handed) {
    RootIdentity ids[dos_drive_count];
    if (drive_handover_read(handed, ids) != 0) {
        std::strcpy(fault, "the root identities handed on are not readable");
        return false;
    }
    for (int i = 0; i < dos_drive_count; ++i) {
        if ((drives[i].root != nullptr) != (ids[i].state != root_unmapped)) {
            std::strcpy(fault, "the root identities handed on name other drives");
            return false;
        }
        drives[i].id = ids[i];
    }
    return true;
}

// Every root must be an existing directory now; its identity is fixed. Nothing is kept
// open yet: a drive costs a descriptor only once it is used.
bool fix_identities() {
    for (int i = 0; i < dos_drive_count; ++i) {
        Drive &drive = drives[i];
        struct stat status;
        if (drive.root == nullptr) {
            continue;
        }
        if (stat(drive.root, &status) != 0 || !S_ISDIR(status.st_mode)) {
            char reason[64];
            std::snprintf(reason, sizeof reason,
                          "the root of %c: is not an existing directory: ", 'A' + i);
            drive_fault_with(fault, reason, drive.root, std::strlen(drive.root));
            return false;
        }
        drive.id = RootIdentity{root_fixed, status.st_dev, status.st_ino};
    }
    if (start_mode == drives_fixed_here && !export_identities()) {
        std::strcpy(fault, "out of memory");
        return false;
    }
    return true;
}

void load() {
    if (loaded) {
        return;
    }
    loaded = true;
    for (Drive &drive : drives) {
        clear(drive);
    }
    const char *handed =
        start_mode == drives_from_starter ? std::getenv(drive_handover_variable) : nullptr;
    const bool mapped = map_roots(std::getenv("DOSDRIVES")) &&
                        (handed != nullptr ? take_handed_identities(handed) : fix_identities());
    if (!mapped) {
        // Never half a mapping and never the default instead: no drive at all.
        unmap_all();
    }
}

// The drive's root is invalid from now on, for us and for the interpreters we start.
void lose(Drive &drive) {
    if (drive.fd >= 0) {
        close(drive.fd);
        drive.fd = -1;
    }
    drive.id.state = root_gone;
    if (start_mode == drives_fixed_here) {
        export_identities();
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
        // The directory first: moved before its path is read, it is read under its new
        // path, which still leads to it.
        if (fstatat(AT_FDCWD, ".", &host_cwd_status, 0) == 0) {
            host_cwd = getcwd(nullptr, 0);
        }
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

int dos_start_drives(DriveStart start, const char *prefix) {
    if (!loaded) {
        start_mode = start;
    }
    load();
    if (fault[0] != '\0') {
        con_eprintf("%s: DOSDRIVES: %s\n", prefix, fault);
        return -1;
    }
    return 0;
}

int drive_root_fd(int drive) {
    load();
    if (drive < 0 || drive >= dos_drive_count || drives[drive].root == nullptr ||
        drives[drive].id.state == root_gone) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    Drive &entry = drives[drive];
    if (entry.fd < 0) {
        // The root counts only while it is the directory whose identity was fixed.
        RootIdentity found;
        const int fd = open_root(entry.root, &found);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
            dos_errno = dos_too_many_open; // no verdict on the drive
            return -1;
        }
        if (fd < 0 || found.device != entry.id.device || found.inode != entry.id.inode) {
            if (fd >= 0) {
                close(fd);
            }
            lose(entry);
            dos_errno = dos_invalid_drive;
            return -1;
        }
        entry.fd = fd;
        note_look(entry);
        return fd;
    }
    // The descriptor is that directory; the name must still lead there.
    struct stat status;
    if (stat(entry.root, &status) != 0 || !same_identity(status, entry.id)) {
        lose(entry);
        dos_errno = dos_invalid_drive;
        return -1;
    }
    note_look(entry);
    return entry.fd;
}

int drive_root_fd_recent(int drive) {
    load();
    if (looks_stand_for_walks() && drive >= 0 && drive < dos_drive_count &&
        drives[drive].root != nullptr && drives[drive].id.state != root_gone &&
        drives[drive].fd >= 0) {
        Drive &entry = drives[drive];
        const std::int64_t now = monotonic_ns();
        if (entry.reached_since < root_look_directories && now != 0 &&
            now - entry.looked_ns < root_look_lasts_ns) {
            ++entry.reached_since;
            return entry.fd;
        }
    }
    return drive_root_fd(drive);
}

bool drive_root_device(int drive, dev_t *device) {
    if (!drive_not_lost(drive)) {
        return false;
    }
    *device = drives[drive].id.device;
    return true;
}

const char *drive_real_root(int drive) {
    load();
    return drive < 0 || drive >= dos_drive_count ? nullptr : real_root(drive);
}

const char *drive_root_text(int drive) {
    load();
    return drive < 0 || drive >= dos_drive_count ? nullptr : drives[drive].root;
}

bool drive_mapped(int drive) {
    return drive_root_fd(drive) >= 0;
}

bool drive_not_lost(int drive) {
    load();
    return drive >= 0 && drive < dos_drive_count && drives[drive].root != nullptr &&
           drives[drive].id.state != root_gone;
}

int drive_current() {
    load();
    if (current >= 0) {
        return current;
    }
    current = drive_c;
    const char *cwd = current_host_cwd();
    std::size_t best = 0;
    for (int i = 0; cwd != nullptr && i < dos_drive_count; ++i) {
        const char *root = !drive_mapped(i) ? nullptr : real_root(i);
        if (root != nullptr && inside(cwd, root) != nullptr && std::strlen(root) >= best) {
            best = std::strlen(root);
            current = i;
            cwd_in_a_drive = true;
        }
    }
    return current;
}

const char *drive_current_host_dir(int drive) {
    if (!drive_mapped(drive)) {
        dos_errno = dos_invalid_drive;
        return nullptr;
    }
    Drive &entry = drives[drive];
    if (!entry.here_done) {
        const char *cwd = current_host_cwd();
        const char *root = real_root(drive);
        const char *below = cwd == nullptr || root == nullptr ? nullptr : inside(cwd, root);
        // Where the host directory is unknown or in no drive, the current drive has no
        // current directory: its root would name a directory the user is not in.
        if (cwd == nullptr || root == nullptr ||
            (below == nullptr && drive == drive_current() && !cwd_in_a_drive)) {
            dos_errno = dos_path_not_found;
            return nullptr;
        }
        entry.here =
            copy_text(below == nullptr ? "" : below, below == nullptr ? 0 : std::strlen(below));
        if (entry.here == nullptr) {
            dos_errno = dos_no_memory;
            return nullptr;
        }
        entry.here_done = true;
        entry.holds_cwd = below != nullptr;
    }
    // The path was read once, with the directory it named; that directory may have been
    // moved since and another made under its name, which the run never stood in.
    if (entry.holds_cwd &&
        !host_path_leads_to(entry.fd, entry.here, host_cwd_status.st_dev, host_cwd_status.st_ino)) {
        dos_errno = dos_path_not_found;
        return nullptr;
    }
    return entry.here;
}

int drive_of_path(const char *path) {
    if (path[0] == '\0' || path[1] != ':') {
        return -1;
    }
    const int drive = dos_drive_of_letter(path[0]);
    return drive < 0 ? dos_drive_count : drive;
}

void drives_forget() {
    if (loaded) {
        for (Drive &drive : drives) {
            std::free(drive.real);
            std::free(drive.here);
        }
        unmap_all();
    }
    std::free(host_cwd);
    host_cwd = nullptr;
    start_mode = drives_fixed_here;
    loaded = false;
    fault[0] = '\0';
    cwd_done = false;
    cwd_in_a_drive = false;
    current = -1;
}
