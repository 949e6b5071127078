// A temporary tree mapped as drives A: and D: for the whole test executable, since the
// platform reads DOSDRIVES and the current directory once per process.
#pragma once

#include <string>

struct TestDrives {
    std::string base;   // the temporary directory holding both roots
    std::string a_root; // drive A:; the process's current directory is A:\WORK\SUB
    std::string d_root; // drive D:
    std::string e_root; // drive E:, whose root one test takes away
};

// Makes the tree and the mapping at the first call.
const TestDrives &test_drives();

// Host helpers for building fixtures below a root.
void make_dir(const std::string &path);
void make_file(const std::string &path, const std::string &content = "x");
bool host_exists(const std::string &path);

// What dos_delete_file reports for the path: dos_ok when it returned 0, else dos_errno as it
// left it after returning -1 (any other return fails the test).
int delete_outcome(const char *path);
