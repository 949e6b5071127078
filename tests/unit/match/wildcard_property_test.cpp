// Properties of the matcher over generated pattern and text pairs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "match/wildcard.h"

namespace {

// Mask language bytes, a few letters, the dot and one byte above 0x7F.
constexpr char pattern_alphabet[] = "*?[]!^-\\AB.\xC1";
// Has no "*", "?" or "[", so a string drawn from it is also a plain tail when used in a pattern;
// "]", "-", "\" and "!" mean something only inside a list.
constexpr char text_alphabet[] = "AB.-]\\!\xC1";

// Lengths run from 0 to max_length inclusive. strlen leaves the alphabet's null out, so no result
// holds a null and c_str() passes the whole string. Taking the engine's raw numbers by remainder,
// not through a library distribution, gives the same strings for the same seed on every standard
// library.
std::string random_string(std::mt19937 &random, const char *alphabet, size_t max_length) {
    const size_t alphabet_size = std::strlen(alphabet);
    std::string result(random() % (max_length + 1), ' ');
    for (char &c : result)
        c = alphabet[random() % alphabet_size];
    return result;
}

// Relies on matched being the lowest and bad_pattern the highest value of MatchOutcome; a new
// outcome outside that range would fail here.
bool is_outcome(MatchOutcome outcome) {
    return outcome >= matched && outcome <= bad_pattern;
}

TEST(MatchProperty, WildcardMatchesExactlyWhenMatchPatternMatches) {
    std::mt19937 random(1987);
    for (int i = 0; i < 50000; ++i) {
        const std::string pattern = random_string(random, pattern_alphabet, 12);
        const std::string text = random_string(random, text_alphabet, 12);
        const MatchOutcome outcome = match_pattern(pattern.c_str(), text.c_str());
        ASSERT_TRUE(is_outcome(outcome)) << pattern << " / " << text;
        ASSERT_EQ(wildcard_matches(pattern.c_str(), text.c_str()), outcome == matched)
            << pattern << " / " << text;
    }
}

TEST(MatchProperty, StarRunAnswersOnlyItsThreeAndAgreesWithMatchPattern) {
    std::mt19937 random(2024);
    for (int i = 0; i < 50000; ++i) {
        // The star is put in front because match_star_run is called directly and expects to stand
        // at one; 11 random characters keep the total at 12.
        const std::string pattern = "*" + random_string(random, pattern_alphabet, 11);
        std::string text = random_string(random, text_alphabet, 12);
        // Keeps the direct call to texts of at least one character.
        if (text.empty())
            text = "A";
        const MatchOutcome outcome = match_star_run(pattern.c_str(), text.c_str());
        // A failure further along the pattern must not leak out as its own outcome: "*[AB]"
        // against "." has to answer text_ended_first, not class_failed.
        ASSERT_TRUE(outcome == matched || outcome == text_ended_first || outcome == bad_pattern)
            << pattern << " / " << text << " answered " << outcome;
        ASSERT_EQ(match_pattern(pattern.c_str(), text.c_str()), outcome)
            << pattern << " / " << text;
    }
}

// Without "*", "?" and "[" a pattern is compared byte for byte.
TEST(MatchProperty, PlainPatternMatchesOnlyItsOwnBytes) {
    // With lengths of 0 to 4 on both sides, about one round in 25 compares two empty strings, so
    // the equal case does come up and not only mismatches.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = random_string(random, "AB.\\]!-\xC1", 4);
        const std::string text = random_string(random, "AB.\\]!-\xC1", 4);
        EXPECT_EQ(wildcard_matches(pattern.c_str(), text.c_str()), pattern == text)
            << pattern << " / " << text;
    }
}

// A scan that commits early must still find a plain tail wherever the text ends with it.
TEST(MatchProperty, StarThenPlainTailMatchesExactlyTheTextsEndingInIt) {
    std::mt19937 random(11);
    for (int i = 0; i < 20000; ++i) {
        const std::string tail = random_string(random, "AB.", 4);
        const std::string text = random_string(random, "AB.", 9);
        // The size check must come first: without it the subtraction would wrap for a text shorter
        // than the tail and compare would throw. An empty tail is true for every text, as a lone
        // "*" requires.
        const bool ends_in_tail = text.size() >= tail.size() &&
                                  text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
        EXPECT_EQ(wildcard_matches(("*" + tail).c_str(), text.c_str()), ends_in_tail)
            << "*" << tail << " / " << text;
    }
}

// Zero marks are included, so the empty pattern must match the empty text and none of the twelve
// longer ones.
TEST(MatchProperty, QuestionMarksMatchExactlyTheirCount) {
    for (size_t marks = 0; marks <= 12; ++marks) {
        const std::string pattern(marks, '?');
        for (size_t length = 0; length <= 12; ++length) {
            const std::string text(length, 'X');
            EXPECT_EQ(wildcard_matches(pattern.c_str(), text.c_str()), marks == length)
                << marks << " marks, " << length << " characters";
        }
    }
}

// A negation mark turns class_failed into matched and back; a malformed list stays malformed.
TEST(MatchProperty, NegationInvertsAWellFormedClass) {
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        std::string members = random_string(random, "AB-\\!^\xC1", 5);
        // A leading "!" or "^" would itself negate the list, so the plain pattern would not be
        // plain; an empty member string gives no list to negate.
        if (members.empty() || members[0] == '!' || members[0] == '^')
            continue;
        // One character, because a class consumes exactly one and the outcome then depends on the
        // class alone. The literal holds 8 characters, so the remainder never picks its null.
        const std::string text(1, "AB-\\]!^\xC1"[random() % 8]);
        const MatchOutcome plain = match_pattern(("[" + members + "]").c_str(), text.c_str());
        const MatchOutcome negated = match_pattern(("[!" + members + "]").c_str(), text.c_str());
        // With members "AB" and text "A" the plain class gives matched and the negated one
        // class_failed; with text "]" it is the other way round. Any third outcome of the plain
        // class must be bad_pattern.
        if (plain == matched)
            EXPECT_EQ(negated, class_failed) << members << " / " << text;
        else if (plain == class_failed)
            EXPECT_EQ(negated, matched) << members << " / " << text;
        else
            EXPECT_EQ(plain, bad_pattern) << members << " / " << text;
    }
}

// A prepared mask answers as the full matcher, whether it takes the shortcut or not: on
// random masks, and on stars before a random tail, the form that takes it.
TEST(MatchProperty, PreparedMaskAnswersAsTheFullMatcher) {
    std::mt19937 random(15);
    for (int i = 0; i < 50000; ++i) {
        // Zero, one or two stars, so odd rounds also produce plain patterns with no star, which
        // must not be treated as a tail match.
        const std::string stars(random() % 3, '*');
        const std::string pattern = i % 2 == 0 ? random_string(random, pattern_alphabet, 12)
                                               : stars + random_string(random, text_alphabet, 5);
        const std::string text = random_string(random, text_alphabet, 12);
        const PreparedMask mask = wildcard_prepare(pattern.c_str());
        // The size passed must be the text's own length; it equals what the full matcher finds by
        // the null, since the alphabet contains none.
        ASSERT_EQ(wildcard_prepared_matches(mask, text.c_str(), text.size()),
                  wildcard_matches(pattern.c_str(), text.c_str()))
            << pattern << " / " << text;
    }
}

// A null tail means that the full matcher is needed. An empty tail is different: "*" takes the
// shortcut with a tail length of 0.
TEST(MatchProperty, PreparedMaskTakesTheShortcutOnlyForStarsAndAPlainTail) {
    struct Row {
        const char *pattern;
        const char *tail;
    };
    const Row rows[] = {{"*.BAK", ".BAK"}, {"**.BAK", ".BAK"}, {"*", ""},      {"*]\\!", "]\\!"},
                        {"*.*", nullptr}, {"*.B?K", nullptr}, {"*[AB]", nullptr}, {"A*", nullptr},
                        {"", nullptr},    {"FILE.BAK", nullptr}};
    for (const Row &row : rows) {
        const PreparedMask mask = wildcard_prepare(row.pattern);
        EXPECT_EQ(mask.pattern, row.pattern);
        if (row.tail == nullptr) {
            EXPECT_EQ(mask.tail, nullptr) << row.pattern;
        } else {
            ASSERT_NE(mask.tail, nullptr) << row.pattern;
            EXPECT_STREQ(mask.tail, row.tail);
            EXPECT_EQ(mask.tail_length, std::strlen(row.tail));
        }
    }
    // "**" matches no empty name, "*" every one: the shortcut leaves empty names alone.
    EXPECT_FALSE(wildcard_prepared_matches(wildcard_prepare("**"), "", 0));
    EXPECT_TRUE(wildcard_prepared_matches(wildcard_prepare("*"), "", 0));
    // The first ".BAK" is not at the end of the name, so a matcher that settled on it would
    // wrongly fail.
    EXPECT_TRUE(wildcard_prepared_matches(wildcard_prepare("*.BAK"), "OLD.BAK.BAK", 11));
    // The name is shorter than the four-character tail, so it must be refused without comparing
    // from before its start.
    EXPECT_FALSE(wildcard_prepared_matches(wildcard_prepare("*.BAK"), ".BA", 3));
    // Name and tail have equal length here, and the star stands for nothing.
    EXPECT_TRUE(wildcard_prepared_matches(wildcard_prepare("*.BAK"), ".BAK", 4));
    // Covers tails behind 1, 8, 60 and 196 other characters. The second mask differs from the name
    // in the last letter only, so the comparison has to reach the final byte.
    for (const std::size_t length : {5, 12, 64, 200}) {
        const std::string name = std::string(length - 4, 'A') + ".BAK";
        EXPECT_TRUE(wildcard_prepared_matches(wildcard_prepare("*.BAK"), name.c_str(), length));
        EXPECT_FALSE(wildcard_prepared_matches(wildcard_prepare("*.BAT"), name.c_str(), length));
    }
}

} // namespace
