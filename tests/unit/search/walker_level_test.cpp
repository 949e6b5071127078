// Preparing a level: the pieces the split gives, with their cuts, upper-casing and the
// defaults of drive and directory, and the find pattern that lists the directory.
#include "search/walker_level.h"

#include <gtest/gtest.h>

#include "case_names.h"

#include <string>

#include "platform/dos.h"
#include "run/run_state.h"
#include "search_drive.h"

namespace {

struct LevelCase {
    const char *mask;
    const char *file_pattern;
    const char *dir_prefix;
    const char *full_dir; // null where it lies below the test tree's own host path
};

// SearchTest stands at the root of drive A, so the current drive is A at its root; C: is
// the host root, so its current directory is the host path of drive A's root.
const LevelCase level_cases[] = {
    {"C:\\DOS\\*.COM", "*.COM", "C:\\DOS\\", "C:\\DOS\\"},
    {"c:\\dos\\*.com", "*.COM", "C:\\DOS\\", "C:\\DOS\\"},
    {"C:DOS\\*.COM", "*.COM", "C:DOS\\", nullptr},
    {"[M-O]*.*", "[M-O]*.*", "A:\\", "A:\\"},
    {"A:*.EXE", "*.EXE", "A:", "A:\\"},
    {"a:*.exe", "*.EXE", "A:", "A:\\"},
    {"\\DOS\\*.COM", "*.COM", "A:\\DOS\\", "A:\\DOS\\"},
    {"DOS\\*.COM", "*.COM", "A:DOS\\", "A:\\DOS\\"},
    {"/dos/sub/*.com", "*.COM", "A:\\DOS\\SUB\\", "A:\\DOS\\SUB\\"},
    {"A:/dos/./sub/../*.com", "*.COM", "A:/DOS/./SUB/../", "A:\\DOS\\"},
    {"C:\\DOS", "DOS", "C:\\", "C:\\"},
    {"C:\\DOS\\", "", "C:\\DOS\\", "C:\\DOS\\"},
    {"A:", "", "A:", "A:\\"},
    {"A.B.C", "A.B.C", "A:\\", "A:\\"},
    {"ABCDEFGH.ABC", "ABCDEFGH.ABC", "A:\\", "A:\\"},
    {"   C:\\X\\*.*", "*.*", "C:\\X\\", "C:\\X\\"},
};

class WalkerLevel : public SearchTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(WalkerLevel, SplitsTheMaskIntoPatternAndPrefix) {
    const LevelCase &c = GetParam();
    run_options.prompt_each_file = true; // C:\ is refused without prompts
    char *find_pattern = nullptr;
    ASSERT_EQ(prepare_level(c.mask, &find_pattern), level_ready);
    EXPECT_STREQ(mask_pieces.file_pattern, c.file_pattern);
    EXPECT_STREQ(mask_pieces.dir_prefix, c.dir_prefix);
    const std::string full_dir = c.full_dir != nullptr ? c.full_dir : mask_pieces.full_dir;
    EXPECT_EQ(mask_pieces.full_dir, full_dir);
    EXPECT_EQ(std::string(find_pattern), full_dir + "*.*");
    dos_free(find_pattern);
}

INSTANTIATE_TEST_SUITE_P(Table, WalkerLevel, testing::ValuesIn(level_cases),
                         NamedBy<&LevelCase::mask>());

TEST_F(SearchTest, ALevelWithoutMemoryHoldsNoFindPattern) {
    test_platform_fail_alloc_after(0);
    char *find_pattern = reinterpret_cast<char *>(&find_pattern);
    EXPECT_EQ(prepare_level("A:\\*.*", &find_pattern), level_no_memory);
    EXPECT_EQ(find_pattern, nullptr);
}

// ".." above the root and a drive that is not mapped name no directory to list.
TEST_F(SearchTest, ALevelThatNamesNoDirectoryFindsNothing) {
    for (const char *mask :
         {"A:\\..\\*.*", "A:..\\*.*", "..\\*.*", "Q:\\*.*", "q:*.*", "Q:X\\*.*"}) {
        char *find_pattern = nullptr;
        EXPECT_EQ(prepare_level(mask, &find_pattern), level_not_found) << mask;
        EXPECT_EQ(find_pattern, nullptr);
    }
}

// The test's drives map A: only, so C: is the host root by default: without prompts a
// mask whose directory is its root is refused before anything is listed.
TEST_F(SearchTest, TheHostRootByDefaultIsRefusedWithoutPrompts) {
    for (const char *mask : {"C:\\*.BAK", "c:/", "C:\\DOS", "C:\\TMP\\..\\*.*"}) {
        char *find_pattern = nullptr;
        run_options.prompt_each_file = false;
        EXPECT_EQ(prepare_level(mask, &find_pattern), level_host_root) << mask;
        EXPECT_EQ(find_pattern, nullptr);
        run_options.prompt_each_file = true;
        EXPECT_EQ(prepare_level(mask, &find_pattern), level_ready) << mask;
        dos_free(find_pattern);
        // A list only (-L) deletes nothing: the guard has nothing to keep it from.
        run_options.prompt_each_file = false;
        run_options.list_only = true;
        EXPECT_EQ(prepare_level(mask, &find_pattern), level_ready) << mask;
        dos_free(find_pattern);
        run_options.list_only = false;
    }
    run_options.prompt_each_file = false;
    for (const char *mask : {"C:\\TMP\\*.BAK", "A:\\*.BAK", "\\*.BAK"}) {
        char *find_pattern = nullptr;
        EXPECT_EQ(prepare_level(mask, &find_pattern), level_ready) << mask;
        dos_free(find_pattern);
    }
}

TEST_F(SearchTest, ALevelPastDosLimitsIsRefusedWhole) {
    const std::string long_dir = "A:\\" + std::string(64, 'D') + "\\*.*"; // 66 characters
    const std::string long_text = "A:\\" + std::string(78, 'X');          // 81 characters
    for (const std::string &mask : {long_dir, long_text}) {
        char *find_pattern = nullptr;
        EXPECT_EQ(prepare_level(mask.c_str(), &find_pattern), level_path_too_long) << mask;
        EXPECT_EQ(find_pattern, nullptr);
    }
}

// Mend: a name part over eight or an extension over four would be cut into another
// file's name on this host, so the level is refused instead.
TEST_F(SearchTest, ALevelWhoseNameWouldBeCutIsRefused) {
    for (const char *mask :
         {"[A-C][0-9]*.*", "A:\\PROJ\\Makefile~", "LONGNAME1.TXT", "X.ABCDE", "A:\\*.BAKK"}) {
        char *find_pattern = nullptr;
        EXPECT_EQ(prepare_level(mask, &find_pattern), level_name_too_long) << mask;
        EXPECT_EQ(find_pattern, nullptr);
    }
}

} // namespace
