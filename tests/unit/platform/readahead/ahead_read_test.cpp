// One reader's reading of one directory: the subdirectories in the walk's order, and no
// link followed, no mount crossed on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/readahead/ahead_read.h"

namespace {

using Names = std::vector<std::string>;

// Each test gets a temporary tree of its own. The anchor is an open descriptor of its top, and the
// paths given to read() are relative to it.
class AheadReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ahead_read_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        anchor = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(anchor, 0);
        work = std::make_unique<AheadWork>();
    }
    void TearDown() override {
        close(anchor);
        ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
    }

    // Makes one level only, so a parent must be made before what it holds.
    void make_dir(const std::string &path) { ASSERT_EQ(mkdir((root + "/" + path).c_str(), 0755), 0); }
    void make_file(const std::string &path) {
        const int fd = open((root + "/" + path).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }

    // Checks the result, then copies the names by pointer and length, in the order found. The
    // copies matter because the next read uses the same work again.
    Names read(const std::string &path, AheadReadResult expected = ahead_read_done) {
        std::snprintf(work->path, sizeof work->path, "%s", path.c_str());
        EXPECT_EQ(ahead_read_directory(anchor, work.get()), expected);
        Names out;
        for (std::size_t i = 0; i < work->count; ++i) {
            out.emplace_back(work->children[i].name, work->children[i].length);
        }
        return out;
    }

    std::string root;
    int anchor = -1;
    std::unique_ptr<AheadWork> work;
};

// Order goes by DOS name, whatever the case: ALPHA, BETA, GIT~..., ZETA. Bytewise, .git and Zeta
// would come first.
TEST_F(AheadReadTest, SubdirectoriesAloneInTheWalksOrder) {
    for (const char *dir : {"top", "top/Zeta", "top/alpha", "top/.git", "top/beta"}) {
        make_dir(dir);
    }
    make_file("top/afile");
    // It points at a directory, so it would be listed if links were followed to learn their type.
    ASSERT_EQ(symlink("alpha", (root + "/top/blink").c_str()), 0);
    // ".git" is walked under its alias, GIT~...; "." and ".." are no subdirectories.
    EXPECT_EQ(read("top"), (Names{"alpha", "beta", ".git", "Zeta"}));
    EXPECT_EQ(read(""), (Names{"top"}));
}

TEST_F(AheadReadTest, NoLinkIsFollowedOnTheWay) {
    make_dir("real");
    make_dir("real/inside");
    ASSERT_EQ(symlink("real", (root + "/link").c_str()), 0);
    // This link leads back to the top, so following it would make real/up/real list "inside"
    // again.
    ASSERT_EQ(symlink(root.c_str(), (root + "/real/up").c_str()), 0);
    EXPECT_EQ(read("real"), (Names{"inside"}));
    EXPECT_EQ(read("link"), Names{});
    EXPECT_EQ(read("real/up/real"), Names{});
    // Nor is anything above the walk's first directory reached.
    EXPECT_EQ(read(".."), Names{});
}

TEST_F(AheadReadTest, NoMountIsCrossed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a file system needs root";
    }
    make_dir("mnt");
    if (mount("none", (root + "/mnt").c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    }
    // Something to find below the mount, so that crossing it would show.
    ASSERT_EQ(mkdir((root + "/mnt/below").c_str(), 0755), 0);
    const Names through = read("mnt");
    const Names below = read("mnt/below");
    // Unmounted before the checks, and before TearDown removes the tree.
    ASSERT_EQ(umount((root + "/mnt").c_str()), 0);
    EXPECT_EQ(through, Names{});
    EXPECT_EQ(below, Names{});
}

// A missing directory and a plain file both give ahead_read_done with no children, the same as an
// empty directory.
TEST_F(AheadReadTest, AGoneDirectoryIsDoneWithNothing) {
    EXPECT_EQ(read("never_made"), Names{});
    make_file("a_file");
    EXPECT_EQ(read("a_file"), Names{});
}

TEST_F(AheadReadTest, ARunOutOfDescriptorsIsTold) {
    make_dir("sub");
    // The limit lowered to the lowest free descriptor, so the next open finds none.
    const int lowest_free = dup(anchor);
    ASSERT_GE(lowest_free, 0);
    close(lowest_free);
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit lowered = before;
    // The limit is one above the highest descriptor allowed: with 5 the lowest free, a limit of 5
    // permits 0 to 4, all in use.
    lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    read("sub", ahead_read_out_of_fds);
    // The limit holds for the whole process, so it is put back before anything else opens a file.
    // The same directory then reads normally, which shows the failure came from the limit alone.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_EQ(read("sub"), Names{});
}

} // namespace
