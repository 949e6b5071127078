// The mount table: the mount point of each line of the kernel's table, and the table as
// this process's mounts show it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/resolve/mount_table.h"
#include "platform/resolve/mount_text.h"

namespace {

struct PointCase {
    const char *line;
    const char *point; // null: no mount point can be had
};

const PointCase point_cases[] = {
    {"36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw", "/mnt2"},
    {"22 1 0:21 / /proc rw,nosuid - proc proc rw", "/proc"},
    {"25 1 8:1 / / rw - ext4 /dev/sda1 rw", "/"},
    // The kernel's escapes for a space, a tab, a newline and a backslash.
    {"40 22 0:40 / /mnt/my\\040disk rw - tmpfs x rw", "/mnt/my disk"},
    {"41 22 0:41 / /a\\011b\\012c\\134d rw - tmpfs x rw", "/a\tb\nc\\d"},
    // A backslash that starts no escape stays.
    {"42 22 0:42 / /a\\9b rw - tmpfs x rw", "/a\\9b"},
    {"43 22 0:43 /", nullptr},
    {"", nullptr},
    {"43 22 0:43 /  rw", nullptr},
};

TEST(MountText, MountPointOfEachLine) {
    for (const PointCase &c : point_cases) {
        char out[64];
        const long got = mountinfo_mount_point(c.line, std::strlen(c.line), out, sizeof out);
        if (c.point == nullptr) {
            EXPECT_EQ(got, -1) << c.line;
        } else {
            ASSERT_EQ(got, static_cast<long>(std::strlen(c.point))) << c.line;
            EXPECT_STREQ(out, c.point) << c.line;
        }
    }
}

TEST(MountText, PointThatDoesNotFitIsRefused) {
    const char line[] = "40 22 0:40 / /abcdefgh rw - tmpfs x rw";
    char out[9];
    EXPECT_EQ(mountinfo_mount_point(line, sizeof line - 1, out, sizeof out), -1);
    char room[10];
    EXPECT_EQ(mountinfo_mount_point(line, sizeof line - 1, room, sizeof room), 9);
}

// /proc is mounted wherever this table can be read at all.
TEST(MountTable, ProcIsAMountPointAndItsNeighboursAreNot) {
    mount_table_forget();
    ASSERT_TRUE(mount_table_current());
    EXPECT_TRUE(mount_table_has_points_in("/", 1));
    EXPECT_TRUE(mount_table_holds("/", 1, "proc", 4));
    EXPECT_FALSE(mount_table_holds("/", 1, "pro", 3));
    EXPECT_FALSE(mount_table_holds("/", 1, "procs", 5));
    EXPECT_FALSE(mount_table_holds("/proc", 5, "proc", 4));
    EXPECT_FALSE(mount_table_has_points_in("/pro", 4));
    EXPECT_TRUE(mount_table_current());
    mount_table_forget();
}

} // namespace
