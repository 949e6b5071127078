// Find first and find next, full paths and the checks before a deletion, on a real tree of
// the Windows host (under wine, on its C: drive).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "host_tree.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/dos_offer.h"

namespace {

using FindOnHost = HostTree;

// Runs one search to its end. The record carries the search from call to call and its name is
// overwritten each time, so every name is copied out. A search that fails at the start gives an
// empty list, the same as one that finds nothing.
std::vector<std::string> names_found(const std::string &path, int mask) {
    std::vector<std::string> names;
    FindRecord record{};
    for (int found = dos_find_first(path.c_str(), mask, &record); found == 0;
         found = dos_find_next(&record)) {
        names.emplace_back(record.name);
    }
    return names;
}

TEST_F(FindOnHost, ListsByDosNameWithTheDotsFirstAndTheMaskObeyed) {
    // Made before a.txt, so the order expected below is not the order of creation.
    make_file(host(L"b.txt"));
    make_file(host(L"a.txt"));
    make_file(host(L"hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
    make_file(host(L"system.sys"), FILE_ATTRIBUTE_SYSTEM);
    make_file(host(L"locked.txt"), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(CreateDirectoryW(host(L"sub").c_str(), nullptr));
    // With a mask of 0 the read-only file is still listed, while the hidden file, the system file
    // and the directory are left out. The mask below adds those kinds to the plain files; it does
    // not select them alone.
    EXPECT_EQ(names_found(dos("*.*"), 0),
              (std::vector<std::string>{"A.TXT", "B.TXT", "LOCKED.TXT"}));
    EXPECT_EQ(names_found(dos("*.*"), attr_hidden | attr_system | attr_directory),
              (std::vector<std::string>{".", "..", "A.TXT", "B.TXT", "HIDDEN.TXT", "LOCKED.TXT",
                                        "SUB", "SYSTEM.SYS"}));
    // A question mark stands for one character here: LOCKED.TXT passes the mask of 0 too, but its
    // name is too long for the pattern.
    EXPECT_EQ(names_found(dos("?.TXT"), 0), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(names_found(dos("b.txt"), 0), (std::vector<std::string>{"B.TXT"}));
}

TEST_F(FindOnHost, FillsTheRecordFromTheEntry) {
    make_file(host(L"five.dat"), FILE_ATTRIBUTE_READONLY, "12345");
    ASSERT_TRUE(CreateDirectoryW(host(L"folder").c_str(), nullptr));
    FindRecord record{};
    ASSERT_EQ(dos_find_first(dos("FIVE.DAT").c_str(), 0, &record), 0);
    EXPECT_EQ(record.size, 5u);
    // Only these two bits are compared, since the host may set others, such as archive, on a new
    // file.
    EXPECT_EQ(record.attribute & (attr_read_only | attr_directory), attr_read_only);
    EXPECT_NE(record.date, 0);
    // A name without wildcards matches once, so the second call ends the search and says why in
    // dos_errno.
    EXPECT_EQ(dos_find_next(&record), -1);
    EXPECT_EQ(dos_errno, dos_no_more_files);
    ASSERT_EQ(dos_find_first(dos("FOLDER").c_str(), attr_directory, &record), 0);
    EXPECT_EQ(record.attribute & attr_directory, attr_directory);
    dos_find_next(&record);
}

TEST_F(FindOnHost, ListsALongNameByItsShortNameWithItsHostName) {
    const std::wstring long_path = host(L"A long file name.text");
    make_file(long_path);
    // The short name is asked of the volume and not written out here, because hosts form it
    // differently: wine puts a hash where Windows puts a number.
    const std::string short_name = short_name_of(long_path);
    FindRecord record{};
    ASSERT_EQ(dos_find_first(dos("*.*").c_str(), 0, &record), 0);
    EXPECT_EQ(std::string(record.name), short_name);
    FoundHostName found{};
    ASSERT_EQ(dos_find_host_name(&record, &found), 0);
    // The host name is taken by its length and not up to a terminator.
    EXPECT_EQ(std::string(found.bytes, found.length), "A long file name.text");
    EXPECT_EQ(found.shared, 0);
    dos_find_next(&record);
}

// The second file is deleted between the two calls and is still returned, so the names were
// gathered by the first call. A caller must not take a name from dos_find_next as proof that the
// file still exists.
TEST_F(FindOnHost, FindNextIsUnaffectedByDeletionsMeanwhile) {
    make_file(host(L"one.txt"));
    make_file(host(L"two.txt"));
    FindRecord record{};
    ASSERT_EQ(dos_find_first(dos("*.TXT").c_str(), 0, &record), 0);
    EXPECT_STREQ(record.name, "ONE.TXT");
    ASSERT_TRUE(DeleteFileW(host(L"two.txt").c_str()));
    ASSERT_EQ(dos_find_next(&record), 0);
    EXPECT_STREQ(record.name, "TWO.TXT");
    EXPECT_EQ(dos_find_next(&record), -1);
}

TEST_F(FindOnHost, TheIdentityFoundIsTheFilesAndGoesWithASwap) {
    make_file(host(L"target.txt"));
    FindRecord record{};
    ASSERT_EQ(dos_find_first(dos("TARGET.TXT").c_str(), 0, &record), 0);
    DosIdentity found{};
    ASSERT_EQ(dos_find_identity(&record, &found), 0);
    // Taken from the path apart from the search, so that the record's identity is checked against
    // a second source.
    const DosIdentity host_identity = dos_identity_of(identity_of(host(L"target.txt")));
    EXPECT_EQ(found.device, host_identity.device);
    EXPECT_EQ(found.inode, host_identity.inode);
    EXPECT_TRUE(dos_find_dir_unchanged(&record));
    DosOffer offer{};
    EXPECT_EQ(dos_find_offer(&record, &offer), 0);
    EXPECT_EQ(offer.state, offer_sound);
    EXPECT_EQ(offer.identity.inode, host_identity.inode);
    // The offer is released before the same variable is filled again below.
    dos_offer_release(&offer);
    // The identity moves away with the renamed file, and the new file under the old name has
    // another. The name still matches, so only the identity can make the second offer fail and
    // leave offer_none.
    ASSERT_TRUE(MoveFileW(host(L"target.txt").c_str(), host(L"other.txt").c_str()));
    make_file(host(L"target.txt"));
    EXPECT_EQ(dos_find_offer(&record, &offer), -1);
    EXPECT_EQ(offer.state, offer_none);
    dos_offer_release(&offer);
    // Swapping a file inside the directory does not count as a change of the directory itself.
    EXPECT_TRUE(dos_find_dir_unchanged(&record));
    EXPECT_EQ(dos_find_next(&record), -1);
}

// The directory put in place has the same path and holds a file of the same name, so nothing but
// its identity tells it from the one listed. Both the check on an open search and a new search
// given the old identity have to notice.
TEST_F(FindOnHost, ADirectorySwappedInIsNotListedAsTheOneIdentified) {
    ASSERT_TRUE(CreateDirectoryW(host(L"queued").c_str(), nullptr));
    make_file(host(L"queued\\inside.txt"));
    const DosIdentity listed = dos_identity_of(identity_of(host(L"queued")));
    FindRecord record{};
    ASSERT_EQ(dos_find_first_of(dos("QUEUED\\*.*").c_str(), 0, &listed, &record), 0);
    EXPECT_STREQ(record.name, "INSIDE.TXT");
    EXPECT_TRUE(dos_find_dir_unchanged(&record));
    ASSERT_TRUE(MoveFileW(host(L"queued").c_str(), host(L"moved").c_str()));
    ASSERT_TRUE(CreateDirectoryW(host(L"queued").c_str(), nullptr));
    make_file(host(L"queued\\inside.txt"));
    EXPECT_FALSE(dos_find_dir_unchanged(&record));
    dos_find_next(&record);
    // Cleared first, so that the value tested below must come from the call that is refused.
    dos_errno = dos_ok;
    EXPECT_EQ(dos_find_first_of(dos("QUEUED\\*.*").c_str(), 0, &listed, &record), -1);
    EXPECT_EQ(dos_errno, dos_directory_changed);
}

// Two failures that callers can tell apart: a missing directory gives dos_path_not_found, while an
// existing one without a match gives dos_no_more_files. The tree is empty here, and a mask of 0
// leaves out its dot entries.
TEST_F(FindOnHost, FindsNothingWhereThePathLeadsNowhere) {
    FindRecord record{};
    dos_errno = dos_ok;
    EXPECT_EQ(dos_find_first(dos("NOWHERE\\*.*").c_str(), 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_path_not_found);
    EXPECT_EQ(dos_find_first(dos("*.*").c_str(), 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_no_more_files);
}

TEST_F(FindOnHost, PathsAreMadeFullFromTheCurrentDirectory) {
    ASSERT_TRUE(CreateDirectoryW(host(L"A longer directory").c_str(), nullptr));
    const std::string sub = short_name_of(host(L"A longer directory"));
    make_file(host(L"A longer directory\\here.txt"));
    wchar_t before[MAX_PATH];
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end. Windows also refuses to remove a directory that is some process's current one.
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(host(L"A longer directory").c_str()));
    const std::string expected_dir = dos_dir + sub;
    char current[dos_max_curdir];
    EXPECT_EQ(dos_current_directory(0, current), 0);
    // The current directory comes without drive and leading backslash, so both are put in front
    // before comparing.
    EXPECT_EQ(std::string("C:\\") + current, expected_dir);
    // Drives count from 0 for A, so C is 2. In dos_current_directory above, 0 asks for the current
    // drive instead.
    EXPECT_EQ(dos_current_drive(), 2);
    char full[dos_max_path];
    EXPECT_NE(dos_full_path(full, "here.txt", sizeof full), nullptr);
    EXPECT_EQ(std::string(full), expected_dir + "\\HERE.TXT");
    // X is never created: a path is made full without its last part having to exist, and the two
    // dots take away the current directory's own name.
    EXPECT_NE(dos_full_path(full, "..\\X", sizeof full), nullptr);
    EXPECT_EQ(std::string(full), dos_dir + "X");
    EXPECT_EQ(dos_entry_exists("HERE.TXT"), 1);
    EXPECT_EQ(dos_entry_exists("GONE.TXT"), 0);
    EXPECT_EQ(dos_path_is_directory(".."), 1);
    EXPECT_EQ(dos_path_is_directory("HERE.TXT"), 0);
    SetCurrentDirectoryW(before);
}

TEST_F(FindOnHost, TheSystemDriveIsTheOneARunWithoutPromptsLeavesAlone) {
    wchar_t windows[MAX_PATH];
    // A result above 2 means at least a drive, a colon and one more character, so the first
    // character can be used as the drive letter; a failed call gives 0.
    ASSERT_GT(GetSystemWindowsDirectoryW(windows, MAX_PATH), 2u);
    const int system = dos_drive_of_letter(static_cast<char>(windows[0]));
    EXPECT_TRUE(dos_drive_is_default_host_root(system));
    // Goes through every drive number, so that exactly one, the system's, is held back.
    for (int drive = 0; drive < dos_drive_count; ++drive) {
        if (drive != system) {
            EXPECT_FALSE(dos_drive_is_default_host_root(drive)) << drive;
        }
    }
}

} // namespace
