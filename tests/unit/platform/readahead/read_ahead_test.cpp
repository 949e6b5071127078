// The read-ahead's threads over a real tree: they start beside a walk, block every signal,
// hold few descriptors and all close-on-exec, end when nothing is left, when the walk
// begins another mask, at the end of the run, and on the first descriptor they cannot
// have. DOSREADAHEAD=ON starts them without waiting for a slow listing.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/readahead/read_ahead.h"

namespace {

// The names in a directory but its own descriptor's, while it is read.
std::vector<std::string> entries_of(const std::string &dir) {
    std::vector<std::string> out;
    DIR *listing = opendir(dir.c_str());
    if (listing == nullptr) {
        return out;
    }
    const std::string own = std::to_string(dirfd(listing));
    while (dirent *entry = readdir(listing)) {
        if (entry->d_name[0] != '.' && entry->d_name != own) {
            out.push_back(entry->d_name);
        }
    }
    closedir(listing);
    return out;
}

// The read-ahead threads of this process, by their name.
std::vector<std::string> reader_tasks() {
    std::vector<std::string> out;
    for (const std::string &task : entries_of("/proc/self/task")) {
        std::ifstream comm("/proc/self/task/" + task + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "kv-read-ahead") {
            out.push_back(task);
        }
    }
    return out;
}

std::set<int> open_descriptors() {
    std::set<int> out;
    for (const std::string &fd : entries_of("/proc/self/fd")) {
        out.insert(std::stoi(fd));
    }
    return out;
}

std::uint64_t blocked_signals(const std::string &task) {
    std::ifstream status("/proc/self/task/" + task + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) == 0) {
            return std::stoull(line.substr(7), nullptr, 16);
        }
    }
    return 0;
}

int processors() {
    cpu_set_t cpus;
    return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
}

template <typename Condition> bool within_seconds(int seconds, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (processors() < 2) {
            GTEST_SKIP() << "the read-ahead does not run on one processor";
        }
        setenv("DOSREADAHEAD", "ON", 1);
        char pattern[] = "/tmp/read_ahead_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        read_ahead_stop();
        for (const int fd : held) {
            close(fd);
        }
        if (!root.empty()) {
            ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
        }
    }

    // Top directories t000... each with `below` subdirectories: more than the window, so
    // the readers wait for the walk once they are ahead.
    void lay(int tops, int below) {
        for (int t = 0; t < tops; ++t) {
            const std::string top = root + "/t" + std::to_string(1000 + t).substr(1);
            ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
            for (int b = 0; b < below; ++b) {
                ASSERT_EQ(mkdir((top + "/s" + std::to_string(1000 + b).substr(1)).c_str(), 0755), 0);
            }
        }
    }

    int open_dir(const std::string &host_path) {
        const std::string full = host_path.empty() ? root : root + "/" + host_path;
        const int fd = open(full.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << full;
        held.push_back(fd);
        return fd;
    }

    // Tells the read-ahead the walk listed host_path ("" for its first directory), by the
    // descriptor given or one opened now.
    void listed(const std::string &host_path, AheadListing listing, int fd = -1) {
        if (fd < 0) {
            fd = open_dir(host_path);
        }
        ASSERT_GE(fd, 0);
        struct stat status;
        ASSERT_EQ(fstat(fd, &status), 0);
        paths.push_back(host_path);
        const ReachedDir dir = {fd, 0, host_path.empty() ? 1 : 0, paths.back().c_str(),
                                status.st_dev, status.st_ino, nullptr};
        read_ahead_note_listing(&dir, listing, 20, read_ahead_clock());
    }

    void walk_begins() {
        listed("", ahead_walk_root);
        listed("t000", ahead_walk_queued);
    }

    std::string root;
    std::vector<int> held;
    std::vector<std::string> paths = std::vector<std::string>(0);
};

TEST_F(ReadAheadTest, ReadersBlockEverySignalAndEndWhenStopped) {
    lay(4, 100);
    walk_begins();
    const int expected = std::min(processors(), 4);
    ASSERT_TRUE(within_seconds(5, [&] { return reader_tasks().size() == std::size_t(expected); }))
        << reader_tasks().size() << " readers";
    EXPECT_EQ(read_ahead_readers_running(), expected);
    for (const std::string &task : reader_tasks()) {
        const std::uint64_t blocked = blocked_signals(task);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH,
                                 SIGPIPE, SIGCHLD, SIGALRM, SIGUSR1, SIGTTIN, SIGTTOU}) {
            EXPECT_NE(blocked & (std::uint64_t{1} << (signal - 1)), 0u)
                << "signal " << signal << " not blocked in task " << task;
        }
    }
    // The walk's own thread keeps what it had.
    EXPECT_EQ(blocked_signals(std::to_string(gettid())) & (std::uint64_t{1} << (SIGINT - 1)), 0u);
    read_ahead_stop();
    EXPECT_EQ(read_ahead_readers_running(), 0);
    EXPECT_TRUE(reader_tasks().empty());
}

TEST_F(ReadAheadTest, FewDescriptorsAllCloseOnExecAndNoneLeftAfter) {
    lay(4, 100);
    const std::set<int> before = open_descriptors();
    walk_begins();
    ASSERT_TRUE(within_seconds(5, [&] { return !reader_tasks().empty(); }));
    // Sampled while the readers read and wait: each holds one at most at a time, besides
    // the anchor they share.
    for (int sample = 0; sample < 200; ++sample) {
        std::size_t taken = 0;
        for (const int fd : open_descriptors()) {
            if (before.count(fd) == 0 && std::find(held.begin(), held.end(), fd) == held.end()) {
                ++taken;
                // Looked at once: a descriptor closed meanwhile may be another's next.
                const int flags = fcntl(fd, F_GETFD);
                EXPECT_TRUE(flags < 0 || (flags & FD_CLOEXEC) != 0) << "descriptor " << fd;
            }
        }
        EXPECT_LE(taken, 1u + 4u);
    }
    read_ahead_stop();
    std::set<int> after = open_descriptors();
    for (const int fd : held) {
        after.erase(fd);
    }
    EXPECT_EQ(after, before);
}

TEST_F(ReadAheadTest, ReadersEndByThemselvesOnceAllIsRead) {
    lay(3, 2);
    walk_begins();
    EXPECT_TRUE(within_seconds(5, [] { return read_ahead_readers_running() == 0; }));
    EXPECT_TRUE(reader_tasks().empty());
}

TEST_F(ReadAheadTest, AnotherMaskDropsWhatWasReadAhead) {
    lay(4, 100);
    const std::set<int> before = open_descriptors();
    walk_begins();
    ASSERT_TRUE(within_seconds(5, [] { return read_ahead_readers_running() > 0; }));
    listed("", ahead_walk_root);
    EXPECT_EQ(read_ahead_readers_running(), 0);
    EXPECT_TRUE(reader_tasks().empty());
    std::set<int> after = open_descriptors();
    for (const int fd : held) {
        after.erase(fd);
    }
    EXPECT_EQ(after, before);
}

TEST_F(ReadAheadTest, AWalkOutOfDescriptorsGetsTheirsBackAndTheRunGoesOnWithout) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lay(4, 100);
    EXPECT_EXIT(
        {
            walk_begins();
            if (!within_seconds(5, [] { return read_ahead_readers_running() > 0; }) ||
                !read_ahead_give_back_descriptors() || read_ahead_readers_running() != 0) {
                std::_Exit(1);
            }
            // Off for the rest of the run: nothing more starts, and nothing is held.
            walk_begins();
            std::_Exit(read_ahead_readers_running() == 0 && !read_ahead_give_back_descriptors()
                           ? 0
                           : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

void lower_descriptor_limit_to(rlim_t descriptors) {
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = descriptors;
    setrlimit(RLIMIT_NOFILE, &limit);
}

rlim_t lowest_free_descriptor() {
    const int fd = dup(0);
    close(fd);
    return static_cast<rlim_t>(fd);
}

TEST_F(ReadAheadTest, ReadersThatFindNoDescriptorEndTheReadAhead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lay(4, 100);
    EXPECT_EXIT(
        {
            const std::set<int> initial = open_descriptors();
            walk_begins();
            // Every reader ahead of the walk and waiting, so none holds a descriptor.
            if (!within_seconds(5, [] {
                    return read_ahead_readers_running() > 0 &&
                           read_ahead_readers_waiting() == read_ahead_readers_running();
                })) {
                std::_Exit(1);
            }
            // The walk's next directories opened, then no descriptor left: as the walk
            // moves on, the readers woken find none.
            std::vector<int> next;
            for (int i = 0; i < 40; ++i) {
                next.push_back(open_dir("t000/s" + std::to_string(1000 + i).substr(1)));
            }
            const rlim_t lowest = lowest_free_descriptor();
            lower_descriptor_limit_to(lowest);
            for (int i = 0; i < 40; ++i) {
                listed("t000/s" + std::to_string(1000 + i).substr(1), ahead_walk_queued, next[i]);
            }
            if (!within_seconds(5, [] { return read_ahead_readers_running() == 0; })) {
                std::_Exit(2);
            }
            // Its anchor goes by the walk's next listing, and nothing starts again.
            lower_descriptor_limit_to(lowest + 64);
            listed("t001", ahead_walk_queued);
            std::set<int> after = open_descriptors();
            for (const int fd : held) {
                after.erase(fd);
            }
            std::_Exit(read_ahead_readers_running() == 0 && after == initial &&
                               !read_ahead_give_back_descriptors()
                           ? 0
                           : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ReadAheadTest, NoReadersStartNearTheDescriptorLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lay(4, 100);
    EXPECT_EXIT(
        {
            listed("", ahead_walk_root);
            const int fd = open_dir("t000");
            // Room for the readers' own, but not for the walk's and its children's beside.
            lower_descriptor_limit_to(lowest_free_descriptor() + 8);
            const std::set<int> before = open_descriptors();
            listed("t000", ahead_walk_queued, fd);
            std::_Exit(read_ahead_readers_running() == 0 && open_descriptors() == before &&
                               reader_tasks().empty()
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ReadAheadTest, TheSettingOffStartsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lay(2, 10);
    EXPECT_EXIT(
        {
            setenv("DOSREADAHEAD", "off", 1);
            walk_begins();
            std::_Exit(read_ahead_readers_running() == 0 && reader_tasks().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
