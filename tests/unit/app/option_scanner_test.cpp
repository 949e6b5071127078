// The option scanner, case by case: each case lists the words and every call's result,
// argument and word index until the scanner reports the end.
#include "app/option_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace {

// Drives next_option through complete command lines, one call per expected step, and compares the
// scanner's globals after each call: word index, argument, cursor and error number. The scanner
// keeps its place between calls in those globals, so every test resets it first and the order of
// calls matters. Error text is captured around the whole scan and compared once at the end.
// Separate tests cover the starting state, an index already at the count, and reporting switched
// off.
constexpr std::int16_t bad = option_bad_letter;
constexpr std::int16_t end = option_end;
// The exact text one bad letter puts on stderr; it names neither the letter nor the word.
const char error_line[] = "get command line option: Invalid argument\n";

struct Step {
    std::int16_t result;
    const char *argument; // null when the call leaves no argument
    // Expected option_index after the call. It stays on a word while letters remain in it: "-Pt"
    // gives 1 after P and 2 after t.
    std::int16_t index_after;
};

struct ScanCase {
    const char *name;
    const char *options;
    std::vector<const char *> words; // word 0 is the program's path
    std::vector<Step> steps;         // the last step is the end
    // How many copies of error_line the whole scan must write, not the number per call.
    int error_lines;
};

// Zero times gives an empty string, so a row with no error lines demands a silent stderr.
std::string repeat(const char *text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// A bad letter does not move the index on, even when it is the last in its word. For "-Px" then
// "-T" the calls give P at index 1 and bad at index 1; the next call steps to 2 and reports the
// end, so "-T" stays unread. In "-xP" a good letter follows the bad one, P moves the index to 2
// and "-T" is still read. The row expecting 0xe9 needs the letter returned as 233, not as a
// negative char.
const ScanCase scan_cases[] = {
    {"two_words_then_end",
     "tTPp",
     {"kv", "-P", "-t"},
     {{'P', nullptr, 2}, {'t', nullptr, 3}, {end, nullptr, 3}},
     0},
    {"grouped_word",
     "tTPp",
     {"kv", "-Pt", "A:\\*.TMP"},
     {{'P', nullptr, 1}, {'t', nullptr, 2}, {end, nullptr, 2}},
     0},
    {"mask_ends_at_once", "tTPp", {"kv", "A:\\*.TMP", "-P"}, {{end, nullptr, 1}}, 0},
    {"slash_option_is_a_mask", "tTPp", {"kv", "/P", "-T"}, {{end, nullptr, 1}}, 0},
    {"switch_char_alone_passed", "tTPp", {"kv", "-", "-P"}, {{end, nullptr, 2}}, 0},
    {"double_hyphen_passed_whole", "tTPp", {"kv", "--P", "-T"}, {{end, nullptr, 2}}, 0},
    {"double_hyphen_alone", "tTPp", {"kv", "--", "-T"}, {{end, nullptr, 2}}, 0},
    {"bad_then_good_in_one_word",
     "tTPp",
     {"kv", "-xP", "-T"},
     {{bad, nullptr, 1}, {'P', nullptr, 2}, {'T', nullptr, 3}, {end, nullptr, 3}},
     1},
    {"bad_last_letter_ends_reading",
     "tTPp",
     {"kv", "-Px", "-T"},
     {{'P', nullptr, 1}, {bad, nullptr, 1}, {end, nullptr, 2}},
     1},
    {"bad_word_leaves_next_as_mask",
     "tTPp",
     {"kv", "-x", "-P"},
     {{bad, nullptr, 1}, {end, nullptr, 2}},
     1},
    {"colon_is_bad", "tTPp", {"kv", "-:"}, {{bad, nullptr, 1}, {end, nullptr, 2}}, 1},
    {"question_mark_is_bad", "tTPp", {"kv", "-?"}, {{bad, nullptr, 1}, {end, nullptr, 2}}, 1},
    {"two_bad_letters_two_lines",
     "tTPp",
     {"kv", "-xy", "-P"},
     {{bad, nullptr, 1}, {bad, nullptr, 1}, {end, nullptr, 2}},
     2},
    {"case_is_exact",
     "tTPp",
     {"kv", "-pP", "-tT"},
     {{'p', nullptr, 1},
      {'P', nullptr, 2},
      {'t', nullptr, 2},
      {'T', nullptr, 3},
      {end, nullptr, 3}},
     0},
    {"no_words_at_all", "tTPp", {"kv"}, {{end, nullptr, 1}}, 0},
    {"missing_word_ends", "tTPp", {"kv", nullptr}, {{end, nullptr, 1}}, 0},
    {"high_byte_letter_is_bad", "tTPp", {"kv", "-\xe9"}, {{bad, nullptr, 1}, {end, nullptr, 2}}, 1},
    {"high_byte_letter_listed",
     "\xe9",
     {"kv", "-\xe9"},
     {{0xe9, nullptr, 2}, {end, nullptr, 2}},
     0},
    {"argument_in_same_word", "o:v", {"kv", "-ofile"}, {{'o', "file", 2}, {end, nullptr, 2}}, 0},
    {"argument_in_next_word",
     "o:v",
     {"kv", "-o", "file"},
     {{'o', "file", 3}, {end, nullptr, 3}},
     0},
    {"plain_letter_then_argument",
     "o:v",
     {"kv", "-vo", "file"},
     {{'v', nullptr, 1}, {'o', "file", 3}, {end, nullptr, 3}},
     0},
    {"missing_argument", "o:v", {"kv", "-o"}, {{bad, nullptr, 2}, {end, nullptr, 2}}, 1},
    {"argument_that_looks_like_option",
     "o:v",
     {"kv", "-o", "-v", "-v"},
     {{'o', "-v", 3}, {'v', nullptr, 4}, {end, nullptr, 4}},
     0},
    {"argument_cleared_by_plain_letter",
     "o:v",
     {"kv", "-ofile", "-v"},
     {{'o', "file", 2}, {'v', nullptr, 3}, {end, nullptr, 3}},
     0},
    {"colon_is_bad_though_listed",
     "o:v",
     {"kv", "-:v"},
     {{bad, nullptr, 1}, {'v', nullptr, 2}, {end, nullptr, 2}},
     1},
    {"mask_ends_at_once_arg_string", "o:v", {"kv", "file", "-v"}, {{end, nullptr, 1}}, 0},
    {"bad_letter_arg_string", "o:v", {"kv", "-x", "-v"}, {{bad, nullptr, 1}, {end, nullptr, 2}}, 1},
};

// GoogleTest finds this by argument type and prints the row's name in place of a dump of its
// bytes.
void PrintTo(const ScanCase &c, std::ostream *out) {
    *out << c.name;
}

class OptionScanner : public testing::TestWithParam<ScanCase> {
  protected:
    void SetUp() override { reset_option_scanner(); }
};

TEST_P(OptionScanner, GivesEachResultInTurn) {
    const ScanCase &c = GetParam();
    // No null is added after the last word, so the scanner has only this count to stop it. The row
    // missing_word_ends puts a null inside the count instead.
    const auto count = static_cast<std::int16_t>(c.words.size());
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step &want = c.steps[i];
        // Cleared before every call, so the check after a bad letter proves that this call set the
        // error and not an earlier one.
        dos_errno = dos_ok;
        const std::int16_t got = next_option(count, c.words.data(), c.options);
        EXPECT_EQ(got, want.result) << "call " << i;
        EXPECT_EQ(option_index, want.index_after) << "call " << i;
        if (want.argument == nullptr) {
            // Also catches an argument left over from an earlier call: after "-ofile" the plain
            // letter in "-v" must leave null.
            EXPECT_EQ(option_argument, nullptr) << "call " << i;
        } else {
            ASSERT_NE(option_argument, nullptr) << "call " << i;
            EXPECT_STREQ(option_argument, want.argument) << "call " << i;
        }
        if (got == bad) {
            EXPECT_EQ(dos_errno, dos_invalid_argument) << "call " << i;
        }
        // The end must leave no position pending inside a word, or a later scan could resume in
        // the middle of it.
        if (got == end) {
            EXPECT_EQ(option_cursor, nullptr) << "call " << i;
        }
    }
    // Compares everything captured, so a missing line, an extra line or any other text on stderr
    // fails the row.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), repeat(error_line, c.error_lines));
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionScanner, testing::ValuesIn(scan_cases),
                         [](const testing::TestParamInfo<ScanCase> &row) {
                             return std::string(row.param.name);
                         });

// With the index at 3 and a count of 3, words 1 and 2 must not be looked at, although both hold
// valid options.
TEST(OptionScannerStart, EndsAtOnceWhenIndexAlreadyAtCount) {
    reset_option_scanner();
    const char *words[] = {"kv", "-P", "-T"};
    option_index = 3;
    EXPECT_EQ(next_option(3, words, "tTPp"), end);
    EXPECT_EQ(option_index, 3);
}

// Pins the defaults that the table relies on, among them error reporting being on and '-' as the
// switch character.
TEST(OptionScannerStart, StartsAtWordOneWithNothingPending) {
    reset_option_scanner();
    EXPECT_EQ(option_index, 1);
    EXPECT_EQ(option_cursor, nullptr);
    EXPECT_EQ(option_argument, nullptr);
    EXPECT_TRUE(report_option_errors);
    EXPECT_EQ(switch_char, '-');
}

// Switching reporting off silences only the text: the result is still bad and dos_errno is still
// set.
TEST(OptionScannerStart, BadLetterIsSilentWhenReportingIsOff) {
    reset_option_scanner();
    report_option_errors = false;
    const char *words[] = {"kv", "-x"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(next_option(2, words, "tTPp"), bad);
    EXPECT_EQ(dos_errno, dos_invalid_argument);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Turns reporting back on, so that the setting does not leak into later tests in the same
    // process.
    reset_option_scanner();
}

} // namespace
