// Find first and next over real directories of the test tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/drive_fixture.h"
#include "platform/listing/find_listing.h"

namespace {

// A copy of what the tests compare, taken because each step of a listing reuses the same
// FindRecord.
struct Found {
    std::string name;
    int attribute;
};

// Runs a whole listing and keeps its order. A failed first find gives an empty result whatever the
// error, so a test that cares about the reason must call dos_find_first itself.
std::vector<Found> list(const std::string &pattern, int mask) {
    std::vector<Found> found;
    FindRecord record;
    if (dos_find_first(pattern.c_str(), mask, &record) != 0) {
        return found;
    }
    do {
        found.push_back({record.name, record.attribute});
    } while (dos_find_next(&record) == 0);
    // Makes sure the loop stopped at the end of the listing and not on some other error.
    EXPECT_EQ(dos_errno, dos_no_more_files);
    return found;
}

std::vector<std::string> names(const std::vector<Found> &found) {
    std::vector<std::string> out;
    for (const Found &f : found) {
        out.push_back(f.name);
    }
    return out;
}

// A:\LIST: a file, a read-only file, a hidden file, a directory, a FIFO, a link, an alias.
const std::string &list_dir() {
    // The tree is built on the first call in the process and shared by later ones, so tests call
    // this before listing and must leave its entries unchanged.
    static const std::string dir = [] {
        const std::string d = test_drives().a_root + "/list";
        make_dir(d);
        make_file(d + "/b.txt");
        make_file(d + "/A.TXT");
        // Without write permission the file should list as read-only.
        chmod((d + "/A.TXT").c_str(), 0444);
        make_file(d + "/.hidden");
        make_dir(d + "/dir1");
        mkfifo((d + "/pipe").c_str(), 0644);
        // The target is relative to the link's own directory, so it names the b.txt beside it.
        symlink("b.txt", (d + "/lnk").c_str());
        make_file(d + "/noext");
        // '!' sorts before the letters, which puts this entry first after the dot entries.
        make_file(d + "/!first");
        return d;
    }();
    return dir;
}

int attribute_of(const std::vector<Found> &found, const std::string &name) {
    for (const Found &f : found) {
        if (f.name == name) {
            return f.attribute;
        }
    }
    // Not 0, because 0 is a real attribute value here: the link has it.
    return -1;
}

// The mask adds kinds of entry to the ordinary files and never narrows the listing to one kind.
// The read-only file and the link need no bit and appear even with mask 0.
TEST(Find, AttributeMaskKeepsHiddenSystemAndDirectoriesOut) {
    list_dir();
    const std::vector<std::string> plain = names(list("A:\\LIST\\*.*", 0));
    EXPECT_EQ(plain, (std::vector<std::string>{"!FIRST", "A.TXT", "B.TXT", "LNK", "NOEXT"}));
    // 0x16 is hidden (0x02), system (0x04) and directory (0x10) together, so the FIFO, which
    // counts as a system file, shows up as well.
    const std::vector<Found> all = list("A:\\LIST\\*.*", 0x16);
    EXPECT_EQ(names(all), (std::vector<std::string>{".", "..", "!FIRST", "A.TXT", "B.TXT", "DIR1",
                                                    "HID~0879", "LNK", "NOEXT", "PIPE"}));
    EXPECT_EQ(attribute_of(all, "."), attr_directory);
    EXPECT_EQ(attribute_of(all, "DIR1"), attr_directory);
    EXPECT_EQ(attribute_of(all, "A.TXT"), attr_archive | attr_read_only);
    EXPECT_EQ(attribute_of(all, "B.TXT"), attr_archive);
    EXPECT_EQ(attribute_of(all, "HID~0879"), attr_archive | attr_hidden);
    EXPECT_EQ(attribute_of(all, "PIPE"), attr_system);
    EXPECT_EQ(attribute_of(all, "LNK"), 0); // a link is a file, never followed
    // The directory bit alone brings in DIR1 and the dot entries, while the hidden file and the
    // FIFO stay out.
    const std::vector<std::string> dirs = names(list("A:\\LIST\\*.*", attr_directory));
    EXPECT_EQ(dirs, (std::vector<std::string>{".", "..", "!FIRST", "A.TXT", "B.TXT", "DIR1", "LNK",
                                              "NOEXT"}));
}

// The names-only flag is joined to the mask. Names, order and the other attribute bits must match
// the full listing, but read-only is not reported, and time, date and size stay zero.
TEST(Find, NamesOnlyListsWhatTheFullListingDoesWithoutReadOnlyTimesOrSizes) {
    list_dir();
    for (const int mask : {0, int{attr_directory}, 0x16}) {
        SCOPED_TRACE(mask);
        const std::vector<Found> full = list("A:\\LIST\\*.*", mask);
        const std::vector<Found> lean = list("A:\\LIST\\*.*", mask | find_names_only);
        EXPECT_EQ(names(lean), names(full));
        // Asserted, since the loop below indexes both lists by the same position.
        ASSERT_EQ(lean.size(), full.size());
        for (std::size_t i = 0; i < full.size(); ++i) {
            EXPECT_EQ(lean[i].attribute, full[i].attribute & ~attr_read_only) << full[i].name;
        }
    }
    // The pattern names the read-only file directly, and even then only the archive bit is
    // reported.
    EXPECT_EQ(attribute_of(list("A:\\LIST\\A.TXT", find_names_only), "A.TXT"), attr_archive);
    FindRecord record;
    ASSERT_EQ(dos_find_first("A:\\LIST\\*.*", 0x16 | find_names_only, &record), 0);
    do {
        EXPECT_EQ(record.time, 0) << record.name;
        EXPECT_EQ(record.date, 0) << record.name;
        EXPECT_EQ(record.size, 0u) << record.name;
    } while (dos_find_next(&record) == 0);
}

// Refuses the names that begin with one of the context's letters.
bool first_letter_not_in(const char *name, const void *letters) {
    // strchr also finds the terminating zero, so an empty name would count as refused.
    return std::strchr(static_cast<const char *>(letters), name[0]) == nullptr;
}

// The same as a filter, which is given each name's length too.
bool takes_first_letter_not_in(const char *name, std::size_t length, const void *letters) {
    EXPECT_EQ(length, std::strlen(name)) << name;
    return first_letter_not_in(name, letters);
}

// The expected result is worked out from a plain listing. With mask 0 that is !FIRST, A.TXT,
// B.TXT, LNK and NOEXT; the letters refuse the last three, leaving two names and a count of 3.
TEST(Find, NextTakingReportsWhatNextWouldBarTheRefusedFilesAndCountsThem) {
    list_dir();
    for (const int mask : {0, int{attr_directory}, 0x16, 0x16 | find_names_only}) {
        SCOPED_TRACE(mask);
        const std::vector<Found> all = list("A:\\LIST\\*.*", mask);
        ASSERT_FALSE(all.empty());
        // DIR1's letter too: a directory is reported whatever its name.
        const char refused[] = "BDLN";
        // The first entry is expected whatever its letter, because dos_find_first is given no
        // filter.
        std::vector<std::string> expected = {all[0].name};
        std::uint32_t expected_passed = 0;
        for (std::size_t i = 1; i < all.size(); ++i) {
            const bool directory = (all[i].attribute & attr_directory) != 0;
            if (directory || first_letter_not_in(all[i].name.c_str(), refused)) {
                expected.push_back(all[i].name);
            } else {
                ++expected_passed;
            }
        }
        std::vector<std::string> reported;
        // Starts at 7 to show that refused files are added to the caller's count: three refusals
        // must leave 10.
        std::uint32_t passed = 7;
        FindRecord record;
        ASSERT_EQ(dos_find_first("A:\\LIST\\*.*", mask, &record), 0);
        do {
            reported.push_back(record.name);
        } while (dos_find_next_taking(&record, takes_first_letter_not_in, refused, &passed) == 0);
        EXPECT_EQ(dos_errno, dos_no_more_files);
        EXPECT_EQ(reported, expected);
        EXPECT_EQ(passed, 7 + expected_passed);
        // Guards against a pass in which the filter refused nothing.
        EXPECT_GT(expected_passed, 0u);
    }
}

TEST(Find, DosWildcardRules) {
    list_dir();
    // A pattern without an extension matches only names without one, so A.TXT and B.TXT are left
    // out.
    EXPECT_EQ(names(list("A:\\LIST\\*", 0)), (std::vector<std::string>{"!FIRST", "LNK", "NOEXT"}));
    EXPECT_EQ(names(list("A:\\LIST\\?.TXT", 0)), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    // Question marks beyond the end of the name or extension match nothing there, so the short
    // B.TXT still fits.
    EXPECT_EQ(names(list("A:\\LIST\\B???????.T??", 0)), (std::vector<std::string>{"B.TXT"}));
    EXPECT_EQ(names(list("a:\\list\\b.txt", 0)), (std::vector<std::string>{"B.TXT"}));
    EXPECT_EQ(names(list("A:\\LIST\\N*X*.*", 0)), (std::vector<std::string>{"NOEXT"}));
    // B is not taken as a prefix or as a name with its extension left off.
    EXPECT_TRUE(list("A:\\LIST\\B", 0).empty());
}

TEST(Find, DriveRootHasNoDotEntries) {
    test_drives();
    make_file(test_drives().d_root + "/root.txt");
    // ROOT.TXT must be the only entry, so anything else already made in D:'s root would fail this.
    EXPECT_EQ(names(list("D:\\*.*", 0x16)), (std::vector<std::string>{"ROOT.TXT"}));
}

// Removes one file already reported and one still to come. A3 must be reported all the same, so
// the listing does not depend on the directory as it stands at each step.
TEST(Find, NextIsUnaffectedByDeletionsMeanwhile) {
    const std::string d = test_drives().a_root + "/del";
    make_dir(d);
    for (const char *name : {"a1", "a2", "a3", "a4"}) {
        make_file(d + "/" + name);
    }
    FindRecord record;
    ASSERT_EQ(dos_find_first("A:\\DEL\\*.*", 0, &record), 0);
    EXPECT_STREQ(record.name, "A1");
    unlink((d + "/a1").c_str());
    unlink((d + "/a3").c_str());
    // Shows that the deletion is visible through the DOS calls while the listing is still open.
    EXPECT_EQ(dos_entry_exists("A:\\DEL\\A1"), 0);
    std::vector<std::string> rest;
    while (dos_find_next(&record) == 0) {
        rest.push_back(record.name);
    }
    EXPECT_EQ(rest, (std::vector<std::string>{"A2", "A3", "A4"}));
    EXPECT_EQ(dos_find_next(&record), -1); // released; a stale record finds nothing
}

// A missing directory gives dos_path_not_found, but an existing one with no match gives
// dos_no_more_files, the same error that ends a listing.
TEST(Find, Failures) {
    list_dir();
    FindRecord record;
    EXPECT_EQ(dos_find_first("B:\\*.*", 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_invalid_drive);
    EXPECT_EQ(dos_find_first("A:\\NOWHERE\\*.*", 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_path_not_found);
    EXPECT_EQ(dos_find_first("A:\\LIST\\NOTHERE.*", 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_no_more_files);
    // Three characters, 73 and four more make a pattern of 80.
    EXPECT_EQ(dos_find_first(("A:\\" + std::string(73, 'X') + "\\*.*").c_str(), 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_path_too_long);
    EXPECT_EQ(dos_find_first("A:\\LIST\\LNK\\*.*", 0x16, &record), -1); // never followed
    EXPECT_EQ(dos_errno, dos_path_not_found);
}

TEST(Find, SizeIsClampedAndTimeIsPacked) {
    const std::string d = test_drives().a_root + "/big";
    make_dir(d);
    const int fd = open((d + "/big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Extends the file to 5 GiB without writing data. That is more than a 32-bit size can hold,
    // hence the clamped value below; the LL keeps the shift from overflowing an int.
    ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);
    close(fd);
    std::tm when{};
    when.tm_year = 2021 - 1900;
    // Months count from 0, so this is March, which DOS stores as 3.
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 9;
    // Lets mktime work out whether daylight saving applies. The time is local, so the hour
    // expected from the listing is local too.
    when.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (d + "/big").c_str(), times, 0), 0);
    FindRecord record;
    ASSERT_EQ(dos_find_first("A:\\BIG\\BIG", 0, &record), 0);
    EXPECT_EQ(record.size, 0xFFFFFFFFu);
    // DOS keeps seconds in steps of two, so 9 is stored as 4.
    EXPECT_EQ(record.time, (5 << 11) | (6 << 5) | 4);
    // Years count from 1980, so 2021 is 41.
    EXPECT_EQ(record.date, (41 << 9) | (3 << 5) | 4);
    EXPECT_EQ(dos_find_next(&record), -1);
    // Both start at 1 so that an untouched date would not pass for the expected 33.
    std::uint16_t time = 1, date = 1;
    pack_dos_time(0, &time, &date); // before 1980: DOS's first day
    EXPECT_EQ(date, (1 << 5) | 1);
}

TEST(Find, MountPointsBelowTheDirectoryAreNotListed) {
    struct stat root, proc;
    // A mount point has another device number than the root. Where /proc shares the root's, there
    // is nothing to test.
    if (stat("/", &root) != 0 || stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev) {
        GTEST_SKIP() << "/proc is not a mount point here";
    }
    for (const int mask : {0x16, 0x16 | find_names_only}) {
        const std::vector<std::string> top = names(list("C:\\*.*", mask));
        EXPECT_EQ(std::count(top.begin(), top.end(), "PROC"), 0) << mask;
        EXPECT_FALSE(top.empty()) << mask;
    }
    FindRecord record; // but a path naming the mount point still resolves
    EXPECT_EQ(dos_find_first("C:\\PROC\\SELF", 0x16, &record), 0);
}

} // namespace

namespace {

// The DOS name find gives the entry of the listed directory that bears the host name.
std::string dos_name_of(const std::string &pattern, const std::string &host_name) {
    FindRecord record;
    std::string found;
    // Goes on to the end even after a match, so the listing is not left open. The result is empty
    // if no entry bears the host name.
    for (int at = dos_find_first(pattern.c_str(), 0x16, &record); at == 0;
         at = dos_find_next(&record)) {
        FoundHostName host;
        if (dos_find_host_name(&record, &host) == 0 &&
            std::string(host.bytes, host.length) == host_name) {
            found = record.name;
        }
    }
    return found;
}

// The host directory a listing reads, as the prompts show it beside the DOS path: below
// the drive's root, components joined by '/', while the listing is open.
TEST(Find, HostDirectoryOfTheListing) {
    const std::string root = test_drives().d_root;
    make_dir(root + "/Host Side");
    make_dir(root + "/Host Side/.git");
    make_file(root + "/Host Side/.git/config");
    // "Host Side" and ".git" do not fit DOS naming as they stand, so the names given to them are
    // looked up and not assumed.
    const std::string side = "D:\\" + dos_name_of("D:\\*.*", "Host Side");
    const std::string git = side + "\\" + dos_name_of(side + "\\*.*", ".git");
    // The drive's root itself is the empty string, without a slash or dot.
    const std::string cases[][2] = {{"D:\\", ""}, {side + "\\", "Host Side"},
                                    {git + "\\", "Host Side/.git"}};
    FindRecord record;
    const char *host_dir = nullptr;
    for (const auto &c : cases) {
        ASSERT_EQ(dos_find_first((c[0] + "*.*").c_str(), 0x16, &record), 0) << c[0];
        ASSERT_EQ(dos_find_host_dir(&record, &host_dir), 0) << c[0];
        EXPECT_STREQ(host_dir, c[1].c_str());
        // The empty loop runs the listing to its end, which releases it; the call after it must
        // then fail.
        while (dos_find_next(&record) == 0) {
        }
        EXPECT_EQ(dos_find_host_dir(&record, &host_dir), -1) << c[0]; // released
        EXPECT_EQ(dos_errno, dos_no_more_files);
    }
}

} // namespace
