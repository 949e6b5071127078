// The read-ahead's threads and the walk's side of them. One lock guards the tree; the walk
// takes it once per directory it lists (and only while threads exist), a reader once
// before and once after each directory it reads. Readers wait while nothing queued lies
// within the window ahead of the walk, and end once nothing is queued at all: the walk
// starts them again should it meet a directory the tree did not know.
#include "platform/readahead/read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/openat2.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/readahead/ahead_read.h"
#include "platform/readahead/ahead_tree.h"

namespace {

constexpr std::size_t window = 64;       // directories ahead of the walk, at most
constexpr std::size_t tree_slots = 2048; // about 600 KiB at most, touched as used
// Two readers halve a cold walk's time, four take a third of it; more would not be few.
constexpr int most_readers = 4;
// Descriptors left free beside the readers' at their start, for the walk and its children.
constexpr rlim_t spare_descriptors = 16;
// Readers waiting for the walk are woken once it has listed this many directories more:
// on a warm tree they are always ahead, and waking one per directory would cost the walk
// a switch between threads for every directory it lists.
constexpr unsigned wake_every = 16;
// A listing waited on the disk when it took longer than a warm one of its size can: a
// warm directory of twenty entries lists in under ten microseconds, a cold one in a few
// hundred. Four in a row (a millisecond or so) start the readers; a single slow one may
// be the walk's thread kept from its processor.
constexpr std::int64_t warm_ns = 100000;
constexpr std::int64_t warm_ns_per_entry = 500;
constexpr int slow_in_a_row = 4;

enum Setting { setting_unread, setting_automatic, setting_forced, setting_off };

struct WalkRoot {
    bool known;
    int drive;
    char *host_path;
    std::size_t length;
    std::uint64_t device;
    std::uint64_t inode;
    int slow_listings; // in a row, just now
};

struct ReadAhead {
    pthread_mutex_t lock;
    pthread_cond_t wake;
    Setting setting;
    // A descriptor or the host's openat2 was missing: set by a reader too, so read and
    // written whole (off_for_run, turn_off_for_run), as the walk reads it without the lock.
    bool off_for_run;
    bool exit_hooked;
    WalkRoot root;
    int anchor_fd;     // the walk's first directory, for the readers' opens
    AheadTree tree;    // slots null while the read-ahead is not running
    AheadWork *works;  // one per reader
    bool stopping;     // readers end at once
    int readers_live;  // started and not yet ended
    int reading;       // readers within a directory
    int waiting;       // readers waiting for the walk to move on
    unsigned moves;    // directories the walk listed since readers were last woken
    int started;       // threads to join
    pthread_t threads[most_readers];
};

ReadAhead ahead = {PTHREAD_MUTEX_INITIALIZER,
                   PTHREAD_COND_INITIALIZER,
                   setting_unread,
                   false,
                   false,
                   {false, 0, nullptr, 0, 0, 0, 0},
                   -1,
                   {},
                   nullptr,
                   false,
                   0,
                   0,
                   0,
                   0,
                   0,
                   {}};

bool off_for_run() {
    return __atomic_load_n(&ahead.off_for_run, __ATOMIC_RELAXED);
}

void turn_off_for_run() {
    __atomic_store_n(&ahead.off_for_run, true, __ATOMIC_RELAXED);
}

Setting read_setting() {
    const char *text = std::getenv("DOSREADAHEAD");
    if (text != nullptr && strcasecmp(text, "OFF") == 0) {
        return setting_off;
    }
    return text != nullptr && strcasecmp(text, "ON") == 0 ? setting_forced : setting_automatic;
}

int reader_count() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return 0;
    }
    const int count = CPU_COUNT(&cpus);
    return count < 2 ? 0 : count > most_readers ? most_readers : count;
}

// Takes the next directory and reads it, until told to stop or nothing is queued.
void *reader_main(void *argument) {
    AheadWork *work = static_cast<AheadWork *>(argument);
    pthread_mutex_lock(&ahead.lock);
    for (;;) {
        if (ahead.stopping) {
            break;
        }
        AheadNode *node = ahead_tree_next_to_read(&ahead.tree, window);
        if (node == nullptr) {
            if (ahead.tree.queued == 0 && ahead.reading == 0) {
                break;
            }
            ++ahead.waiting;
            pthread_cond_wait(&ahead.wake, &ahead.lock);
            --ahead.waiting;
            continue;
        }
        node->state = ahead_reading;
        --ahead.tree.queued;
        const std::uint32_t serial = node->serial;
        const bool fits = ahead_tree_path(node, work->path, sizeof work->path) >= 0;
        ++ahead.reading;
        pthread_mutex_unlock(&ahead.lock);
        const AheadReadResult result =
            fits ? ahead_read_directory(ahead.anchor_fd, work) : ahead_read_done;
        pthread_mutex_lock(&ahead.lock);
        --ahead.reading;
        if (result != ahead_read_done) {
            turn_off_for_run();
            ahead.stopping = true;
            break;
        }
        // Only a slot still this directory's (not passed by the walk meanwhile) takes its
        // subdirectories; the readers waiting are woken only for new ones.
        if (node->serial == serial && node->state == ahead_reading) {
            node->state = ahead_read;
            if (ahead_tree_add_children(&ahead.tree, node, work->children,
                                        fits ? work->count : 0) > 0 &&
                ahead.waiting > 0) {
                pthread_cond_broadcast(&ahead.wake);
            }
        }
    }
    --ahead.readers_live;
    pthread_cond_broadcast(&ahead.wake);
    pthread_mutex_unlock(&ahead.lock);
    return nullptr;
}

void join_readers() {
    for (int i = 0; i < ahead.started; ++i) {
        pthread_join(ahead.threads[i], nullptr);
    }
    ahead.started = 0;
}

// Every signal blocked before each thread exists, so it never takes one: Ctrl-C, Ctrl-Z
// and the ending signals still reach the walk's thread.
void start_readers() {
    join_readers();
    const int count = reader_count();
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    if (pthread_sigmask(SIG_SETMASK, &all, &before) != 0) {
        return;
    }
    pthread_attr_t attributes;
    const bool attributes_made = pthread_attr_init(&attributes) == 0;
    if (attributes_made) {
        pthread_attr_setstacksize(&attributes, 128 * 1024);
    }
    pthread_mutex_lock(&ahead.lock);
    for (int i = 0; i < count; ++i) {
        if (pthread_create(&ahead.threads[ahead.started], attributes_made ? &attributes : nullptr,
                           reader_main, &ahead.works[i]) != 0) {
            break;
        }
        pthread_setname_np(ahead.threads[ahead.started], "kv-read-ahead");
        ++ahead.started;
        ++ahead.readers_live;
    }
    pthread_mutex_unlock(&ahead.lock);
    if (attributes_made) {
        pthread_attr_destroy(&attributes);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Ends the readers and forgets the tree; the walk's first directory is kept.
void drop_running() {
    pthread_mutex_lock(&ahead.lock);
    ahead.stopping = true;
    pthread_cond_broadcast(&ahead.wake);
    pthread_mutex_unlock(&ahead.lock);
    join_readers();
    ahead.stopping = false;
    ahead.readers_live = 0;
    ahead.reading = 0;
    ahead.waiting = 0;
    ahead_tree_free(&ahead.tree);
    std::free(ahead.works);
    ahead.works = nullptr;
    if (ahead.anchor_fd >= 0) {
        close(ahead.anchor_fd);
        ahead.anchor_fd = -1;
    }
}

void at_exit() {
    drop_running();
}

// The path of a directory below the walk's first, relative to it; null when it is not
// below it.
const char *below_root(const char *host_path, std::size_t *length) {
    const std::size_t total = std::strlen(host_path);
    const std::size_t prefix = ahead.root.length;
    if (prefix == 0) {
        *length = total;
        return host_path;
    }
    if (total <= prefix + 1 || std::memcmp(host_path, ahead.root.host_path, prefix) != 0 ||
        host_path[prefix] != '/') {
        return nullptr;
    }
    *length = total - prefix - 1;
    return host_path + prefix + 1;
}

// The walk's first directory, reached up from the directory listed now by as many ".." as
// lie between, and taken only when it is still that directory.
int open_root_from(int dir_fd, const char *relative, std::size_t length) {
    char ups[4096];
    std::size_t used = 0;
    for (std::size_t i = 0; i <= length; ++i) {
        if (i == length || relative[i] == '/') {
            if (used + 3 >= sizeof ups) {
                return -1;
            }
            std::memcpy(ups + used, used == 0 ? ".." : "/..", used == 0 ? 2 : 3);
            used += used == 0 ? 2 : 3;
        }
    }
    ups[used] = '\0';
    open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
    const int fd = static_cast<int>(syscall(SYS_openat2, dir_fd, ups, &how, sizeof how));
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOSYS) {
            turn_off_for_run();
        }
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || static_cast<std::uint64_t>(status.st_dev) != ahead.root.device ||
        static_cast<std::uint64_t>(status.st_ino) != ahead.root.inode) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the descriptors the readers would take leave the run plenty: the anchor took the
// lowest free number, so below the limit there must be room for every reader's and more.
// Near the limit the read-ahead would make the walk, or a child's start, find none.
bool room_for_readers(int anchor_fd) {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    return limit.rlim_cur == RLIM_INFINITY ||
           static_cast<rlim_t>(anchor_fd) + most_readers + spare_descriptors < limit.rlim_cur;
}

bool start_running(int dir_fd, const char *relative, std::size_t length) {
    if (reader_count() == 0) {
        return false;
    }
    ahead.anchor_fd = open_root_from(dir_fd, relative, length);
    if (ahead.anchor_fd < 0) {
        return false;
    }
    if (!room_for_readers(ahead.anchor_fd)) {
        close(ahead.anchor_fd);
        ahead.anchor_fd = -1;
        turn_off_for_run();
        return false;
    }
    ahead.works = static_cast<AheadWork *>(std::malloc(most_readers * sizeof(AheadWork)));
    if (ahead.works == nullptr || ahead_tree_start(&ahead.tree, tree_slots) != 0) {
        drop_running();
        return false;
    }
    if (!ahead.exit_hooked) {
        ahead.exit_hooked = dos_atexit(at_exit) == 0;
    }
    return true;
}

void note_root(const ReachedDir *dir, bool slow) {
    drop_running();
    const std::size_t length = std::strlen(dir->host_path);
    char *copy = static_cast<char *>(std::realloc(ahead.root.host_path, length + 1));
    if (copy == nullptr) {
        std::free(ahead.root.host_path);
        ahead.root = WalkRoot{};
        return;
    }
    std::memcpy(copy, dir->host_path, length + 1);
    ahead.root = {true,
                  dir->drive,
                  copy,
                  length,
                  static_cast<std::uint64_t>(dir->device),
                  static_cast<std::uint64_t>(dir->inode),
                  slow ? 1 : 0};
}

void note_queued(const ReachedDir *dir, bool slow) {
    if (!ahead.root.known || dir->drive != ahead.root.drive) {
        return;
    }
    // A quick listing takes one back rather than all: on a cold disk a block read for one
    // directory often brings its neighbours' in too, and a streak that any quick one ended
    // might never reach its count.
    ahead.root.slow_listings =
        slow ? ahead.root.slow_listings + 1 : std::max(ahead.root.slow_listings - 1, 0);
    std::size_t length = 0;
    const char *relative = below_root(dir->host_path, &length);
    if (relative == nullptr) {
        return;
    }
    if (ahead.tree.slots == nullptr) {
        if ((ahead.root.slow_listings < slow_in_a_row && ahead.setting != setting_forced) ||
            !start_running(dir->fd, relative, length)) {
            return;
        }
    }
    pthread_mutex_lock(&ahead.lock);
    ahead_tree_walk_to(&ahead.tree, relative, length);
    const bool failed = ahead.stopping;
    const bool idle = ahead.readers_live == 0 && ahead.tree.queued > 0;
    if (ahead.waiting > 0 && ++ahead.moves >= wake_every) {
        ahead.moves = 0;
        pthread_cond_broadcast(&ahead.wake);
    }
    pthread_mutex_unlock(&ahead.lock);
    if (failed) {
        drop_running();
    } else if (idle) {
        start_readers();
    }
}

} // namespace

std::int64_t read_ahead_clock() {
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return 0;
    }
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void read_ahead_note_listing(const ReachedDir *dir, AheadListing listing, std::size_t entries,
                             std::int64_t began) {
    if (ahead.setting == setting_unread) {
        ahead.setting = read_setting();
    }
    if (off_for_run() && (ahead.anchor_fd >= 0 || ahead.started > 0)) {
        drop_running(); // readers that found no descriptor have ended: their anchor goes too
    }
    if (ahead.setting == setting_off || off_for_run()) {
        return;
    }
    const std::int64_t warm = warm_ns + warm_ns_per_entry * static_cast<std::int64_t>(entries);
    const bool slow = read_ahead_clock() - began > warm;
    if (listing == ahead_walk_root) {
        note_root(dir, slow);
    } else {
        note_queued(dir, slow);
    }
}

bool read_ahead_give_back_descriptors() {
    const bool held = ahead.anchor_fd >= 0;
    drop_running();
    turn_off_for_run();
    return held;
}

void read_ahead_stop() {
    drop_running();
}

int read_ahead_readers_running() {
    pthread_mutex_lock(&ahead.lock);
    const int live = ahead.readers_live;
    pthread_mutex_unlock(&ahead.lock);
    return live;
}

int read_ahead_readers_waiting() {
    pthread_mutex_lock(&ahead.lock);
    const int waiting = ahead.waiting;
    pthread_mutex_unlock(&ahead.lock);
    return waiting;
}
