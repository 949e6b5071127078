// Splitting paths as DOS does, and full paths made from the text against the drives of
// the test tree (current drive A:, its current directory \WORK\SUB).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/drive_fixture.h"

namespace {

// Parts the path lacks are empty strings, not null. The flags are compared whole, so a row must
// name each flag the split sets, the cut ones included.
struct SplitCase {
    const char *path;
    const char *drive;
    const char *dir;
    const char *name;
    const char *ext;
    int flags;
};

// The last dot starts the extension, so A.B.C gives A.B and .C. A name keeps 8 characters and an
// extension its dot and 3 more: [A-C][0-9]* ends as [A-C][0- and .LONGEXT as .LON, both with
// split_name_cut. Leading spaces are skipped, a slash stays a slash, and a last part without a
// separator after it is a name, as DOS in C:\DOS.
const SplitCase split_cases[] = {
    {"C:\\DOS\\*.COM", "C:", "\\DOS\\", "*", ".COM",
     split_drive | split_directory | split_filename | split_extension | split_wildcards},
    {"[M-O]*.*", "", "", "[M-O]*", ".*", split_filename | split_extension | split_wildcards},
    {"A.B.C", "", "", "A.B", ".C", split_filename | split_extension},
    {"[A-C][0-9]*.*", "", "", "[A-C][0-", ".*",
     split_filename | split_extension | split_wildcards | split_name_cut},
    {"ABCDEFGH.TXT", "", "", "ABCDEFGH", ".TXT", split_filename | split_extension},
    {"Makefile~", "", "", "Makefile", "", split_filename | split_name_cut},
    {"   c:dos/x.bak", "c:", "dos/", "x", ".bak",
     split_drive | split_directory | split_filename | split_extension},
    {"A:", "A:", "", "", "", split_drive},
    {"C:\\DOS", "C:", "\\", "DOS", "", split_drive | split_directory | split_filename},
    {"X.LONGEXT", "", "", "X", ".LON", split_filename | split_extension | split_name_cut},
    {"", "", "", "", "", 0},
};

TEST(SplitPath, PartsAndFlags) {
    for (const SplitCase &c : split_cases) {
        char drive[dos_max_drive], dir[dos_max_dir], name[dos_max_name], ext[dos_max_ext];
        const int flags = dos_split_path(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
        EXPECT_EQ(flags, c.flags) << c.path;
    }
}

// Only the split_path_cut bit is looked at here, since the 76-character name may set other flags
// as well.
TEST(SplitPath, OverlongTextOrDirectoryIsReportedAsCut) {
    char drive[dos_max_drive], dir[dos_max_dir], name[dos_max_name], ext[dos_max_ext];
    // One backslash, 63 letters and one backslash make 65 characters, the longest directory kept
    // whole. With 64 letters the flag is set and the first 65 characters remain.
    const std::string dir65 = "\\" + std::string(63, 'D') + "\\";
    EXPECT_EQ(dos_split_path(("C:" + dir65 + "X").c_str(), drive, dir, name, ext) & split_path_cut,
              0);
    EXPECT_STREQ(dir, dir65.c_str());
    const std::string dir66 = "\\" + std::string(64, 'D') + "\\";
    EXPECT_NE(dos_split_path(("C:" + dir66 + "X").c_str(), drive, dir, name, ext) & split_path_cut,
              0);
    EXPECT_EQ(std::strlen(dir), 65u);
    // 76 letters and .TXT are 80 characters, the longest text taken. The two leading spaces do not
    // count towards it, while one more character at the end does.
    const std::string text80 = std::string(76, 'N') + ".TXT";
    EXPECT_EQ(dos_split_path(("  " + text80).c_str(), drive, dir, name, ext) & split_path_cut, 0);
    EXPECT_NE(dos_split_path((text80 + "X").c_str(), drive, dir, name, ext) & split_path_cut, 0);
}

// The error is compared only in rows whose full path is null.
struct FullCase {
    const char *path;
    const char *full; // null: the service fails
    int error;
};

// Dots are worked out on the text, so the directories named need not exist. From \WORK\SUB,
// .\new\..\x adds NEW, drops it again and ends in \WORK\SUB\X. Two steps up from there reach the
// root, and a third fails with dos_path_not_found, as does A:\.. at once.
const FullCase full_cases[] = {
    {"a:\\dos\\*.com", "A:\\DOS\\*.COM", 0},
    {"x.bak", "A:\\WORK\\SUB\\X.BAK", 0},
    {"..\\x.bak", "A:\\WORK\\X.BAK", 0},
    {"A:.\\new\\..\\x", "A:\\WORK\\SUB\\X", 0},
    {"A:\\a\\.\\b\\..\\c", "A:\\A\\C", 0},
    {"D:x", "D:\\X", 0},
    {"D:", "D:\\", 0},
    {"A:\\dir/", "A:\\DIR\\", 0},
    {"\\root.txt", "A:\\ROOT.TXT", 0},
    {"A:\\..", nullptr, dos_path_not_found},
    {"..\\..\\..\\x", nullptr, dos_path_not_found},
    {"B:\\x", nullptr, dos_invalid_drive},
    {"1:x", nullptr, dos_invalid_drive},
};

TEST(FullPath, RelativeDotsRootAndFailures) {
    test_drives();
    for (const FullCase &c : full_cases) {
        char out[dos_max_path];
        // Cleared for each row, so an error left by an earlier one cannot pass for this one's.
        dos_errno = dos_ok;
        const char *full = dos_full_path(out, c.path, sizeof out);
        if (c.full == nullptr) {
            EXPECT_EQ(full, nullptr) << c.path;
            EXPECT_EQ(dos_errno, c.error) << c.path;
        } else {
            ASSERT_NE(full, nullptr) << c.path;
            EXPECT_STREQ(full, c.full) << c.path;
        }
    }
}

TEST(FullPath, ResultMustFitWithItsTerminator) {
    test_drives();
    // 3 characters of root and 76 letters make 79, which with the NUL just fill dos_max_path. One
    // letter more must fail rather than be cut.
    const std::string path = "A:\\" + std::string(76, 'X'); // 79 characters
    char out[dos_max_path];
    ASSERT_NE(dos_full_path(out, path.c_str(), sizeof out), nullptr);
    EXPECT_EQ(dos_full_path(out, (path + "Y").c_str(), sizeof out), nullptr);
    EXPECT_EQ(dos_errno, dos_path_too_long);
    // A:\ABC has 6 characters and needs 7 bytes; A:\AB with its NUL takes exactly 6.
    char small[6];
    EXPECT_EQ(dos_full_path(small, "A:\\ABC", sizeof small), nullptr);
    EXPECT_STREQ(dos_full_path(small, "A:\\AB", sizeof small), "A:\\AB");
}

// dos_current_drive counts from 0 for A:, but dos_current_directory takes 0 for the current drive
// and 1 for A:. The directory comes without drive or leading backslash, so a root is the empty
// string.
TEST(CurrentDirectory, DriveAndDirectoryOfTheHostsCurrentDirectory) {
    test_drives();
    EXPECT_EQ(dos_current_drive(), 0);
    char buffer[dos_max_curdir] = "untouched";
    EXPECT_EQ(dos_current_directory(0, buffer), 0);
    EXPECT_STREQ(buffer, "WORK\\SUB");
    EXPECT_EQ(dos_current_directory(1, buffer), 0);
    EXPECT_STREQ(buffer, "WORK\\SUB");
    EXPECT_EQ(dos_current_directory(4, buffer), 0); // D: is elsewhere: its root
    EXPECT_STREQ(buffer, "");
    // A failed call must leave the caller's buffer as it was, which this text shows.
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(dos_current_directory(2, buffer), -1); // B: is not mapped
    EXPECT_EQ(dos_errno, dos_invalid_drive);
    EXPECT_STREQ(buffer, "untouched");
}

} // namespace
