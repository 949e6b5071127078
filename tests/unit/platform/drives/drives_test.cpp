// A drive whose root stops being the directory it was at the start is invalid from then
// on, in every service, even where a directory of it is still open; the others stay.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/drive_fixture.h"
#include "platform/resolve/resolve.h"

namespace {

TEST(Drives, RootReplacedMakesThatDriveAloneInvalid) {
    const TestDrives &drives = test_drives();
    make_dir(drives.e_root + "/sub");
    make_file(drives.e_root + "/sub/f.txt");
    make_file(drives.a_root + "/stay.txt");
    FindRecord record;
    ASSERT_EQ(dos_find_first("E:\\SUB\\*.*", 0, &record), 0);
    EXPECT_STREQ(record.name, "F.TXT");
    EXPECT_EQ(dos_entry_exists("E:\\SUB\\F.TXT"), 1);

    // The same tree under the same name, but another directory than the one fixed.
    ASSERT_EQ(std::rename(drives.e_root.c_str(), (drives.e_root + ".away").c_str()), 0);
    make_dir(drives.e_root);
    make_dir(drives.e_root + "/sub");
    make_file(drives.e_root + "/sub/f.txt");

    EXPECT_EQ(dos_entry_exists("E:\\SUB\\F.TXT"), -1);
    ReachedDir dir;
    EXPECT_EQ(resolve_directory("E:\\SUB", &dir), -1);
    EXPECT_EQ(dos_errno, dos_invalid_drive);
    EXPECT_EQ(dos_find_first("E:\\SUB\\*.*", 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_invalid_drive);
    char full[dos_max_path];
    EXPECT_EQ(dos_full_path(full, "E:\\SUB\\F.TXT", sizeof full), nullptr);
    char here[dos_max_curdir];
    EXPECT_EQ(dos_current_directory(5, here), -1);
    EXPECT_EQ(dos_errno, dos_invalid_drive);

    // From then on: the original directory back in its place changes nothing.
    std::filesystem::remove_all(drives.e_root);
    ASSERT_EQ(std::rename((drives.e_root + ".away").c_str(), drives.e_root.c_str()), 0);
    EXPECT_EQ(dos_find_first("E:\\SUB\\*.*", 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_invalid_drive);

    // Every other drive is as it was.
    ASSERT_EQ(dos_find_first("A:\\STAY.TXT", 0, &record), 0);
    EXPECT_STREQ(record.name, "STAY.TXT");
    EXPECT_EQ(dos_entry_exists("D:\\NONE.TXT"), 0);
}

} // namespace
