// The entry handed from the program to the interpreter: its directory for the entry a
// listing still open reported, and its inode too when it was alone under its DOS name in a
// big directory that nothing came into since; taken by the interpreter only for that path,
// those DOS names and those inodes, else it resolves by listing as ever.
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
#include <unistd.h>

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

std::string inode_text(const std::string &host_path) {
    struct stat status {};
    lstat(host_path.c_str(), &status);
    return std::to_string(static_cast<unsigned long long>(status.st_ino));
}

// "device|inode|directory's inode" of a file on drive D:, as the handover gives them.
std::string identity_text(const std::string &host_path) {
    struct stat status {};
    lstat(host_path.c_str(), &status);
    return std::to_string(static_cast<unsigned long long>(status.st_dev)) + "|" +
           inode_text(host_path) + "|" + inode_text(host_path.substr(0, host_path.rfind('/')));
}

// A time as the handover gives a listing's start.
std::string time_text(const timespec &at) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%09ld", static_cast<long long>(at.tv_sec), at.tv_nsec);
    return text;
}

timespec real_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Waits until the coarse clock that file systems stamp files from has passed `at`, so that
// a file made next is stamped later than it.
void wait_for_stamps_past(const timespec &at) {
    for (timespec coarse = at;
         coarse.tv_sec < at.tv_sec || (coarse.tv_sec == at.tv_sec && coarse.tv_nsec <= at.tv_nsec);
         usleep(1000)) {
        clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    }
}

bool not_after(const timespec &a, const timespec &b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

// The handover with its listing start (the seventh field) checked to lie between before
// and after, and put as "{listed}".
std::string with_listing_start_marked(const std::string &text, const timespec &before,
                                      const timespec &after) {
    std::size_t start = 0;
    for (int field = 0; field < 6 && start != std::string::npos; ++field) {
        start = text.find('|', start == 0 ? 0 : start + 1);
    }
    const std::size_t end = start == std::string::npos ? start : text.find('|', start + 1);
    if (end == std::string::npos) {
        ADD_FAILURE() << "no listing start in " << text;
        return text;
    }
    long long seconds = 0;
    long nanoseconds = 0;
    const std::string listed = text.substr(start + 1, end - start - 1);
    EXPECT_EQ(std::sscanf(listed.c_str(), "%lld.%9ld", &seconds, &nanoseconds), 2) << listed;
    const timespec at = {static_cast<time_t>(seconds), nanoseconds};
    EXPECT_TRUE(not_after(before, at) && not_after(at, after)) << listed;
    EXPECT_EQ(time_text(at), listed);
    return text.substr(0, start + 1) + "{listed}" + text.substr(end);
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

    // Lists dos_dir until the record holds name, then runs DEL on it the way the walker
    // does; what the interpreter was handed, its listing start checked and marked
    // "{listed}". act runs between the listing and the DEL.
    std::string handed_for(const std::string &dos_dir, const char *name, void (*act)() = nullptr) {
        FindRecord record_of_find;
        const timespec before = real_now();
        int found =
            dos_find_first((dos_dir + "\\*.*").c_str(), attr_hidden | attr_system, &record_of_find);
        const timespec after = real_now();
        while (found == 0 && std::string(record_of_find.name) != name) {
            found = dos_find_next(&record_of_find);
        }
        EXPECT_EQ(found, 0) << name;
        if (act != nullptr) {
            act();
        }
        const std::string path = dos_dir + "\\" + name;
        std::remove(record.c_str());
        EXPECT_EQ(dos_run_delete_quietly(("DEL " + path).c_str(), path.c_str()), 0);
        while (found == 0) {
            found = dos_find_next(&record_of_find);
        }
        return with_listing_start_marked(text_of(record), before, after);
    }

    std::string record, script, saved_comspec;
};

TEST_F(Handover, TheEntryListedAloneInABigDirectoryIsHandedOver) {
    make_file(big_dir() + "/X.BAK");
    EXPECT_EQ(handed_for("D:\\BIG", "X.BAK"),
              "D:\\BIG\\X.BAK|" + identity_text(big_dir() + "/X.BAK") + "|1|0|{listed}|big/X.BAK");
    std::remove((big_dir() + "/X.BAK").c_str());
}

// A walk reaches the big directory by the way its parent's listing remembered, without a
// statx of it: it is watched all the same, so its entry alone under its name is vouched for.
TEST_F(Handover, ABigDirectoryReachedFromItsParentsListingIsWatchedToo) {
    make_file(big_dir() + "/W.BAK");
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
    const timespec before = real_now();
    int found = dos_find_first_of("D:\\BIG\\*.*", walk_attributes, &big, &record_of_find);
    const timespec after = real_now();
    while (found == 0 && std::string(record_of_find.name) != "W.BAK") {
        found = dos_find_next(&record_of_find);
    }
    ASSERT_EQ(found, 0);
    std::remove(record.c_str());
    EXPECT_EQ(dos_run_delete_quietly("DEL D:\\BIG\\W.BAK", "D:\\BIG\\W.BAK"), 0);
    while (found == 0) {
        found = dos_find_next(&record_of_find);
    }
    EXPECT_EQ(with_listing_start_marked(text_of(record), before, after),
              "D:\\BIG\\W.BAK|" + identity_text(big_dir() + "/W.BAK") + "|1|0|{listed}|big/W.BAK");
    std::remove((big_dir() + "/W.BAK").c_str());
}

void make_twin() {
    make_file(big_dir() + "/y.bak");
}

void make_other() {
    make_file(big_dir() + "/OTHER.TXT");
}

// The entry not vouched for as alone under its name: the interpreter looks the name up
// itself, and deletes only if it finds that entry. Listed now unless told when.
std::string not_alone(const std::string &dos_path, const std::string &host_file,
                      const std::string &host_path, const std::string &listed = "") {
    return dos_path + "|" + identity_text(host_file) + "|0|0|" +
           (listed.empty() ? time_text(real_now()) : listed) + "|" + host_path;
}

// A name coming into the directory after the listing began may share the DOS name: the
// listing no longer says the name is unique, so only the directory is handed over.
TEST_F(Handover, OnlyTheDirectoryIsHandedOverOnceANameCameIntoIt) {
    make_file(big_dir() + "/Y.BAK");
    const std::string expected =
        not_alone("D:\\BIG\\Y.BAK", big_dir() + "/Y.BAK", "big/Y.BAK", "{listed}");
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
              not_alone("D:\\BIG\\Z.BAK", big_dir() + "/Z.BAK", "big/Z.BAK", "{listed}"));
    std::remove((big_dir() + "/Z.BAK").c_str());
    std::remove((big_dir() + "/z.bak").c_str());
    make_file(small_dir() + "/S.BAK");
    EXPECT_EQ(handed_for("D:\\SMALL", "S.BAK"),
              not_alone("D:\\SMALL\\S.BAK", small_dir() + "/S.BAK", "small/S.BAK", "{listed}"));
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
    setenv("DOSDELETE", "D:\\SMALL\\S.BAK|1|2|3|1|0|small/S.BAK", 1);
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

// {ids} stands for MINE.BAK's device, inode and directory's inode, {now} for a listing
// begun after it was made, {before} for one begun before.
const TakeCase take_cases[] = {
    {"its own path names and inodes",
     "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|0|{now}|small/take/MINE.BAK", true},
    {"another path", "D:\\SMALL\\TAKE\\OTHER.BAK|{ids}|1|0|{now}|small/take/MINE.BAK", false},
    {"another inode", "D:\\SMALL\\TAKE\\MINE.BAK|{dev}|1{ino}|{dir}|1|0|{now}|small/take/MINE.BAK",
     false},
    // Not the directory listed: nothing in the one the path now leads to is deleted.
    {"another directory",
     "D:\\SMALL\\TAKE\\MINE.BAK|{dev}|{ino}|1{dir}|1|0|{now}|small/take/MINE.BAK", false,
     dos_path_not_found},
    {"another kind", "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|1|{now}|small/take/MINE.BAK", false},
    // Vouched alone, but the watch that would show a name come in since is not there, or
    // holds one: the interpreter lists the directory and finds the twin.
    {"vouched alone without the watch",
     "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|0|{now}|small/take/MINE.BAK", false,
     dos_ambiguous_name, watch_absent},
    {"vouched alone with a name come in since",
     "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|0|{now}|small/take/MINE.BAK", false,
     dos_ambiguous_name, watch_name_came_in},
    {"not vouched as alone", "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|0|0|{now}|small/take/MINE.BAK",
     false},
    // Made after the listing began: another file that was given the inode number listed.
    {"a listing begun before it was made",
     "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|0|{before}|small/take/MINE.BAK", false},
    // A handover for the path that is not the program's is refused, never taken for no
    // handover at all: the name would then be resolved, and what bears it deleted.
    {"a name of another DOS name", "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|0|{now}|small/take/OTHER.BAK",
     false, dos_file_not_found},
    {"a directory of another DOS name",
     "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|0|{now}|small/link/../take/MINE.BAK", false,
     dos_file_not_found},
    {"a path out of the drive",
     "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|0|{now}|../d/small/take/MINE.BAK", false,
     dos_file_not_found},
    {"no word on being alone", "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|2|0|{now}|small/take/MINE.BAK",
     false, dos_file_not_found},
    {"no listing start", "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|1|0|small/take/MINE.BAK", false,
     dos_file_not_found},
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

TEST_P(HandoverTaken, OnlyForThatPathThatNameAndThatInode) {
    const TakeCase &c = GetParam();
    const std::string dir = small_dir() + "/take";
    mkdir(dir.c_str(), 0755);
    const timespec before = real_now();
    wait_for_stamps_past(before);
    make_file(dir + "/MINE.BAK");
    make_file(dir + "/mine.bak");
    make_file(dir + "/OTHER.BAK");
    std::string text = c.handover;
    struct stat status {};
    lstat((dir + "/MINE.BAK").c_str(), &status);
    replace_all(text, "{ids}", identity_text(dir + "/MINE.BAK"));
    replace_all(text, "{dev}", std::to_string(static_cast<unsigned long long>(status.st_dev)));
    replace_all(text, "{ino}", inode_text(dir + "/MINE.BAK"));
    replace_all(text, "{dir}", inode_text(dir));
    replace_all(text, "{now}", time_text(real_now()));
    replace_all(text, "{before}", time_text(before));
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
    const timespec before = real_now();
    wait_for_stamps_past(before);
    make_file(dir + "/MINE.BAK");
    std::string text = "D:\\SMALL\\TAKE\\MINE.BAK|{ids}|0|0|{now}|small/take/MINE.BAK";
    replace_all(text, "{ids}", identity_text(dir + "/MINE.BAK"));
    replace_all(text, "{now}", time_text(real_now()));
    setenv("DOSDELETE", text.c_str(), 1);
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
    std::remove((dir + "/L.BAK").c_str());
    ASSERT_EQ(symlink((dir + "/TARGET.TXT").c_str(), (dir + "/L.BAK").c_str()), 0);
    for (const char *alone : {"|1|0|", "|0|0|"}) {
        setenv("DOSDELETE",
               ("D:\\SMALL\\LINK\\L.BAK|" + listed + alone + time_text(real_now()) +
                "|small/link/L.BAK")
                   .c_str(),
               1);
        EXPECT_EQ(delete_outcome("D:\\SMALL\\LINK\\L.BAK"), dos_file_not_found) << alone;
        EXPECT_TRUE(host_exists(dir + "/L.BAK")) << alone;
        EXPECT_EQ(text_of(dir + "/TARGET.TXT"), "keep");
    }
}

// Renamed away since the listing: the handover's name is gone, the renamed file stays.
TEST_F(Handover, ANameRenamedAwayIsNotFoundAndTheFileKept) {
    const std::string dir = small_dir() + "/moved";
    make_dir(dir);
    make_file(dir + "/M.BAK");
    const std::string listed = identity_text(dir + "/M.BAK");
    ASSERT_EQ(std::rename((dir + "/M.BAK").c_str(), (dir + "/N.TXT").c_str()), 0);
    setenv("DOSDELETE",
           ("D:\\SMALL\\MOVED\\M.BAK|" + listed + "|1|0|" + time_text(real_now()) +
            "|small/moved/M.BAK")
               .c_str(),
           1);
    EXPECT_EQ(delete_outcome("D:\\SMALL\\MOVED\\M.BAK"), dos_file_not_found);
    EXPECT_TRUE(host_exists(dir + "/N.TXT"));
}

// Deleted and made again under its name after the listing began, the new file is refused
// even where it bears the inode number handed over (here it does, whatever number the
// file system gave it), vouched for as alone or not; a file made before is taken.
TEST_F(Handover, AFileMadeAnewSinceTheListingBeganIsRefusedThoughItBearsTheInodeListed) {
    const std::string dir = small_dir() + "/anew";
    make_dir(dir);
    make_file(dir + "/OLD.BAK");
    make_file(dir + "/NEW.BAK");
    for (const char *alone : {"|1|0|", "|0|0|"}) {
        const timespec listed = real_now();
        wait_for_stamps_past(listed);
        std::remove((dir + "/NEW.BAK").c_str());
        make_file(dir + "/NEW.BAK", "made since");
        setenv("DOSDELETE",
               ("D:\\SMALL\\ANEW\\NEW.BAK|" + identity_text(dir + "/NEW.BAK") + alone +
                time_text(listed) + "|small/anew/NEW.BAK")
                   .c_str(),
               1);
        EXPECT_EQ(delete_outcome("D:\\SMALL\\ANEW\\NEW.BAK"), dos_file_not_found) << alone;
        EXPECT_EQ(text_of(dir + "/NEW.BAK"), "made since") << alone;
    }
    setenv("DOSDELETE",
           ("D:\\SMALL\\ANEW\\OLD.BAK|" + identity_text(dir + "/OLD.BAK") + "|1|0|" +
            time_text(real_now()) + "|small/anew/OLD.BAK")
               .c_str(),
           1);
    EXPECT_EQ(delete_outcome("D:\\SMALL\\ANEW\\OLD.BAK"), dos_ok);
    EXPECT_FALSE(host_exists(dir + "/OLD.BAK"));
}

} // namespace
