// The matcher's work stays within text length times pattern length, and its nesting
// within one level plus two per star run, on the patterns that would make a
// backtracking matcher explode.
#include <gtest/gtest.h>

#include "case_names.h"

#include <cstring>
#include <string>

#include "match/match_steps.h"
#include "match/wildcard.h"

namespace {

constexpr unsigned long steps_per_pair = 4;

struct WorkRow {
    const char *pattern;
    unsigned star_runs;
};

const WorkRow worst_patterns[] = {
    {"*A*A*A*A*A*A", 6}, {"*?*?*?*?*?*?", 6}, {"*A*B*A*B*A*C", 6}, {"*[AB]*[AB]*[", 3},
    {"*[!B]*[!B]*B", 3}, {"A*A*A*A*A*AB", 5}, {"*[A-B-]*[A-]", 2},
};

// Texts of A's with a B every period characters and a final C, so nothing matches late.
std::string ab_text(size_t length, size_t period) {
    std::string text(length, 'A');
    for (size_t i = period - 1; i < length; i += period)
        text[i] = 'B';
    if (length > 0)
        text[length - 1] = 'C';
    return text;
}

class MatchWork : public testing::TestWithParam<WorkRow> {};

TEST_P(MatchWork, StaysWithinTextTimesPattern) {
    const WorkRow &row = GetParam();
    const size_t pattern_length = std::strlen(row.pattern);
    for (size_t length : {0, 1, 12, 64, 256, 1024}) {
        for (size_t period : {2, 3, 7, 1000000}) {
            const std::string text = ab_text(length, period);
            reset_match_steps();
            match_pattern(row.pattern, text.c_str());
            EXPECT_LE(match_steps_taken(), steps_per_pair * (length + 1) * (pattern_length + 1))
                << row.pattern << " against " << length << " characters, period " << period;
            EXPECT_LE(match_deepest_nesting(), 1 + 2 * row.star_runs) << row.pattern;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorstPatterns, MatchWork, testing::ValuesIn(worst_patterns),
                         NamedBy<&WorkRow::pattern>());

// Doubling the text at most doubles the work, give or take the fixed part.
TEST(MatchWorkGrowth, IsLinearInTheTextForAFixedPattern) {
    const std::string short_text = ab_text(2000, 1000000);
    const std::string long_text = ab_text(4000, 1000000);
    reset_match_steps();
    match_pattern("*A*A*A*A*A*A", short_text.c_str());
    const unsigned long short_steps = match_steps_taken();
    reset_match_steps();
    match_pattern("*A*A*A*A*A*A", long_text.c_str());
    EXPECT_LE(match_steps_taken(), 2 * short_steps + 100);
    EXPECT_GT(match_steps_taken(), short_steps);
}

// Six star runs in twelve characters nest thirteen calls deep once the text reaches the last.
TEST(MatchWorkNesting, SixStarRunsNestThirteenDeep) {
    reset_match_steps();
    EXPECT_EQ(match_pattern("*A*A*A*A*A*A", "AAAAAAA"), matched);
    EXPECT_EQ(match_deepest_nesting(), 13u);
}

} // namespace
