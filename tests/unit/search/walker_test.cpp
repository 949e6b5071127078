// The walk without prompting: the order of deletions, the counters, the defaults of drive
// and directory, and each refusal: a deletion that failed, a path DOS would cut, a current
// directory DOS cannot report, no memory.
#include "search/walker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run/run_state.h"
#include "search_drive.h"
#include "stdout_capture.h"

namespace {

using Commands = std::vector<std::string>;

struct Totals {
    unsigned deleted, bypassed, searched;
    bool operator==(const Totals &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Totals &t) {
    return out << "{" << t.deleted << ", " << t.bypassed << ", " << t.searched << "}";
}

Totals totals() {
    return {run_totals.files_deleted, run_totals.files_bypassed, run_totals.subdirs_searched};
}

class Walker : public SearchTest {
  protected:
    std::string walk(const std::string &mask) {
        return capture_stdout([&] { search_and_delete(mask.c_str()); });
    }
    void make_files(const std::vector<std::string> &names) {
        for (const std::string &name : names) {
            make_host_file(host_dir + "/" + name);
        }
    }
    std::string del(const std::string &rest) const { return "DEL " + dos_dir + rest; }
};

TEST_F(Walker, OwnFilesFirstThenEachSubdirectoryInListingOrder) {
    make_files({"A.COM", "B.COM", "X/C.COM", "Y/D.COM", "NOTE.TXT"});
    EXPECT_EQ(walk(dos_dir + "*.COM"), "");
    EXPECT_EQ(test_platform_commands(),
              (Commands{del("A.COM"), del("B.COM"), del("X\\C.COM"), del("Y\\D.COM")}));
    EXPECT_EQ(totals(), (Totals{4, 1, 2}));
    EXPECT_TRUE(host_exists(host_dir + "/NOTE.TXT"));
    EXPECT_FALSE(host_exists(host_dir + "/X/C.COM"));
}

TEST_F(Walker, ASubtreeIsFinishedBeforeTheNextSubdirectory) {
    make_files({"P/Q/R.COM", "P/S.COM", "Z.COM", "T/U.COM"});
    walk(dos_dir + "*.COM");
    EXPECT_EQ(test_platform_commands(),
              (Commands{del("Z.COM"), del("P\\S.COM"), del("P\\Q\\R.COM"), del("T\\U.COM")}));
    EXPECT_EQ(totals(), (Totals{4, 0, 3}));
}

TEST_F(Walker, LowerCaseMaskIsSearchedInUpperCase) {
    make_files({"KEEP.TXT", "SUB/GO.COM"});
    std::string mask = dos_dir + "*.com";
    for (char &c : mask) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    walk(mask);
    EXPECT_EQ(test_platform_commands(), Commands{del("SUB\\GO.COM")});
    EXPECT_EQ(totals(), (Totals{1, 1, 1}));
}

TEST_F(Walker, ADirectoryIsNeverOfferedWhateverItsName) {
    make_files({"X.TXT/IN.TXT", "Y.TXT"});
    walk(dos_dir + "*.TXT");
    EXPECT_EQ(test_platform_commands(), (Commands{del("Y.TXT"), del("X.TXT\\IN.TXT")}));
    EXPECT_EQ(totals(), (Totals{2, 0, 1}));
}

TEST_F(Walker, AnEmptyPatternPassesEveryFileAndSearchesEverySubdirectory) {
    make_files({"A.TXT", "S/B.TXT", "S/T/C.TXT"});
    EXPECT_EQ(walk(dos_dir), "");
    EXPECT_TRUE(test_platform_commands().empty());
    EXPECT_EQ(totals(), (Totals{0, 3, 2}));
}

// Mend: the cut name would often be another file's; the mask is refused as typed.
TEST_F(Walker, ANameOrExtensionTooLongIsNotSearched) {
    make_files({"A1.TXT", "B2", "LONGNAME.TXT", "X.BAK", "S/X.BAK"});
    for (const std::string &mask : {dos_dir + "[A-C][0-9]*.*", dos_dir + "LONGNAME1.TXT",
                                    dos_dir + "*.BAKK", dos_dir + "x.bak2"}) {
        EXPECT_EQ(walk(mask), "\nName too long, not searched: " + mask);
    }
    EXPECT_TRUE(test_platform_commands().empty());
    EXPECT_EQ(totals(), (Totals{0, 0, 0}));
    EXPECT_TRUE(host_exists(host_dir + "/LONGNAME.TXT"));
}

// Mend: a mask's directory that does not exist is told and fails the run; an empty one is
// simply listed.
TEST_F(Walker, MissingDirectoryIsToldAndFindsNothing) {
    const std::string mask = dos_dir + "NONE\\*.*";
    EXPECT_EQ(walk(mask), "\nPath not found, not searched: " + mask);
    EXPECT_EQ(totals(), (Totals{0, 0, 0}));
    EXPECT_EQ(run_exit_status(), run_status_failed);
}

TEST_F(Walker, AnEmptyDirectoryIsNoFailure) {
    make_host_dir(host_dir + "/EMPTY");
    EXPECT_EQ(walk(dos_dir + "EMPTY\\*.*"), "");
    EXPECT_EQ(walk(dos_dir + "*.*"), "");
    EXPECT_EQ(totals(), (Totals{0, 0, 1}));
}

// Mend: a file the interpreter leaves is told and passed over, not counted as deleted.
void interpreter_keeps_only_keep(const char *command_line) {
    if (path_of_command(command_line).find("KEEP") == std::string::npos) {
        interpreter_deletes(command_line);
    }
}

TEST_F(Walker, AFileLeftInPlaceIsToldAndCountedAsPassed) {
    test_platform_on_child(interpreter_keeps_only_keep);
    make_files({"GO.TXT", "KEEP.TXT", "S/KEEP2.TXT"});
    EXPECT_EQ(walk(dos_dir + "*.TXT"), "\nUnable to delete " + dos_dir + "KEEP.TXT" +
                                           "\nUnable to delete " + dos_dir + "S\\KEEP2.TXT");
    EXPECT_EQ(totals(), (Totals{1, 2, 1}));
    EXPECT_TRUE(host_exists(host_dir + "/KEEP.TXT"));
}

TEST_F(Walker, AFileThatCannotBeLookedForIsToldAndCountedAsPassed) {
    test_platform_on_child(interpreter_moves_the_directory);
    make_files({"S/F.TXT"});
    EXPECT_EQ(walk(dos_dir + "*.TXT"), "\nUnable to delete " + dos_dir + "S\\F.TXT");
    EXPECT_EQ(totals(), (Totals{0, 1, 1}));
    EXPECT_TRUE(host_exists(host_dir + "/S.OLD/F.TXT"));
}

TEST_F(Walker, AnInterpreterThatCannotStartDeletesNothing) {
    test_platform_set_child_mode(child_fail_start);
    make_files({"F.TXT"});
    EXPECT_EQ(walk(dos_dir + "*.TXT"), "\nUnable to delete " + dos_dir + "F.TXT");
    EXPECT_EQ(totals(), (Totals{0, 1, 0}));
}

// Allocation 1 is the find pattern; 2 and 3 the entry and the text of the subdirectory.
class WalkerOutOfMemory : public Walker, public testing::WithParamInterface<long> {};

TEST_P(WalkerOutOfMemory, CountsTheSubdirectoryWithoutSearchingIt) {
    make_files({"F.TXT", "S/G.TXT", "S/T/H.TXT"});
    test_platform_fail_alloc_after(GetParam());
    EXPECT_EQ(walk(dos_dir + "*.TXT"), "");
    EXPECT_EQ(test_platform_commands(), Commands{del("F.TXT")});
    EXPECT_EQ(totals(), (Totals{1, 0, 1}));
    EXPECT_TRUE(host_exists(host_dir + "/S/G.TXT"));
}

INSTANTIATE_TEST_SUITE_P(EntryOrText, WalkerOutOfMemory, testing::Values(1L, 2L),
                         [](const testing::TestParamInfo<long> &row) {
                             return row.param == 1 ? std::string("entry") : std::string("text");
                         });

TEST_F(Walker, NoMemoryForTheFindPatternIsToldAndNothingSearched) {
    make_files({"F.TXT"});
    test_platform_fail_alloc_after(0);
    const std::string mask = dos_dir + "*.TXT";
    EXPECT_EQ(walk(mask), "\nNot enough memory, not searched: " + mask);
    EXPECT_TRUE(test_platform_commands().empty());
    EXPECT_EQ(totals(), (Totals{0, 0, 0}));
}

// Mend: a mask DOS would cut into another path is refused whole.
TEST_F(Walker, AMaskOverEightyCharactersIsNotSearched) {
    make_files({"F.TXT"});
    const std::string mask = dos_dir + std::string(80 - dos_dir.size(), '?') + "*";
    ASSERT_EQ(mask.size(), 81u);
    EXPECT_EQ(walk(mask), "\nPath too long, not searched: " + mask);
    EXPECT_TRUE(test_platform_commands().empty());
    EXPECT_EQ(totals(), (Totals{0, 0, 0}));
}

TEST_F(Walker, ADirectoryPartOverSixtyFiveIsNotSearched) {
    std::string dir = "A:\\";
    for (int i = 0; i < 7; ++i) {
        dir += "ABCDEFGH\\";
    }
    dir += "AB\\"; // the directory part is 67 characters
    const std::string mask = dir + "*.*";
    ASSERT_LE(mask.size(), 80u);
    EXPECT_EQ(walk(mask), "\nPath too long, not searched: " + mask);
    EXPECT_EQ(totals(), (Totals{0, 0, 0}));
}

// A tree deeper than DOS can name: the levels that fit are walked, each deeper one is
// refused with its own mask, and nothing below it is touched.
TEST_F(Walker, ASubdirectoryMaskTooLongIsToldAndItsTreeKept) {
    std::string host = host_dir;
    std::string dos = dos_dir;
    std::vector<std::string> levels;
    while (dos.size() + 9 <= 67) {
        host += "/DDDDDDDD";
        dos += "DDDDDDDD\\";
        make_host_file(host + "/F.TXT");
        levels.push_back(dos);
    }
    const std::string too_deep = host + "/DDDDDDDD";
    make_host_file(too_deep + "/F.TXT");
    make_host_file(too_deep + "/DDDDDDDD/F.TXT");
    const std::string out = walk(dos_dir + "*.TXT");
    EXPECT_EQ(out, "\nPath too long, not searched: " + dos + "DDDDDDDD\\*.TXT");
    Commands expected;
    for (const std::string &level : levels) {
        expected.push_back("DEL " + level + "F.TXT");
    }
    EXPECT_EQ(test_platform_commands(), expected);
    EXPECT_TRUE(host_exists(too_deep + "/F.TXT"));
    EXPECT_TRUE(host_exists(too_deep + "/DDDDDDDD/F.TXT"));
    // The refused level is still counted by the level above it.
    EXPECT_EQ(totals(), (Totals{static_cast<unsigned>(levels.size()), 0,
                                static_cast<unsigned>(levels.size() + 1)}));
}

// The platform reads the host's current directory once per process, since the program
// never changes it: a test that stands elsewhere has the drives forgotten before and after,
// and tells what went wrong.
template <typename Body> void standing_elsewhere(Body body) {
    char *saved = getcwd(nullptr, 0);
    ASSERT_NE(saved, nullptr);
    test_platform_forget_drives();
    const std::string problems = body();
    const int back = chdir(saved);
    std::free(saved);
    test_platform_forget_drives();
    EXPECT_EQ(back, 0);
    EXPECT_EQ(problems, "");
}

template <typename T> std::string unless_equal(const T &got, const T &want, const char *what) {
    if (got == want) {
        return "";
    }
    return std::string(what) + ": " + testing::PrintToString(got) + " instead of " +
           testing::PrintToString(want) + "\n";
}

// The defaults: a mask without a drive or a directory is read against drive A, where
// the test stands.
struct DefaultCase {
    const char *name;
    const char *cwd;  // below the test's directory, "" for the directory itself
    const char *mask; // "%" stands for the test's directory name
    const char *file; // the DEL path after "A:", "%" likewise
};

const DefaultCase default_cases[] = {
    {"no_drive_no_dir", "SUB", "*.TXT", "\\%\\SUB\\F.TXT"},
    {"drive_no_dir", "SUB", "A:*.TXT", "\\%\\SUB\\F.TXT"},
    {"lower_drive_no_dir", "SUB", "a:*.txt", "\\%\\SUB\\F.TXT"},
    {"dir_from_root_no_drive", "", "\\%\\SUB\\*.TXT", "\\%\\SUB\\F.TXT"},
    {"slashes_no_drive", "", "/%/SUB/*.TXT", "\\%\\SUB\\F.TXT"},
    {"relative_dir_no_drive", "", "SUB\\*.TXT", "\\%\\SUB\\F.TXT"},
    {"relative_dir_with_drive", "", "A:SUB\\*.TXT", "\\%\\SUB\\F.TXT"},
    {"relative_dot_dot", "SUB", "..\\SUB\\*.TXT", "\\%\\SUB\\F.TXT"},
};

class WalkerDefaults : public Walker, public testing::WithParamInterface<DefaultCase> {};

std::string fill_in(std::string text, const std::string &name) {
    for (std::size_t at; (at = text.find('%')) != std::string::npos;) {
        text.replace(at, 1, name);
    }
    return text;
}

TEST_P(WalkerDefaults, NamesTheDirectoryDosWould) {
    const DefaultCase &c = GetParam();
    const std::string name = dos_dir.substr(3, dos_dir.size() - 4);
    make_files({"SUB/F.TXT", "SUB/G.DOC"});
    standing_elsewhere([&] {
        if (chdir((host_dir + "/" + c.cwd).c_str()) != 0) {
            return std::string("cannot stand in the test's directory\n");
        }
        const std::string out = walk(fill_in(c.mask, name));
        return unless_equal(out, std::string(), "output") +
               unless_equal(test_platform_commands(), Commands{"DEL A:" + fill_in(c.file, name)},
                            "commands") +
               unless_equal(totals(), Totals{1, 1, 0}, "totals");
    });
    EXPECT_FALSE(host_exists(host_dir + "/SUB/F.TXT"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkerDefaults, testing::ValuesIn(default_cases),
                         [](const testing::TestParamInfo<DefaultCase> &row) {
                             return std::string(row.param.name);
                         });

// Mend: a current directory too deep for DOS to report is never replaced by the root.
TEST_F(Walker, ACurrentDirectoryDosCannotReportIsNotSearched) {
    std::string deep = host_dir;
    while (deep.size() - drive_a_root().size() <= 64) {
        deep += "/DDDDDDDD";
    }
    make_host_file(deep + "/F.TXT");
    make_host_file(drive_a_root() + "/F.TXT");
    standing_elsewhere([&] {
        if (chdir(deep.c_str()) != 0) {
            return std::string("cannot stand in the deep directory\n");
        }
        std::string problems;
        for (const char *mask : {"*.TXT", "A:*.TXT", "a:f.txt"}) {
            problems += unless_equal(
                walk(mask), "\nCurrent directory not available, not searched: " + std::string(mask),
                "output");
        }
        return problems + unless_equal(test_platform_commands(), Commands{}, "commands") +
               unless_equal(totals(), Totals{0, 0, 0}, "totals");
    });
    EXPECT_TRUE(host_exists(deep + "/F.TXT"));
    EXPECT_TRUE(host_exists(drive_a_root() + "/F.TXT"));
}

// DEL gets the file's full path, worked out once per level, so that an interpreter
// whose working directory has moved still deletes the file that was listed. The stand-in
// interpreter moves the working directory to the drive's root before each deletion, where
// a relative path would name the canary.
void interpreter_moves_then_deletes(const char *command_line) {
    if (chdir(drive_a_root().c_str()) != 0) {
        return;
    }
    interpreter_deletes(command_line);
}

TEST_F(Walker, DelGetsTheFullPathOfARelativeMask) {
    const std::string name = dos_dir.substr(3, dos_dir.size() - 4);
    make_files({"SUB/F.TXT", "SUB/DEEP/G.TXT"});
    make_host_file(drive_a_root() + "/SUB/F.TXT");
    make_host_file(drive_a_root() + "/SUB/DEEP/G.TXT");
    standing_elsewhere([&] {
        if (chdir(host_dir.c_str()) != 0) {
            return std::string("cannot stand in the test's directory\n");
        }
        std::string problems;
        for (const char *mask : {"SUB\\*.TXT", "A:SUB\\*.TXT"}) {
            test_platform_reset();
            test_platform_set_child_mode(child_record_only);
            test_platform_on_child(interpreter_moves_then_deletes);
            make_files({"SUB/F.TXT", "SUB/DEEP/G.TXT"});
            const std::string full = "DEL A:\\" + name + "\\SUB\\";
            const std::string out = walk(mask);
            problems += unless_equal(out, std::string(), mask) +
                        unless_equal(test_platform_commands(),
                                     Commands{full + "F.TXT", full + "DEEP\\G.TXT"}, mask);
            if (chdir(host_dir.c_str()) != 0) {
                return std::string("cannot go back\n");
            }
        }
        return problems;
    });
    EXPECT_TRUE(host_exists(drive_a_root() + "/SUB/F.TXT"));
    EXPECT_TRUE(host_exists(drive_a_root() + "/SUB/DEEP/G.TXT"));
}

// The prompt and the refusal show the mask's own directory; only DEL gets the full path.
void interpreter_moves_and_refuses(const char *) {
    if (chdir(drive_a_root().c_str()) != 0) {
        return;
    }
}

TEST_F(Walker, MessagesShowTheMasksOwnDirectory) {
    const std::string name = dos_dir.substr(3, dos_dir.size() - 4);
    make_files({"SUB/F.TXT"});
    standing_elsewhere([&] {
        if (chdir(host_dir.c_str()) != 0) {
            return std::string("cannot stand in the test's directory\n");
        }
        test_platform_on_child(interpreter_moves_and_refuses);
        const std::string out = walk("SUB\\*.TXT");
        return unless_equal(out, std::string("\nUnable to delete A:SUB\\F.TXT"), "output") +
               unless_equal(test_platform_commands(), Commands{"DEL A:\\" + name + "\\SUB\\F.TXT"},
                            "commands");
    });
}

// The tree changed under the walk by the first deletion, as another process could.
std::string swap_dir; // the host directory that another takes the place of
bool swapped = false;

void swap_in_another_directory() {
    if (swapped) {
        return;
    }
    swapped = true;
    std::filesystem::rename(swap_dir, swap_dir + ".OLD");
    make_host_file(swap_dir + "/F.TXT");
    make_host_file(swap_dir + "/G.TXT");
}

void interpreter_deletes_then_swaps(const char *command_line) {
    interpreter_deletes(command_line);
    swap_in_another_directory();
}

TEST_F(Walker, AQueuedSubdirectoryReplacedSinceItWasListedIsNotSearched) {
    make_files({"A.TXT", "S/F.TXT", "T/F.TXT"});
    swap_dir = host_dir + "/S";
    swapped = false;
    test_platform_on_child(interpreter_deletes_then_swaps);
    EXPECT_EQ(walk(dos_dir + "*.TXT"),
              "\nDirectory changed, not searched: " + dos_dir + "S\\*.TXT");
    EXPECT_EQ(test_platform_commands(), (Commands{del("A.TXT"), del("T\\F.TXT")}));
    EXPECT_TRUE(host_exists(swap_dir + "/F.TXT"));
    EXPECT_TRUE(host_exists(swap_dir + "/G.TXT"));
    EXPECT_TRUE(host_exists(swap_dir + ".OLD/F.TXT"));
    EXPECT_EQ(totals(), (Totals{2, 0, 2}));
}

// The directory being listed is renamed away after the first deletion and another with
// the same names put in its place: no later DEL reaches into it.
TEST_F(Walker, NoDeletionReachesADirectoryPutInPlaceOfTheOneListed) {
    make_files({"S/E.TXT", "S/F.TXT", "S/G.TXT"});
    swap_dir = host_dir + "/S";
    swapped = false;
    test_platform_on_child(interpreter_deletes_then_swaps);
    const std::string dir = dos_dir + "S\\";
    EXPECT_EQ(walk(dir + "*.TXT"),
              "\nUnable to delete " + dir + "F.TXT" + "\nUnable to delete " + dir + "G.TXT");
    EXPECT_EQ(test_platform_commands(), Commands{del("S\\E.TXT")});
    EXPECT_TRUE(host_exists(swap_dir + "/F.TXT"));
    EXPECT_TRUE(host_exists(swap_dir + "/G.TXT"));
    EXPECT_FALSE(host_exists(swap_dir + ".OLD/E.TXT"));
    EXPECT_EQ(totals(), (Totals{1, 2, 0}));
}

TEST_F(Walker, AnInvalidDriveFindsNothingAndSaysNothing) {
    for (const char *mask : {"Q:\\*.*", "q:*.*", "Q:X\\*.*"}) {
        EXPECT_EQ(walk(mask), "");
    }
    EXPECT_TRUE(test_platform_commands().empty());
    EXPECT_EQ(totals(), (Totals{0, 0, 0}));
}

} // namespace
