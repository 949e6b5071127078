// The program's own option letters, read into the run's options: each letter in either
// case, letters grouped in one word, and where the masks begin.
#include "app/option_letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/option_scanner.h"
#include "run/run_state.h"

namespace {

// Runs whole command lines through read_option_letters and checks what it leaves in two globals:
// the flags in run_options and the scanner's option_index. Every table row becomes one test of its
// own. Because that state outlives a test, the fixture sets it to a known start before each row
// and resets the scanner afterwards.
struct LetterCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::vector<const char *> words; // word 0 is the program's path
    bool prompt_each_file;
    bool beep_on_exit;
    // Expected option_index after reading: with "-p" and "-T" as words 1 and 2 it is 3, the word
    // holding the mask.
    int first_mask;
};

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
};

class OptionLetters : public testing::TestWithParam<LetterCase> {
  protected:
    void SetUp() override {
        reset_option_scanner();
        // Must follow the reset, which turns reporting back on.
        report_option_errors = false;
        run_options = {true, false};
    }
    void TearDown() override { reset_option_scanner(); }
};

TEST_P(OptionLetters, SetTheRunOptions) {
    const LetterCase &c = GetParam();
    std::vector<const char *> words = c.words;
    // Ends the array with a null as argv does; the count passed below comes from c.words and
    // leaves it out.
    words.push_back(nullptr);
    read_option_letters(static_cast<int>(c.words.size()), words.data());
    EXPECT_EQ(run_options.prompt_each_file, c.prompt_each_file);
    EXPECT_EQ(run_options.beep_on_exit, c.beep_on_exit);
    EXPECT_EQ(option_index, c.first_mask);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionLetters, testing::ValuesIn(letter_cases),
                         [](const testing::TestParamInfo<LetterCase> &row) {
                             return std::string(row.param.name);
                         });

} // namespace
