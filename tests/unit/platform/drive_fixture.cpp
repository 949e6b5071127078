/*
 * Builds one temporary directory tree that serves as drives A, D and E, and gives tests helpers to
 * make files there and check them through host calls. The first call of test_drives creates the
 * tree, sets DOSDRIVES to its roots and moves the process into a/work/sub; later calls return the
 * same paths. The tree is removed at normal process exit.
 */
#include "platform/drive_fixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/dos_delete.h"

namespace {

std::string made_base;

int remove_one(const char *path, const struct stat *, int, FTW *) {
    chmod(path, 0755);
    return remove(path);
}

void remove_tree() {
    // FTW_DEPTH visits a directory after its contents, so it is empty when removed; FTW_PHYS keeps
    // the walk from following links out of the tree.
    nftw(made_base.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
}

TestDrives make_drives() {
    char pattern[] = "/tmp/kv-platform-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    // Kept in a global because an atexit handler takes no arguments.
    made_base = pattern;
    std::atexit(remove_tree);
    TestDrives drives{pattern, std::string(pattern) + "/a", std::string(pattern) + "/d",
                      std::string(pattern) + "/e"};
    make_dir(drives.a_root);
    make_dir(drives.d_root);
    make_dir(drives.e_root);
    make_dir(drives.a_root + "/work");
    make_dir(drives.a_root + "/work/sub");
    setenv("DOSDRIVES",
           ("a=" + drives.a_root + ";D=" + drives.d_root + ";e=" + drives.e_root + ";").c_str(), 1);
    if (chdir((drives.a_root + "/work/sub").c_str()) != 0) {
        throw std::runtime_error("chdir");
    }
    return drives;
}

} // namespace

const TestDrives &test_drives() {
    static const TestDrives drives = make_drives();
    return drives;
}

void make_dir(const std::string &path) {
    if (mkdir(path.c_str(), 0755) != 0) {
        throw std::runtime_error("mkdir " + path);
    }
}

void make_file(const std::string &path, const std::string &content) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 ||
        write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        throw std::runtime_error("make_file " + path);
    }
    close(fd);
}

bool host_exists(const std::string &path) {
    struct stat status;
    // lstat looks at a link itself, so a dangling link still exists.
    return lstat(path.c_str(), &status) == 0;
}

// Gives dos_ok or the error left in dos_errno; a result other than 0 or -1 also fails the test.
int delete_outcome(const char *path) {
    const int result = dos_delete_file(path);
    EXPECT_TRUE(result == 0 || result == -1) << path << " returned " << result;
    return result == 0 ? dos_ok : dos_errno;
}
