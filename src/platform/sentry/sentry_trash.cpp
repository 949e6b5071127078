// Finding, making and checking the Trash of a file's own file system. Every part of it is
// opened without following a link and checked on the descriptor then used.
#include "platform/sentry/sentry_trash.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/drives/drives.h"
#include "platform/large_data.h"
#include "platform/resolve/host_stat.h"
#include "platform/resolve/trash_dirs.h"

namespace {

constexpr unsigned place_fields = STATX_TYPE | STATX_MODE | STATX_UID | STATX_MNT_ID;

// Asked once. Set by hand rather than by a static's initialiser, whose guard would bring in
// the C++ runtime that kv-zapr otherwise never loads.
uid_t user() {
    static bool known = false;
    static uid_t id = 0;
    if (!known) {
        id = geteuid();
        known = true;
    }
    return id;
}

int top_trash(const ReachedDir *dir, const MountPlace &place, TrashMaking making,
              SentryTrash *out, char why[sentry_why_room]);

// The kernel's stx_mnt_id follows stx_dev_minor; not every C library's record names it.
std::uint64_t mount_of(const struct statx &status) {
    std::uint64_t id = 0;
    if ((status.stx_mask & STATX_MNT_ID) != 0) {
        std::memcpy(&id,
                    reinterpret_cast<const char *>(&status) + offsetof(struct statx, stx_dev_minor) +
                        sizeof status.stx_dev_minor,
                    sizeof id);
    }
    return id;
}

bool same_place(const MountPlace &a, const MountPlace &b) {
    return a.device == b.device && a.mount == b.mount;
}

int say(char why[sentry_why_room], const char *where, const char *name, const char *what) {
    std::snprintf(why, sentry_why_room, "%.400s%s%.60s: %s", where, name[0] == '\0' ? "" : "/", name,
                  what);
    return -1;
}

// Opens one part of a Trash (the Trash, files/ or info/) below at_fd, made first where it
// is missing and making is asked: a real directory of the user's, mode 0700, on the place.
int open_part(int at_fd, const char *name, TrashMaking making, const MountPlace &place,
              const char *where, char why[sentry_why_room]) {
    int fd = openat(at_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && making == trash_make) {
        if (mkdirat(at_fd, name, 0700) != 0 && errno != EEXIST) {
            return say(why, where, name, std::strerror(errno));
        }
        fd = openat(at_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        return say(why, where, name,
                   errno == ELOOP || errno == ENOTDIR ? "is a link or no directory"
                                                      : std::strerror(errno));
    }
    struct statx status;
    const char *wrong = nullptr;
    if (statx(fd, "", AT_EMPTY_PATH, place_fields, &status) != 0) {
        wrong = std::strerror(errno);
    } else if (status.stx_uid != user()) {
        wrong = "belongs to another user";
    } else if ((status.stx_mode & 07777) != 0700) {
        wrong = "is not of mode 0700";
    } else if (!same_place({makedev(status.stx_dev_major, status.stx_dev_minor), mount_of(status)},
                           place)) {
        wrong = "is on another disk";
    }
    if (wrong != nullptr) {
        close(fd);
        return say(why, where, name, wrong);
    }
    return fd;
}

// Opens the Trash, files/ and info/ below at_fd; where is the host path of at_fd.
int open_trash(int at_fd, const char *name, TrashMaking making, const MountPlace &place,
               const char *where, SentryTrash *out, char why[sentry_why_room]) {
    out->place = place;
    std::snprintf(out->where, sizeof out->where, "%s/%s", where, name);
    out->dir_fd = open_part(at_fd, name, making, place, where, why);
    if (out->dir_fd < 0) {
        return -1;
    }
    out->files_fd = open_part(out->dir_fd, "files", making, place, out->where, why);
    out->info_fd = out->files_fd < 0 ? -1
                                     : open_part(out->dir_fd, "info", making, place, out->where, why);
    if (out->info_fd < 0) {
        sentry_trash_close(out);
        return -1;
    }
    return 0;
}


// What became of the home Trash: taken, not on the file's place (or no home at all), or
// there but unfit, which no other Trash may then stand in for.
enum HomeOutcome : int { home_taken = 0, home_elsewhere = 1, home_unfit = -1 };

// The home Trash, when its data directory is on the place (or any place, for null).
HomeOutcome home_trash(const MountPlace *place, TrashMaking making, SentryTrash *out,
               char why[sentry_why_room]) {
    KV_LARGE_DATA static char home[host_path_room];
    if (!trash_data_home(home, sizeof home)) {
        say(why, "$XDG_DATA_HOME or $HOME", "", "not set");
        return home_elsewhere;
    }
    const int home_fd = open(home, O_PATH | O_DIRECTORY | O_CLOEXEC);
    MountPlace found;
    if (home_fd < 0 || sentry_place_of(home_fd, &found) != 0) {
        if (home_fd >= 0) {
            close(home_fd);
        }
        say(why, home, "", "cannot be opened");
        return home_elsewhere;
    }
    if (place != nullptr && !same_place(found, *place)) {
        close(home_fd);
        say(why, home, "Trash", "is on another disk");
        return home_elsewhere;
    }
    out->kind = trash_home;
    out->top[0] = '\0';
    const int result = open_trash(home_fd, "Trash", making, found, home, out, why);
    close(home_fd);
    return result == 0 ? home_taken : home_unfit;
}

// The same directory, another descriptor (O_PATH); -1 on failure.
int reopen(int fd, const char *name) {
    return openat(fd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool same_directory(int fd, const struct stat &other) {
    struct stat here;
    return fstat(fd, &here) == 0 && here.st_dev == other.st_dev && here.st_ino == other.st_ino;
}

// The topmost directory of the place on the way up from dir to the drive's root, by "..":
// its descriptor (O_PATH), or -1; *up says how many directories above dir it is, or -1
// when it is the drive's root.
int topmost_of(const ReachedDir *dir, const MountPlace &place, int *up) {
    *up = -1;
    const int root_fd = drive_root_fd(dir->drive);
    struct stat root;
    MountPlace root_place;
    if (root_fd < 0 || sentry_place_of(root_fd, &root_place) != 0) {
        return -1;
    }
    // A mount holds every directory between its own two: where the root is on the
    // directory's very mount, it is the topmost, with no walk up.
    if (same_place(root_place, place)) {
        return reopen(root_fd, ".");
    }
    if (fstat(root_fd, &root) != 0) {
        return -1;
    }
    int top = reopen(dir->fd, ".");
    int climbed = 0;
    while (top >= 0 && !same_directory(top, root)) {
        const int above = reopen(top, "..");
        MountPlace there;
        if (above < 0 || sentry_place_of(above, &there) != 0 || !same_place(there, place)) {
            if (above >= 0) {
                close(above);
            }
            break;
        }
        close(top);
        top = above;
        ++climbed;
    }
    *up = top >= 0 && same_directory(top, root) ? -1 : climbed;
    return top;
}

} // namespace

int sentry_place_of(int fd, MountPlace *out) {
    struct statx status;
    if (statx(fd, "", AT_EMPTY_PATH, place_fields, &status) != 0) {
        return -1;
    }
    *out = {makedev(status.stx_dev_major, status.stx_dev_minor), mount_of(status)};
    return 0;
}

int sentry_trash_for(const ReachedDir *dir, TrashMaking making, SentryTrash *out,
                     char why[sentry_why_room]) {
    out->dir_fd = out->files_fd = out->info_fd = -1;
    MountPlace place;
    if (sentry_place_of(dir->fd, &place) != 0) {
        return say(why, "the file's directory", "", std::strerror(errno));
    }
    const HomeOutcome home = home_trash(&place, making, out, why);
    if (home != home_elsewhere) {
        return home == home_taken ? 0 : -1;
    }
    return top_trash(dir, place, making, out, why);
}

int sentry_top_trash(const ReachedDir *dir, TrashMaking making, SentryTrash *out,
                     char why[sentry_why_room]) {
    out->dir_fd = out->files_fd = out->info_fd = -1;
    MountPlace place;
    if (sentry_place_of(dir->fd, &place) != 0) {
        return say(why, "the file's directory", "", std::strerror(errno));
    }
    return top_trash(dir, place, making, out, why);
}

namespace {

int top_trash(const ReachedDir *dir, const MountPlace &place, TrashMaking making,
              SentryTrash *out, char why[sentry_why_room]) {
    int up = -1;
    const int top_fd = topmost_of(dir, place, &up);
    if (top_fd < 0 || !sentry_dir_text(dir, up, out->top)) {
        if (top_fd >= 0) {
            close(top_fd);
        }
        return say(why, "the way to the file", "", "cannot be opened");
    }
    char name[32];
    std::snprintf(name, sizeof name, ".Trash-%u", static_cast<unsigned>(user()));
    out->kind = trash_top;
    const int result = open_trash(top_fd, name, making, place,
                                  std::strcmp(out->top, "/") == 0 ? "" : out->top, out, why);
    close(top_fd);
    return result;
}

} // namespace

bool sentry_dir_text(const ReachedDir *dir, int up, char out[host_path_room]) {
    const char *root = drive_root_text(dir->drive);
    if (root == nullptr) {
        return false;
    }
    std::size_t length = std::strlen(root);
    while (length > 0 && root[length - 1] == '/') {
        --length; // "/" is "" before its names
    }
    const char *below = up == -1 ? "" : dir->host_path;
    const int made = std::snprintf(out, host_path_room, "%.*s%s%s", static_cast<int>(length), root,
                                   below[0] == '\0' ? "" : "/", below);
    if (made < 0 || static_cast<std::size_t>(made) >= host_path_room) {
        return false;
    }
    for (int i = 0; i < up; ++i) {
        char *slash = std::strrchr(out, '/');
        if (slash == nullptr || static_cast<std::size_t>(slash - out) < length) {
            return false;
        }
        *slash = '\0';
    }
    if (out[0] == '\0') {
        std::snprintf(out, host_path_room, "/");
    }
    return true;
}

int sentry_host_path_of(int fd, char out[host_path_room]) {
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, out, host_path_room - 1);
    if (length <= 0 || out[0] != '/' || static_cast<std::size_t>(length) >= host_path_room - 1) {
        return -1;
    }
    out[length] = '\0';
    return 0;
}

int sentry_home_trash(TrashMaking making, SentryTrash *out, char why[sentry_why_room]) {
    out->dir_fd = out->files_fd = out->info_fd = -1;
    return home_trash(nullptr, making, out, why) == home_taken ? 0 : -1;
}

void sentry_trash_close(SentryTrash *trash) {
    int *const fds[] = {&trash->dir_fd, &trash->files_fd, &trash->info_fd};
    for (int *fd : fds) {
        if (*fd >= 0) {
            close(*fd);
        }
        *fd = -1;
    }
}
