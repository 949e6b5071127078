// Full paths made from text alone, as both platforms make them once they know the drive
// and its current directory: no drive or directory of the host is read.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/names/dos_paths.h"

namespace {

struct MadeCase {
    int drive;
    const char *here;
    const char *rest;
    const char *full; // null where making it fails
    int error;
};

const MadeCase made_cases[] = {
    {2, "WORK\\SUB", "x.bak", "C:\\WORK\\SUB\\X.BAK", dos_ok},
    {2, "WORK\\SUB", "..\\..\\dos/", "C:\\DOS\\", dos_ok},
    {0, "WORK", "\\a\\.\\b", "A:\\A\\B", dos_ok},
    {0, "WORK", "", "A:\\WORK", dos_ok},
    {0, "", "", "A:\\", dos_ok},
    {0, "", "..", nullptr, dos_path_not_found},
    {25, "", "/", "Z:\\", dos_ok},
};

TEST(MakeFullPath, FromTheCurrentDirectoryOrTheRoot) {
    for (const MadeCase &c : made_cases) {
        char out[dos_max_path];
        dos_errno = dos_ok;
        const int result = path_make_full(c.drive, c.here, c.rest, out, sizeof out);
        if (c.full == nullptr) {
            EXPECT_EQ(result, -1) << c.rest;
            EXPECT_EQ(dos_errno, c.error) << c.rest;
        } else {
            EXPECT_EQ(result, 0) << c.rest;
            EXPECT_STREQ(out, c.full) << c.rest;
        }
    }
}

TEST(MakeFullPath, ARootedPathNeverReadsTheCurrentDirectory) {
    char out[dos_max_path];
    ASSERT_EQ(path_make_full(2, "..\\..\\..", "\\DOS", out, sizeof out), 0);
    EXPECT_STREQ(out, "C:\\DOS");
}

TEST(MakeFullPath, AnOutTooSmallIsPathTooLong) {
    char out[8];
    dos_errno = dos_ok;
    EXPECT_EQ(path_make_full(2, "", "\\ABCDEFGH", out, sizeof out), -1);
    EXPECT_EQ(dos_errno, dos_path_too_long);
    EXPECT_EQ(path_make_full(2, "", "\\ABCD", out, sizeof out), 0);
    EXPECT_STREQ(out, "C:\\ABCD");
}

} // namespace
