// The entry handed from the program to the interpreter: its directory and the file's
// identity as fixed at its offer, the name vouched alone when it was alone under its DOS
// name in a big directory that nothing came into since; taken by the interpreter only for
// that path and those DOS names, and only the file that still bears that identity goes.
#include "platform/dos.h"
#include "platform/dos_delete.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/dos_offer.h"
#include "platform/drive_fixture.h"
#include "platform/handover/handover.h"
#include "test_platform.h"

namespace {

constexpr int filler_files = 5000; // enough for a directory of more than 64 KiB

std::string big_dir() {
    return test_drives().d_root + "/big";
}

std::string small_dir() {
    return test_drives().d_root + "/small";
}

std::string text_of(const std::string &path) {
    std::string text;
    FILE *in = std::fopen(path.c_str(), "r");
    if (in != nullptr) {
        char buffer[512];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
            text.append(buffer, got);
        }
        std::fclose(in);
    }
    return text;
}

std::string number(unsigned long long value) {
    return std::to_string(value);
}

std::string inode_text(const std::string &host_path) {
    struct stat status {};
    lstat(host_path.c_str(), &status);
    return number(status.st_ino);
}

// "device|inode" of the directory of a file, as the handover gives them.
std::string dir_text(const std::string &host_path) {
    struct stat status {};
    lstat(host_path.substr(0, host_path.rfind('/')).c_str(), &status);
    return number(status.st_dev) + "|" + number(status.st_ino);
}

std::string time_text(const struct statx_timestamp &at) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%09u", static_cast<long long>(at.tv_sec), at.tv_nsec);
    return text;
}

// The file handle, as "type:hex", where the file system is one whose handles are trusted;
// "-" elsewhere.
std::string handle_text(const std::string &host_path) {
    struct statfs where {};
    statfs(host_path.c_str(), &where);
    const auto type = static_cast<unsigned long>(where.f_type);
    if (type != 0xEF53 && type != 0x58465342 && type != 0x9123683E && type != 0x01021994 &&
        type != 0xF2F52010) {
        return "-";
    }
    struct {
        unsigned int bytes;
        int type;
        unsigned char value[128];
    } handle{128, 0, {}};
    int mount_id = 0;
    const int fd = open(host_path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const long got =
        syscall(SYS_name_to_handle_at, fd, "", &handle, &mount_id, AT_EMPTY_PATH);
    close(fd);
    if (got != 0) {
        return "-";
    }
    std::string text = std::to_string(handle.type) + ":";
    for (unsigned int i = 0; i < handle.bytes; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", handle.value[i]);
        text += hex;
    }
    return text;
}

// The parts of a file's identity as the handover gives them, by the names the cases use.
struct FileFields {
    std::string device, inode, kind, handle, change, birth, size;
};

FileFields file_fields(const std::string &host_path) {
    struct statx status {};
    statx(AT_FDCWD, host_path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
          &status);
    const bool born = (status.stx_mask & STATX_BTIME) != 0;
    return {number(makedev(status.stx_dev_major, status.stx_dev_minor)),
            number(status.stx_ino),
            S_ISREG(status.stx_mode) ? "0" : S_ISLNK(status.stx_mode) ? "1" : "2",
            handle_text(host_path),
            time_text(status.stx_ctime),
            born ? time_text(status.stx_btime) : "-",
            number(status.stx_size)};
}

// "device|inode|kind|handle|status change|birth|size" of a file, as the handover gives it.
std::string identity_text(const std::string &host_path) {
    const FileFields f = file_fields(host_path);
    return f.device + "|" + f.inode + "|" + f.kind + "|" + f.handle + "|" + f.change + "|" +
           f.birth + "|" + f.size;
}

class Handover : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (host_exists(big_dir())) {
            return;
        }
        make_dir(big_dir());
        for (int i = 0; i < filler_files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/F%05d.DAT", i);
            make_file(big_dir() + name);
        }
        make_dir(small_dir());
    }
    void SetUp() override {
        // Test processes run side by side: each has files of its own.
        const std::string own = std::to_string(getpid());
        record = testing::TempDir() + "handover-" + own + ".txt";
        script = testing::TempDir() + "record-handover-" + own + ".sh";
        const std::string body = "#!/bin/sh\nprintf '%s' \"$DOSDELETE\" > '" + record + "'\n";
        const int fd = open(script.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0700);
        ASSERT_EQ(write(fd, body.data(), body.size()), static_cast<ssize_t>(body.size()));
        close(fd);
        const char *old = std::getenv("COMSPEC");
        saved_comspec = old != nullptr ? old : "";
        setenv("COMSPEC", script.c_str(), 1);
        unsetenv("DOSDELETE");
    }
    void TearDown() override {
        std::remove(record.c_str());
        std::remove(script.c_str());
        setenv("COMSPEC", saved_comspec.c_str(), 1);
        unsetenv("DOSDELETE");
    }

    // Lists dos_dir until the record holds name, offers it and runs DEL on it the way the
    // walker does: what the interpreter was handed. act runs between the listing and the
    // offer. The recording interpreter deletes nothing, so nothing counts as deleted.
    std::string handed_for(const std::string &dos_dir, const char *name, void (*act)() = nullptr) {
        FindRecord record_of_find;
        int found =
            dos_find_first((dos_dir + "\\*.*").c_str(), attr_hidden | attr_system, &record_of_find);
        while (found == 0 && std::string(record_of_find.name) != name) {
            found = dos_find_next(&record_of_find);
        }
        EXPECT_EQ(found, 0) << name;
        if (act != nullptr) {
            act();
        }
        return offered_and_handed(dos_dir + "\\" + name, &record_of_find);
    }

    // Offers the record's file and runs DEL on path; what the interpreter was handed. The
    // listing is then read to its end.
    std::string offered_and_handed(const std::string &path, FindRecord *record_of_find) {
        DosOffer offer;
        EXPECT_EQ(dos_find_offer(record_of_find, &offer), 0) << path;
        EXPECT_EQ(offer.state, offer_sound) << path;
        std::remove(record.c_str());
        EXPECT_EQ(dos_delete_offered(("DEL " + path).c_str(), path.c_str(), record_of_find, &offer),
                  deletion_ran);
        dos_offer_release(&offer);
        while (dos_find_next(record_of_find) == 0) {
        }
        return text_of(record);
    }

    std::string record, script, saved_comspec;
};

TEST_F(Handover, TheEntryListedAloneInABigDirectoryIsHandedOver) {
    const std::string file = big_dir() + "/X.BAK";
    make_file(file);
    EXPECT_EQ(handed_for("D:\\BIG", "X.BAK"),
              "D:\\BIG\\X.BAK|" + dir_text(file) + "|1|" + identity_text(file) + "|big/X.BAK");
    std::remove(file.c_str());
}

// A walk reaches the big directory by the way its parent's listing remembered, without a
// statx of it: it is watched all the same, so its entry alone under its name is vouched for.
TEST_F(Handover, ABigDirectoryReachedFromItsParentsListingIsWatchedToo) {
    const std::string file = big_dir() + "/W.BAK";
    make_file(file);
    constexpr int walk_attributes = attr_hidden | attr_system | attr_directory | find_names_only;
    FindRecord parent;
    DosIdentity big = {0, 0};
    bool seen = false;
    for (int found = dos_find_first("D:\\*.*", walk_attributes, &parent); found == 0;
         found = dos_find_next(&parent)) {
        if (std::string(parent.name) == "BIG") {
            seen = dos_find_identity(&parent, &big) == 0;
        }
    }
    ASSERT_TRUE(seen);
    FindRecord record_of_find;
    int found = dos_find_first_of("D:\\BIG\\*.*", walk_attributes, &big, &record_of_find);
    while (found == 0 && std::string(record_of_find.name) != "W.BAK") {
        found = dos_find_next(&record_of_find);
    }
    ASSERT_EQ(found, 0);
    EXPECT_EQ(offered_and_handed("D:\\BIG\\W.BAK", &record_of_find),
              "D:\\BIG\\W.BAK|" + dir_text(file) + "|1|" + identity_text(file) + "|big/W.BAK");
    std::remove(file.c_str());
}

void make_twin() {
    make_file(big_dir() + "/y.bak");
}

void make_other() {
    make_file(big_dir() + "/OTHER.TXT");
}

// The entry not vouched for as alone under its name: the interpreter looks the name up
// itself, and deletes only if it finds that file.
std::string not_alone(const std::string &dos_path, const std::string &host_file,
                      const std::string &host_path) {
    return dos_path + "|" + dir_text(host_file) + "|0|" + identity_text(host_file) + "|" +
           host_path;
}

// A name coming into the directory after the listing began may share the DOS name: the
// listing no longer says the name is unique, so only the directory is handed over.
TEST_F(Handover, OnlyTheDirectoryIsHandedOverOnceANameCameIntoIt) {
    make_file(big_dir() + "/Y.BAK");
    const std::string expected =
        not_alone("D:\\BIG\\Y.BAK", big_dir() + "/Y.BAK", "big/Y.BAK");
    EXPECT_EQ(handed_for("D:\\BIG", "Y.BAK", make_twin), expected);
    std::remove((big_dir() + "/y.bak").c_str());
    EXPECT_EQ(handed_for("D:\\BIG", "Y.BAK", make_other), expected);
    std::remove((big_dir() + "/Y.BAK").c_str());
    std::remove((big_dir() + "/OTHER.TXT").c_str());
}

TEST_F(Handover, OnlyTheDirectoryIsHandedOverForASharedNameOrASmallDirectory) {
    make_file(big_dir() + "/Z.BAK");
    make_file(big_dir() + "/z.bak");
    EXPECT_EQ(handed_for("D:\\BIG", "Z.BAK"),
              not_alone("D:\\BIG\\Z.BAK", big_dir() + "/Z.BAK", "big/Z.BAK"));
    std::remove((big_dir() + "/Z.BAK").c_str());
    std::remove((big_dir() + "/z.bak").c_str());
    make_file(small_dir() + "/S.BAK");
    EXPECT_EQ(handed_for("D:\\SMALL", "S.BAK"),
              not_alone("D:\\SMALL\\S.BAK", small_dir() + "/S.BAK", "small/S.BAK"));
}

// Given the directory alone, the interpreter lists it: a shared name is refused, a name
// alone is deleted.
TEST_F(Handover, ADirectoryHandedOverIsListedForTheName) {
    const std::string dir = small_dir() + "/alone";
    make_dir(dir);
    make_file(dir + "/TWIN.BAK");
    make_file(dir + "/twin.bak");
    make_file(dir + "/ONE.BAK");
    setenv(
        "DOSDELETE",
        not_alone("D:\\SMALL\\ALONE\\TWIN.BAK", dir + "/TWIN.BAK", "small/alone/TWIN.BAK").c_str(),
        1);
    EXPECT_EQ(delete_outcome("D:\\SMALL\\ALONE\\TWIN.BAK"), dos_ambiguous_name);
    EXPECT_TRUE(host_exists(dir + "/TWIN.BAK"));
    EXPECT_TRUE(host_exists(dir + "/twin.bak"));
    setenv("DOSDELETE",
           not_alone("D:\\SMALL\\ALONE\\ONE.BAK", dir + "/ONE.BAK", "small/alone/ONE.BAK").c_str(),
           1);
    EXPECT_EQ(delete_outcome("D:\\SMALL\\ALONE\\ONE.BAK"), dos_ok);
    EXPECT_FALSE(host_exists(dir + "/ONE.BAK"));
}

// A handover in the program's own environment is not the program's word: never passed on.
TEST_F(Handover, TheProgramsOwnVariableNeverReachesTheChild) {
    setenv("DOSDELETE", "D:\\SMALL\\S.BAK|1|2|1|3|4|0|-|1.000000000|-|1|small/S.BAK", 1);
    std::remove(record.c_str());
    ASSERT_EQ(dos_run_command_quietly("DEL D:\\SMALL\\S.BAK"), 0);
    EXPECT_EQ(text_of(record), "");
}

// The watch the program hands an interpreter with a name vouched alone: quiet, absent, or
// holding a name that came into the directory since.
enum HandedWatch { watch_quiet, watch_absent, watch_name_came_in };

// Makes a watch of dir where the interpreter's side looks for one, for the life of the
// object, as the program hands it to the child.
class HandedWatchOf {
  public:
    HandedWatchOf(HandedWatch kind, const std::string &dir)
        : watch(kind == watch_absent ? -1 : inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (kind == watch_absent) {
            test_platform_set_handed_watch_fd(1000); // no descriptor there
            return;
        }
        EXPECT_GE(watch, 0);
        EXPECT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO), 0);
        test_platform_set_handed_watch_fd(watch);
        if (kind == watch_name_came_in) {
            make_file(dir + "/CAME.IN");
        }
    }
    ~HandedWatchOf() {
        test_platform_set_handed_watch_fd(handover_watch_fd);
        if (watch >= 0) {
            close(watch);
        }
    }
    HandedWatchOf(const HandedWatchOf &) = delete;
    HandedWatchOf &operator=(const HandedWatchOf &) = delete;

  private:
    int watch;
};

// The interpreter's side, through DEL itself. Two entries bear MINE.BAK, so resolution by
// listing refuses the name: the file goes only when the handover was taken.
struct TakeCase {
    const char *label;
    const char *handover; // with {dev|ino} standing for MINE.BAK's identity
    bool taken;
    int refusal = dos_ambiguous_name; // when not taken: resolution's, or the handover's own
    HandedWatch watch = watch_quiet;
};

// {dir} stands for the directory's device and inode, {file} for MINE.BAK's identity, and
// {device}, {inode}, {kind}, {handle}, {change}, {birth} and {size} for its parts.
const TakeCase take_cases[] = {
    {"its own path names and identity",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{file}|small/take/MINE.BAK", true},
    {"another path", "D:\\SMALL\\TAKE\\OTHER.BAK|{dir}|1|{file}|small/take/MINE.BAK", false},
    {"another inode",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{device}|1{inode}|{kind}|{handle}|{change}|{birth}|"
     "{size}|small/take/MINE.BAK",
     false},
    // An overlay's other layer may hold a file of the same inode number on its device.
    {"another device",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|1{device}|{inode}|{kind}|{handle}|{change}|{birth}|"
     "{size}|small/take/MINE.BAK",
     false},
    // Not the directory listed: nothing in the one the path now leads to is deleted.
    {"another directory", "D:\\SMALL\\TAKE\\MINE.BAK|1{dir}|1|{file}|small/take/MINE.BAK",
     false, dos_path_not_found},
    {"another kind",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{device}|{inode}|1|{handle}|{change}|{birth}|{size}|"
     "small/take/MINE.BAK",
     false},
    // A file made anew under a freed inode number bears another handle.
    {"another handle",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{device}|{inode}|{kind}|{other handle}|{change}|"
     "{birth}|{size}|small/take/MINE.BAK",
     false},
    // Where no handle is trusted, the stamps and the size must be the ones offered.
    {"no handle and the same stamps",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{device}|{inode}|{kind}|-|{change}|{birth}|{size}|"
     "small/take/MINE.BAK",
     true},
    {"no handle and another status change",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{device}|{inode}|{kind}|-|1{change}|{birth}|{size}|"
     "small/take/MINE.BAK",
     false},
    {"no handle and another birth",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{device}|{inode}|{kind}|-|{change}|1.000000000|{size}|"
     "small/take/MINE.BAK",
     false},
    {"no handle and another size",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{device}|{inode}|{kind}|-|{change}|{birth}|9{size}|"
     "small/take/MINE.BAK",
     false},
    // Vouched alone, but the watch that would show a name come in since is not there, or
    // holds one: the interpreter lists the directory and finds the twin.
    {"vouched alone without the watch",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{file}|small/take/MINE.BAK", false, dos_ambiguous_name,
     watch_absent},
    {"vouched alone with a name come in since",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{file}|small/take/MINE.BAK", false, dos_ambiguous_name,
     watch_name_came_in},
    {"not vouched as alone", "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|0|{file}|small/take/MINE.BAK",
     false},
    // A handover for the path that is not the program's is refused, never taken for no
    // handover at all: the name would then be resolved, and what bears it deleted.
    {"a name of another DOS name",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{file}|small/take/OTHER.BAK", false,
     dos_file_not_found},
    {"a directory of another DOS name",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{file}|small/link/../take/MINE.BAK", false,
     dos_file_not_found},
    {"a path out of the drive", "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{file}|../d/small/take/MINE.BAK",
     false, dos_file_not_found},
    {"no word on being alone", "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|2|{file}|small/take/MINE.BAK",
     false, dos_file_not_found},
    {"no handle field",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dir}|1|{device}|{inode}|{kind}|{change}|{birth}|{size}|"
     "small/take/MINE.BAK",
     false, dos_file_not_found},
    {"no numbers", "D:\\SMALL\\TAKE\\MINE.BAK|x|y|z|small/take/MINE.BAK", false,
     dos_file_not_found},
    {"the path alone", "D:\\SMALL\\TAKE\\MINE.BAK", false, dos_file_not_found},
};

void replace_all(std::string &text, const std::string &from, const std::string &to) {
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) {
        text.replace(at, from.size(), to);
    }
}

class HandoverTaken : public Handover, public testing::WithParamInterface<TakeCase> {};

// A handle with its last byte changed, or one made up where none is trusted.
std::string other_handle(const std::string &handle) {
    if (handle == "-") {
        return "1:00";
    }
    std::string other = handle;
    other.back() = other.back() == '0' ? '1' : '0';
    return other;
}

TEST_P(HandoverTaken, OnlyForThatPathThatNameAndThatFile) {
    const TakeCase &c = GetParam();
    const std::string dir = small_dir() + "/take";
    mkdir(dir.c_str(), 0755);
    make_file(dir + "/MINE.BAK");
    make_file(dir + "/mine.bak");
    make_file(dir + "/OTHER.BAK");
    const std::string mine = dir + "/MINE.BAK";
    const FileFields f = file_fields(mine);
    std::string text = c.handover;
    replace_all(text, "{dir}", dir_text(mine));
    replace_all(text, "{file}", identity_text(mine));
    replace_all(text, "{device}", f.device);
    replace_all(text, "{inode}", f.inode);
    replace_all(text, "{kind}", f.kind);
    replace_all(text, "{other handle}", other_handle(f.handle));
    replace_all(text, "{handle}", f.handle);
    replace_all(text, "{change}", f.change);
    replace_all(text, "{birth}", f.birth);
    replace_all(text, "{size}", f.size);
    setenv("DOSDELETE", text.c_str(), 1);
    {
        const HandedWatchOf watch(c.watch, dir);
        EXPECT_EQ(delete_outcome("D:\\SMALL\\TAKE\\MINE.BAK"), c.taken ? dos_ok : c.refusal);
    }
    EXPECT_EQ(host_exists(dir + "/MINE.BAK"), !c.taken);
    EXPECT_TRUE(host_exists(dir + "/mine.bak"));
    EXPECT_TRUE(host_exists(dir + "/OTHER.BAK"));
    for (const char *name : {"/MINE.BAK", "/mine.bak", "/OTHER.BAK", "/CAME.IN"}) {
        std::remove((dir + name).c_str());
    }
}

// What the interpreter reaches through a handover is the entry in its directory: the
// directory's own host path below the root, as resolution gives it, not the entry's.
TEST_F(Handover, TheEntryHandedOverStandsInItsDirectorysHostPath) {
    const std::string dir = small_dir() + "/take";
    mkdir(dir.c_str(), 0755);
    make_file(dir + "/MINE.BAK");
    setenv("DOSDELETE",
           not_alone("D:\\SMALL\\TAKE\\MINE.BAK", dir + "/MINE.BAK", "small/take/MINE.BAK").c_str(),
           1);
    ReachedEntry entry;
    ASSERT_EQ(handover_entry("D:\\SMALL\\TAKE\\MINE.BAK", &entry), 1);
    EXPECT_STREQ(entry.parent.host_path, "small/take");
    EXPECT_STREQ(entry.host_name, "MINE.BAK");
    EXPECT_EQ(entry.parent.at_root, 0);
    std::remove((dir + "/MINE.BAK").c_str());
}

INSTANTIATE_TEST_SUITE_P(Table, HandoverTaken, testing::ValuesIn(take_cases),
                         [](const testing::TestParamInfo<TakeCase> &row) {
                             std::string label = row.param.label;
                             for (char &c : label) {
                                 c = c == ' ' ? '_' : c;
                             }
                             return label;
                         });

// The name now a link to another file: the link is not the entry listed, so it is not
// deleted, and the file it points at stays.
TEST_F(Handover, ANameSwappedForALinkIsRefusedAndBothKept) {
    const std::string dir = small_dir() + "/link";
    make_dir(dir);
    make_file(dir + "/TARGET.TXT", "keep");
    make_file(dir + "/L.BAK");
    const std::string listed = identity_text(dir + "/L.BAK");
    const std::string listed_dir = dir_text(dir + "/L.BAK");
    std::remove((dir + "/L.BAK").c_str());
    ASSERT_EQ(symlink((dir + "/TARGET.TXT").c_str(), (dir + "/L.BAK").c_str()), 0);
    for (const char *alone : {"|1|", "|0|"}) {
        setenv("DOSDELETE",
               ("D:\\SMALL\\LINK\\L.BAK|" + listed_dir + alone + listed + "|small/link/L.BAK")
                   .c_str(),
               1);
        EXPECT_EQ(delete_outcome("D:\\SMALL\\LINK\\L.BAK"), dos_file_not_found) << alone;
        EXPECT_TRUE(host_exists(dir + "/L.BAK")) << alone;
        EXPECT_EQ(text_of(dir + "/TARGET.TXT"), "keep");
    }
}

// A hand-over for MINE.BAK, vouched alone under a quiet watch, whose host path names
// OTHR.BAK, a name of as many letters but not the same, with OTHR.BAK's very identity: the
// host name does not bear the path's DOS name, so nothing is deleted, though the file it
// names is the one it describes.
TEST_F(Handover, AHostNameOfAnotherDosNameOfTheSameLengthIsRefused) {
    const std::string dir = small_dir() + "/same";
    make_dir(dir);
    make_file(dir + "/MINE.BAK");
    make_file(dir + "/OTHR.BAK");
    setenv("DOSDELETE",
           ("D:\\SMALL\\SAME\\MINE.BAK|" + dir_text(dir + "/OTHR.BAK") + "|1|" +
            identity_text(dir + "/OTHR.BAK") + "|small/same/OTHR.BAK")
               .c_str(),
           1);
    {
        const HandedWatchOf watch(watch_quiet, dir);
        EXPECT_EQ(delete_outcome("D:\\SMALL\\SAME\\MINE.BAK"), dos_file_not_found);
    }
    EXPECT_TRUE(host_exists(dir + "/OTHR.BAK"));
    EXPECT_TRUE(host_exists(dir + "/MINE.BAK"));
}

// Renamed away since the listing: the handover's name is gone, the renamed file stays.
TEST_F(Handover, ANameRenamedAwayIsNotFoundAndTheFileKept) {
    const std::string dir = small_dir() + "/moved";
    make_dir(dir);
    make_file(dir + "/M.BAK");
    const std::string listed = dir_text(dir + "/M.BAK") + "|1|" + identity_text(dir + "/M.BAK");
    ASSERT_EQ(std::rename((dir + "/M.BAK").c_str(), (dir + "/N.TXT").c_str()), 0);
    setenv("DOSDELETE", ("D:\\SMALL\\MOVED\\M.BAK|" + listed + "|small/moved/M.BAK").c_str(), 1);
    EXPECT_EQ(delete_outcome("D:\\SMALL\\MOVED\\M.BAK"), dos_file_not_found);
    EXPECT_TRUE(host_exists(dir + "/N.TXT"));
}

// Deleted and made again under its name after its offer, the new file is refused even
// where it bears the inode number handed over (most often it does here), vouched for as
// alone or not; the file offered itself is taken.
TEST_F(Handover, AFileMadeAnewSinceItsOfferIsRefusedThoughItBearsItsInodeNumber) {
    const std::string dir = small_dir() + "/anew";
    make_dir(dir);
    make_file(dir + "/OLD.BAK");
    make_file(dir + "/NEW.BAK");
    const std::string new_file = dir + "/NEW.BAK";
    for (const char *alone : {"|1|", "|0|"}) {
        const std::string offered = identity_text(new_file);
        const std::string inode = inode_text(new_file);
        std::remove(new_file.c_str());
        make_file(new_file, "made since");
        std::printf("made anew, inode number reused: %d\n", inode == inode_text(new_file));
        setenv("DOSDELETE",
               ("D:\\SMALL\\ANEW\\NEW.BAK|" + dir_text(new_file) + alone + offered +
                "|small/anew/NEW.BAK")
                   .c_str(),
               1);
        EXPECT_EQ(delete_outcome("D:\\SMALL\\ANEW\\NEW.BAK"), dos_file_not_found) << alone;
        EXPECT_EQ(text_of(new_file), "made since") << alone;
    }
    setenv("DOSDELETE", not_alone("D:\\SMALL\\ANEW\\OLD.BAK", dir + "/OLD.BAK",
                                  "small/anew/OLD.BAK")
                            .c_str(),
           1);
    EXPECT_EQ(delete_outcome("D:\\SMALL\\ANEW\\OLD.BAK"), dos_ok);
    EXPECT_FALSE(host_exists(dir + "/OLD.BAK"));
}

// A file put in the offered one's place between the offer and its DEL: after a wait the
// program looks again and runs nothing; at once (no prompt between) the DEL runs, handed
// the offered file's identity, not the new one's, and the interpreter refuses it.
TEST_F(Handover, AFileReplacedAfterItsOfferIsNeverTheOneHandedOverOrDeleted) {
    const std::string dir = small_dir() + "/swap";
    make_dir(dir);
    const std::string file = dir + "/S.BAK";
    for (const DosOfferWait wait : {offer_waited, offer_at_once}) {
        make_file(file, "offered");
        FindRecord record_of_find;
        ASSERT_EQ(dos_find_first("D:\\SMALL\\SWAP\\S.BAK", attr_hidden | attr_system,
                                 &record_of_find),
                  0);
        DosOffer offer;
        ASSERT_EQ(dos_find_offer(&record_of_find, &offer), 0);
        offer.wait = wait;
        const std::string offered = identity_text(file);
        make_file(dir + "/NEW.TMP", "put in its place");
        ASSERT_EQ(rename((dir + "/NEW.TMP").c_str(), file.c_str()), 0);
        std::remove(record.c_str());
        const DosDeletion outcome =
            dos_delete_offered("DEL D:\\SMALL\\SWAP\\S.BAK", "D:\\SMALL\\SWAP\\S.BAK",
                               &record_of_find, &offer);
        dos_offer_release(&offer);
        while (dos_find_next(&record_of_find) == 0) {
        }
        if (wait == offer_waited) {
            EXPECT_EQ(outcome, deletion_changed);
            EXPECT_FALSE(host_exists(record));
            continue;
        }
        ASSERT_TRUE(host_exists(record)) << outcome;
        const std::string handed = text_of(record);
        EXPECT_NE(handed.find("|" + offered + "|"), std::string::npos) << handed;
        EXPECT_EQ(handed.find(identity_text(file)), std::string::npos) << handed;
        setenv("DOSDELETE", handed.c_str(), 1);
        EXPECT_EQ(delete_outcome("D:\\SMALL\\SWAP\\S.BAK"), dos_file_not_found);
        EXPECT_EQ(text_of(file), "put in its place");
        std::remove(file.c_str());
    }
}

} // namespace
