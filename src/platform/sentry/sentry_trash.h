// The desktop's Trash that takes a file: the user's home Trash where it lies on the file's
// own file system and mount, else .Trash-UID in the topmost directory of that file system
// and mount on the way from the drive's root to the file. Either must be a real directory
// of the user's own, mode 0700, on that very mount, with files/ and info/ alike: a Trash
// another user could reach or swap would let them read, or replace, what is restored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "platform/resolve/resolve.h"

// Room for why no Trash could be had: the place looked at and the reason.
constexpr std::size_t sentry_why_room = 512;

enum TrashKind : int {
    trash_home = 0, // Path keys are absolute
    trash_top = 1,  // Path keys are relative to the directory holding the Trash
};

// Whether a Trash missing, or missing its files/ and info/, is made.
enum TrashMaking : int { trash_find_only = 0, trash_make = 1 };

// Where a file system and mount is: a Trash must be on the one of what it takes.
struct MountPlace {
    dev_t device;
    std::uint64_t mount;
};

struct SentryTrash {
    int dir_fd;   // the Trash directory itself, or -1
    int files_fd; // files/, opened for reading
    int info_fd;  // info/, opened for reading: its flock covers moving and purging
    TrashKind kind;
    MountPlace place;
    char where[host_path_room]; // the Trash's host path, for messages and listings
    char top[host_path_room];   // the directory Path keys are relative to (for trash_top)
};

// The host path of a directory reached, up levels above it (0 for itself, -1 for the drive's
// root), as text: the drive's root as mapped and the names below it, no call made. False
// when it does not fit.
bool sentry_dir_text(const ReachedDir *dir, int up, char out[host_path_room]);

// The host path of a directory by descriptor, as the kernel knows it: 0, or -1.
int sentry_host_path_of(int fd, char out[host_path_room]);

// The device and mount of a directory by descriptor: 0, or -1.
int sentry_place_of(int fd, MountPlace *out);

// The Trash for the entries of a directory reached: 0 with out opened, or -1 with why
// written (the place looked at last and what was wrong there).
int sentry_trash_for(const ReachedDir *dir, TrashMaking making, SentryTrash *out,
                     char why[sentry_why_room]);

// The .Trash-UID of the directory's topmost directory on its mount, as above.
int sentry_top_trash(const ReachedDir *dir, TrashMaking making, SentryTrash *out,
                     char why[sentry_why_room]);

// The user's home Trash, whatever file system it is on: 0, or -1 when there is none that
// passes the checks (why written).
int sentry_home_trash(TrashMaking making, SentryTrash *out, char why[sentry_why_room]);

// Closes what the Trash holds open; safe on one never opened (dir_fd -1).
void sentry_trash_close(SentryTrash *trash);
