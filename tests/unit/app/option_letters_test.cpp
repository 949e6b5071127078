// The program's own option letters, read into the run's options: each letter in either
// case, letters grouped in one word, and where the masks begin.
#include "app/option_letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/option_scanner.h"
#include "run/run_state.h"

namespace {

// Rows that leave out the last field get the empty string, so they also check that none of the
// three view options was set.
struct LetterCase {
    const char *name;
    std::vector<const char *> words; // word 0 is the program's path
    bool prompt_each_file;
    bool beep_on_exit;
    int first_mask;
    const char *views = ""; // the letters of list_only, name_deleted and pass_dot_dirs set
};

// In the two_words row, -p is word 1 and -T word 2, so the first mask is word 3. In
// bad_letter_passed_over, x sets nothing, yet the t after it must still turn the beep on.
const LetterCase letter_cases[] = {
    {"none", {"kv", "A:\\*.TMP"}, true, false, 1},
    {"P", {"kv", "-P", "A:\\*.TMP"}, false, false, 2},
    {"p", {"kv", "-p", "A:\\*.TMP"}, false, false, 2},
    {"T", {"kv", "-T", "A:\\*.TMP"}, true, true, 2},
    {"t", {"kv", "-t", "A:\\*.TMP"}, true, true, 2},
    {"grouped_Pt", {"kv", "-Pt", "A:\\*.TMP"}, false, true, 2},
    {"grouped_Tp", {"kv", "-Tp", "A:\\*.TMP"}, false, true, 2},
    {"two_words", {"kv", "-p", "-T", "A:\\*.TMP"}, false, true, 3},
    {"bad_letter_passed_over", {"kv", "-xt", "A:\\*.TMP"}, true, true, 2},
    {"letters_after_a_mask_are_masks", {"kv", "A:\\*.TMP", "-P", "-T"}, true, false, 1},
    {"L", {"kv", "-L", "A:\\*.TMP"}, true, false, 2, "L"},
    {"l", {"kv", "-l", "A:\\*.TMP"}, true, false, 2, "L"},
    {"V", {"kv", "-V", "A:\\*.TMP"}, true, false, 2, "V"},
    {"v", {"kv", "-v", "A:\\*.TMP"}, true, false, 2, "V"},
    {"H", {"kv", "-H", "A:\\*.TMP"}, true, false, 2, "H"},
    {"h", {"kv", "-h", "A:\\*.TMP"}, true, false, 2, "H"},
    {"grouped_with_P_and_T", {"kv", "-PvT", "-hL", "A:\\*.TMP"}, false, true, 3, "LVH"},
    {"after_a_mask_are_masks", {"kv", "A:\\*.TMP", "-L"}, true, false, 1},
};

// The order is fixed as L, V, H whatever the order on the command line: -PvT then -hL gives LVH.
std::string views_set() {
    std::string set;
    set += run_options.list_only ? "L" : "";
    set += run_options.name_deleted ? "V" : "";
    set += run_options.pass_dot_dirs ? "H" : "";
    return set;
}

class OptionLetters : public testing::TestWithParam<LetterCase> {
  protected:
    void SetUp() override {
        // The scanner keeps its place in globals, so without this a row would start where the one
        // before it stopped.
        reset_option_scanner();
        report_option_errors = false;
        // The values go by position, so they depend on the order in which the options are
        // declared.
        run_options = {true, false, false, false, false};
    }
    void TearDown() override { reset_option_scanner(); }
};

TEST_P(OptionLetters, SetTheRunOptions) {
    const LetterCase &c = GetParam();
    // A copy, because the shared row is const and the list needs a closing null, which the count
    // passed below leaves out.
    std::vector<const char *> words = c.words;
    words.push_back(nullptr);
    read_option_letters(static_cast<int>(c.words.size()), words.data());
    EXPECT_EQ(run_options.prompt_each_file, c.prompt_each_file);
    EXPECT_EQ(run_options.beep_on_exit, c.beep_on_exit);
    EXPECT_EQ(option_index, c.first_mask);
    EXPECT_EQ(views_set(), c.views);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionLetters, testing::ValuesIn(letter_cases),
                         [](const testing::TestParamInfo<LetterCase> &row) {
                             // GoogleTest builds the test's name from this, so each row's name
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(row.param.name);
                         });

} // namespace
