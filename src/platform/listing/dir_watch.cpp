// Directory watches on one inotify instance, read without blocking. Only arrivals count:
// the program's own deletions take names away, which leaves every other name as unique as
// it was.
#include "platform/listing/dir_watch.h"

#include <cerrno>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int watch_slots = 4;
constexpr unsigned arrivals = IN_CREATE | IN_MOVED_TO;

struct Watch {
    int wd; // -1 when the slot is free
    bool disturbed;
};

int notify_fd = -1;
Watch watches[watch_slots] = {{-1, false}, {-1, false}, {-1, false}, {-1, false}};

void disturb(int wd) {
    for (Watch &watch : watches) {
        if (watch.wd >= 0 && (wd < 0 || watch.wd == wd)) {
            watch.disturbed = true;
        }
    }
}

// Reads every event waiting. A lost event (the queue overflowed) or an unreadable queue
// disturbs every watch; a watch the kernel ended (its directory gone) is disturbed too.
void drain() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(notify_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            return;
        }
        if (got <= 0) {
            disturb(-1);
            return;
        }
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                disturb(-1);
            } else if ((event->mask & (arrivals | IN_IGNORED)) != 0) {
                disturb(event->wd);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace

int dir_watch_start(int dir_fd) {
    if (notify_fd < 0) {
        notify_fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (notify_fd < 0) {
            return -1;
        }
    }
    int slot = 0;
    while (slot < watch_slots && watches[slot].wd >= 0) {
        ++slot;
    }
    if (slot == watch_slots) {
        return -1;
    }
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", dir_fd);
    // IN_MASK_CREATE: a directory watched already would share its watch number.
    const int wd = inotify_add_watch(notify_fd, path, arrivals | IN_ONLYDIR | IN_MASK_CREATE);
    if (wd < 0) {
        return -1;
    }
    watches[slot] = {wd, false};
    return slot;
}

bool dir_watch_quiet(int watch) {
    if (watch < 0 || watch >= watch_slots || watches[watch].wd < 0) {
        return false;
    }
    drain();
    return !watches[watch].disturbed;
}

int dir_watch_fd() {
    return notify_fd;
}

void dir_watch_stop(int watch) {
    if (watch < 0 || watch >= watch_slots || watches[watch].wd < 0) {
        return;
    }
    inotify_rm_watch(notify_fd, watches[watch].wd);
    watches[watch] = {-1, false};
}
