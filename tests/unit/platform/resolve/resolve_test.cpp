// Resolution by DOS name: exactly one bearer, links never followed, deletion of one entry.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_delete.h"
#include "platform/drive_fixture.h"
#include "platform/names/dos_paths.h"
#include "platform/resolve/resolve.h"

namespace {

// Builds small host trees below drive A's root and checks what DOS paths reach in them by lookup,
// listing and deletion. Each test makes a directory under its own name, in lower case on the host
// and reached in upper case, so the tests can share one drive root without meeting each other's
// entries. The DOS calls give a result and leave the reason for a failure in dos_errno, while
// host_exists looks at the host afterwards to show what a deletion removed or left alone.
std::string fresh_dir(const std::string &name) {
    const std::string d = test_drives().a_root + "/" + name;
    make_dir(d);
    return d;
}

TEST(Resolve, AmbiguousNamesReachNothing) {
    const std::string d = fresh_dir("amb");
    make_file(d + "/old.bak");
    make_file(d + "/OLD.BAK");
    make_file(d + "/one.bak");
    EXPECT_EQ(dos_entry_exists("A:\\AMB\\OLD.BAK"), 1); // none of them is gone
    EXPECT_EQ(delete_outcome("A:\\AMB\\OLD.BAK"), dos_ambiguous_name);
    EXPECT_TRUE(host_exists(d + "/old.bak"));
    EXPECT_TRUE(host_exists(d + "/OLD.BAK"));
    ReachedEntry entry;
    // ONE.BAK has a single bearer in the same directory, so it resolves, and host_name keeps the
    // host's lower-case spelling.
    EXPECT_EQ(resolve_entry("A:\\AMB\\ONE.BAK", &entry), 0);
    EXPECT_STREQ(entry.host_name, "one.bak");
    EXPECT_EQ(entry.kind, entry_file);
    // The name that counted as existing above still resolves to nothing: existence needs at least
    // one bearer, resolution exactly one. The error is read straight after, before another DOS
    // call can set it.
    EXPECT_EQ(resolve_entry("A:\\AMB\\OLD.BAK", &entry), -1);
    EXPECT_EQ(dos_errno, dos_ambiguous_name);
}

// The three answers are kept apart: 1 for a name that is there, 0 for a name missing from a
// directory that was reached, and -1 when the directory itself cannot be reached. NUL answers 1
// although no such file was made.
TEST(Resolve, EntryExists) {
    const std::string d = fresh_dir("ex");
    make_file(d + "/here.txt");
    EXPECT_EQ(dos_entry_exists("A:\\EX\\HERE.TXT"), 1);
    EXPECT_EQ(dos_entry_exists("A:\\EX\\GONE.TXT"), 0);
    // The directory kept from the last lookup is read again from its start.
    EXPECT_EQ(dos_entry_exists("A:\\EX\\HERE.TXT"), 1);
    EXPECT_EQ(dos_entry_exists("A:\\NODIR\\HERE.TXT"), -1);
    EXPECT_EQ(dos_entry_exists("B:\\HERE.TXT"), -1);
    EXPECT_EQ(dos_entry_exists("A:\\EX\\NUL"), 1);
}

// NUL is the null device whatever its extension and wherever it stands, and no host entry
// is ever reached through it: not a file whose name it would be, not a directory below.
TEST(Resolve, NulWithAnyExtensionInAnyDirectoryIsTheDevice) {
    const std::string root = test_drives().a_root;
    const std::string d = fresh_dir("dev");
    // These host entries carry names the device paths below would match, so a lookup that went to
    // the host would report a file or a directory instead of entry_device.
    make_file(root + "/nul.txt");
    make_dir(d + "/sub");
    make_file(d + "/sub/NUL.X");
    make_dir(d + "/nul.d");
    make_file(d + "/nul.d/in.txt");
    for (const char *path : {"A:\\NUL.TXT", "A:\\DEV\\SUB\\NUL.X", "a:\\dev\\sub\\nul.x",
                             "A:\\DEV\\NUL.D", "A:\\DEV\\NUL.", "A:\\DEV\\NUL"}) {
        // resolve_entry is handed the full path made from the spelling in the list, which has
        // lower case and a trailing dot in it; the other two calls take the spelling as it stands.
        char full[dos_max_path];
        ASSERT_EQ(dos_full_path_text(path, full, sizeof full), 0) << path;
        ReachedEntry entry;
        ASSERT_EQ(resolve_entry(full, &entry), 0) << path;
        EXPECT_EQ(entry.kind, entry_device) << path;
        EXPECT_EQ(dos_entry_exists(path), 1) << path;
        EXPECT_EQ(delete_outcome(path), dos_access_denied) << path;
    }
    // Not even once a listing has seen the directory under the device's name.
    FindRecord record;
    ASSERT_EQ(dos_find_first("A:\\DEV\\*.*", attr_directory, &record), 0);
    while (dos_find_next(&record) == 0) {
    }
    // As the last part of a path NUL.D is the device, but with more path behind it it is no
    // directory, so the listing fails with path not found although the host has nul.d.
    EXPECT_EQ(dos_find_first("A:\\DEV\\NUL.D\\*.*", 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_path_not_found);
    EXPECT_EQ(delete_outcome("A:\\DEV\\NUL.D\\IN.TXT"), dos_path_not_found);
    EXPECT_TRUE(host_exists(root + "/nul.txt"));
    EXPECT_TRUE(host_exists(d + "/sub/NUL.X"));
    EXPECT_TRUE(host_exists(d + "/nul.d/in.txt"));
    // A longer stem is no device.
    make_file(d + "/null.txt");
    ReachedEntry entry;
    ASSERT_EQ(resolve_entry("A:\\DEV\\NULL.TXT", &entry), 0);
    EXPECT_EQ(entry.kind, entry_file);
}

TEST(Delete, RefusalsLeaveEverythingInPlace) {
    const std::string d = fresh_dir("refuse");
    make_file(d + "/ro.txt");
    // On the host, removing a file asks for write permission on its directory, not on the file, so
    // a plain unlink could succeed here. The refusal has to come from the DOS read-only rule.
    chmod((d + "/ro.txt").c_str(), 0444);
    make_dir(d + "/sub");
    make_file(d + "/w.txt");
    // Patterns are refused outright, even W?TXT, whose question mark could stand for the dot of
    // w.txt. The last three rows tell a missing file, a missing directory and an unknown drive
    // apart.
    struct Case {
        const char *path;
        int error;
    } cases[] = {
        {"A:\\REFUSE\\RO.TXT", dos_access_denied},
        {"A:\\REFUSE\\SUB", dos_access_denied},
        {"A:\\REFUSE\\*.TXT", dos_access_denied},
        {"A:\\REFUSE\\W?TXT", dos_access_denied},
        {"A:\\REFUSE\\NUL", dos_access_denied},
        {"A:\\REFUSE\\", dos_access_denied},
        {"A:\\REFUSE\\NONE.TXT", dos_file_not_found},
        {"A:\\NONE\\W.TXT", dos_path_not_found},
        {"Q:\\W.TXT", dos_invalid_drive},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(delete_outcome(c.path), c.error) << c.path;
    }
    EXPECT_TRUE(host_exists(d + "/ro.txt"));
    EXPECT_TRUE(host_exists(d + "/sub"));
    EXPECT_TRUE(host_exists(d + "/w.txt"));
}

TEST(Delete, HiddenFileAndLinkGoTargetStays) {
    const std::string d = fresh_dir("links");
    make_file(d + "/target.txt");
    // One link has a target beside it and the other has none. Deleting by following would remove
    // target.txt in the first case and find nothing in the second.
    symlink("target.txt", (d + "/lnk").c_str());
    symlink("/nonexistent", (d + "/dangle").c_str());
    make_file(d + "/.profile");
    char alias[dos_name_room];
    // The DOS name of .profile is asked for, not written out, so the test does not depend on how
    // aliases are formed.
    host_dos_name(".profile", 8, alias);
    EXPECT_EQ(delete_outcome("A:\\LINKS\\LNK"), dos_ok);
    EXPECT_EQ(delete_outcome("A:\\LINKS\\DANGLE"), dos_ok);
    EXPECT_EQ(delete_outcome(("A:\\LINKS\\" + std::string(alias)).c_str()), dos_ok);
    EXPECT_FALSE(host_exists(d + "/lnk"));
    EXPECT_FALSE(host_exists(d + "/dangle"));
    EXPECT_FALSE(host_exists(d + "/.profile"));
    EXPECT_TRUE(host_exists(d + "/target.txt"));
}

TEST(Resolve, DirectorySwappedForALinkAfterListingIsNotFollowed) {
    const std::string d = fresh_dir("swap");
    const std::string outside = fresh_dir("outside");
    make_dir(d + "/sub");
    make_file(d + "/sub/keep.txt");
    // The same file name waits behind the link, so following it would find something to list and
    // to delete, and the test would notice.
    make_file(outside + "/keep.txt");
    FindRecord record;
    ASSERT_EQ(dos_find_first("A:\\SWAP\\*.*", attr_directory, &record), 0); // learns SUB
    while (dos_find_next(&record) == 0) {
    }
    // The listed directory lives on as old, while its former name now belongs to a link to another
    // directory. Whatever was learned about SUB must not carry the lookup through that link.
    ASSERT_EQ(rename((d + "/sub").c_str(), (d + "/old").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (d + "/sub").c_str()), 0);
    EXPECT_EQ(dos_find_first("A:\\SWAP\\SUB\\*.*", 0, &record), -1);
    EXPECT_EQ(dos_errno, dos_path_not_found);
    EXPECT_EQ(delete_outcome("A:\\SWAP\\SUB\\KEEP.TXT"), dos_path_not_found);
    EXPECT_TRUE(host_exists(outside + "/keep.txt"));
}

TEST(Resolve, RememberedDirectoryIsReachedAfterListing) {
    const std::string d = fresh_dir("memo");
    make_dir(d + "/Long Directory");
    make_file(d + "/Long Directory/f.txt");
    char alias[dos_name_room];
    // The alias comes from the host name alone (14 is its length), so it stays right for the
    // second directory made under that name below.
    host_dos_name("Long Directory", 14, alias);
    FindRecord record;
    ASSERT_EQ(dos_find_first("A:\\MEMO\\*.*", attr_directory, &record), 0);
    // The listing is run to its end so that the long-named directory has been passed, wherever the
    // host's order puts it.
    while (dos_find_next(&record) == 0) {
    }
    const std::string inner = "A:\\MEMO\\" + std::string(alias) + "\\*.*";
    ASSERT_EQ(dos_find_first(inner.c_str(), 0, &record), 0);
    EXPECT_STREQ(record.name, "F.TXT");
    EXPECT_EQ(dos_find_next(&record), -1);
    // A different directory put under the same name is not taken for the one listed.
    ASSERT_EQ(rename((d + "/Long Directory").c_str(), (d + "/gone").c_str()), 0);
    make_dir(d + "/Long Directory");
    make_file(d + "/Long Directory/g.txt");
    ASSERT_EQ(dos_find_first(inner.c_str(), 0, &record), 0);
    EXPECT_STREQ(record.name, "G.TXT");
}

} // namespace
