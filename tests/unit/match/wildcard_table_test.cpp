// The matcher's answers for the mask language's edge cases, one table per group.
#include <gtest/gtest.h>

#include <ostream>

#include "match/wildcard.h"

namespace {

struct MatchRow {
    const char *pattern;
    const char *text;
    // The failures are told apart, not lumped together: against FILE.BAK, the text FILE.BA gives
    // text_ended_first and FILE.BAT gives literal_failed.
    MatchOutcome outcome;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// MatchRow; without it a failure would show the row as raw bytes.
void PrintTo(const MatchRow &row, std::ostream *out) {
    *out << '"' << row.pattern << "\" against \"" << row.text << "\"";
}

class MatchTable : public testing::TestWithParam<MatchRow> {};

TEST_P(MatchTable, AnswersAsListed) {
    const MatchRow &row = GetParam();
    EXPECT_EQ(match_pattern(row.pattern, row.text), row.outcome);
    // The yes-or-no call has to agree with the detailed one: true for matched, false for every
    // other outcome, bad_pattern included.
    EXPECT_EQ(wildcard_matches(row.pattern, row.text), row.outcome == matched);
}

// A star tries the rest of the pattern further and further along the text, so *.BAK gets past the
// first .BAK of OLD.BAK.BAK, where text would be left over. When no position fits, the answer is
// text_ended_first and not the mismatch met on the way, as for *.BAK on FILE.TXT. Case counts, and
// *.* needs a real dot, so README fails it.
const MatchRow whole_names[] = {
    {"*.*", "FILE.BAK", matched},
    {"*.*", "README", text_ended_first},
    {"*", "README", matched},
    {"*.BAK", "FILE.BAK", matched},
    {"*.BAK", "FILE.TXT", text_ended_first},
    {"*.BAK", "OLD.BAK.BAK", matched},
    {"FILE.BAK", "FILE.BAK", matched},
    {"FILE.BAK", "FILE.BA", text_ended_first},
    {"FILE.BA", "FILE.BAK", text_left_over},
    {"FILE.BAK", "FILE.BAT", literal_failed},
    {"*.bak", "FILE.BAK", text_ended_first},
    {"a", "A", literal_failed},
    {"F?LE.*", "FILE.C", matched},
    {"????", "ABC", text_ended_first},
    {"???", "ABCD", text_left_over},
    {"?", "", text_ended_first},
    {"*.??", "A.BC", matched},
    {"*.??", "A.B", text_ended_first},
    {"[M-O]*.*", "NOTES.TXT", matched},
    {"[M-O]*.*", "MAKEFILE", text_ended_first},
    {"[M-O]*.*", "PROG.EXE", class_failed},
    {"", "", matched},
    {"", "A", text_left_over},
};
// Rows are named by their index in the table, so a row put in the middle renumbers the tests after
// it.
INSTANTIATE_TEST_SUITE_P(WholeNames, MatchTable, testing::ValuesIn(whole_names));

const MatchRow star_runs[] = {
    {"*", "", matched},
    {"**", "", text_ended_first},
    {"A*", "A", matched},
    {"A**", "A", text_ended_first},
    {"A**", "AB", matched},
    {"A*?", "A", text_ended_first},
    {"*?", "A", matched},
    {"*??", "A", text_ended_first},
    {"?*", "A", matched},
    {"**", "A", matched},
    {"*X*", "X", matched},
    {"*??*", "AB", matched},
    {"*??*", "A", text_ended_first},
};
INSTANTIATE_TEST_SUITE_P(StarRuns, MatchTable, testing::ValuesIn(star_runs));

// In the last two rows, [BC-] accepts B before its unfinished range C- matters. In AXAB the first
// A is followed by X, which does reach that range, and bad_pattern ends the scan although the AB
// at the end would fit.
const MatchRow star_scans[] = {
    {"A*B", "AB", matched},
    {"A*B", "AXXB", matched},
    {"A*B", "AXXBX", text_ended_first},
    {"*A", "AAB", text_ended_first},
    {"A*B*C", "AXBXC", matched},
    {"A*B*C", "AXBXCX", text_ended_first},
    {"A*B*C", "ACB", text_ended_first},
    {"*?A", "A", text_ended_first},
    {"*?A", "BA", matched},
    {"*[AB]C", "XAXBC", matched},
    {"*[0-9]*", "FILE1.TXT", matched},
    {"*[0-9]*", "FILE.TXT", text_ended_first},
    {"*.[CH]", "MAIN.C", matched},
    {"*.[CH]", "MAIN.CPP", text_ended_first},
    {"*.[!C]*", "MAIN.OBJ", matched},
    {"*.[!C]*", "MAIN.C", text_ended_first},
    {"*A[BC-]", "AB", matched},
    {"*A[BC-]", "AXAB", bad_pattern},
};
INSTANTIATE_TEST_SUITE_P(StarScans, MatchTable, testing::ValuesIn(star_scans));

// The scan commits to the first position that answers text_ended_first: a later position
// would reach the malformed class with a character it does not accept.
const MatchRow scan_commits[] = {
    {"*Q[BA-]QQQQ", "QBQQQ", text_ended_first},
    {"*Q[BA-]QQQQ", "XQQQQ", bad_pattern},
    {"*Q[BA-]QQQQ", "QBQQQQ", matched},
};
// In QBQQQ the first Q and the B fit, then the text ends one Q short, which settles the answer.
// Starting at the second Q would show the class a Q, which is not B and so runs into A-, as
// happens in XQQQQ.
INSTANTIATE_TEST_SUITE_P(ScanCommits, MatchTable, testing::ValuesIn(scan_commits));

// Range bounds may come in either order: [a-Z] covers 0x5A to 0x61, so it holds the underscore
// (0x5F) but not A (0x41). Only the first ! or ^ negates; a second one is a member. A dash is a
// member when it comes first or right after a complete range, so [A-C-E] holds A to C, the dash
// and E, but not D.
const MatchRow classes[] = {
    {"[A-C]*", "BOOK", matched},    {"[!A-C]*", "BOOK", class_failed},
    {"[^A-C]*", "DATA", matched},   {"[Z-A]*", "BOOK", matched},
    {"[C-A]", "B", matched},        {"[9-0]*", "5.TXT", matched},
    {"[A-A]", "A", matched},        {"[A-C]", "D", class_failed},
    {"[A-Z]", "a", class_failed},   {"[a-Z]", "_", matched},
    {"[a-Z]", "A", class_failed},   {"[A!]", "!", matched},
    {"[!!A]", "!", class_failed},   {"[^^]", "A", matched},
    {"[!-]", "-", class_failed},    {"[!-]", "A", matched},
    {"[-A]", "-", matched},         {"[-]", "-", matched},
    {"[A-C-E]", "-", matched},      {"[A-C-E]", "D", class_failed},
    {"[A-C-E]", "E", matched},      {"[A-C-]", "-", matched},
    {"[A-C-]", "D", class_failed},  {"[--A]", "0", matched},
    {"[A--]", "0", matched},        {"[[]", "[", matched},
    {"[*]", "*", matched},          {"[?]", "A", class_failed},
    {"[!A]", "", text_ended_first},
};
INSTANTIATE_TEST_SUITE_P(Classes, MatchTable, testing::ValuesIn(classes));

// Inside a class a backslash makes the next character a plain member or range bound: [A-\]] runs
// from 0x41 to 0x5D, so it holds the backslash (0x5C) and not ^ (0x5E). Outside a class the
// backslash stands for itself and must be in the text.
const MatchRow escapes[] = {
    {"[\\]]", "]", matched},    {"[\\]]", "A", class_failed},   {"[A-\\]]", "^", class_failed},
    {"[A-\\]]", "\\", matched}, {"[\\!]", "!", matched},        {"[!\\!]", "!", class_failed},
    {"[A\\-Z]", "-", matched},  {"[A\\-Z]", "M", class_failed}, {"[\\-]", "-", matched},
    {"[\\A-C]", "B", matched},  {"A\\B", "A\\B", matched},      {"A\\B", "AB", literal_failed},
    {"A]", "A]", matched},
};
INSTANTIATE_TEST_SUITE_P(Escapes, MatchTable, testing::ValuesIn(escapes));

// A fault shows only when matching gets to it: X[ on Y fails at the X, and on X the text ends
// before the class is looked at. Members count from left to right, so [BA-] accepts B but is
// malformed for C. A class that never closes is malformed even for a character it lists, as [ABC
// is for A.
const MatchRow malformed[] = {
    {"[]", "A", bad_pattern},
    {"[!]", "A", bad_pattern},
    {"[^]", "A", bad_pattern},
    {"[]A]", "A", bad_pattern},
    {"[]-]", "A", bad_pattern},
    {"[", "A", bad_pattern},
    {"[", "", text_ended_first},
    {"[!", "A", bad_pattern},
    {"[A-]", "A", bad_pattern},
    {"[-A-]", "-", matched},
    {"[-A-]", "B", bad_pattern},
    {"[BA-]", "B", matched},
    {"[BA-]", "C", bad_pattern},
    {"[A-C", "B", bad_pattern},
    {"[A-C", "D", bad_pattern},
    {"[ABC", "A", bad_pattern},
    {"[\\]", "A", bad_pattern},
    {"[\\]", "]", bad_pattern},
    {"X[", "Y", literal_failed},
    {"X[", "X", text_ended_first},
    {"X[", "XA", bad_pattern},
    {"*[", "AB", bad_pattern},
    {"*X[", "AB", text_ended_first},
    {"[A-C][0-.*", "A0.TXT", bad_pattern},
    {"[A-C][0-.*", "B.TXT", bad_pattern},
    {"[A-C][0-.*", "D.TXT", class_failed},
    {"[A-C][0-.*", "A", text_ended_first},
};
INSTANTIATE_TEST_SUITE_P(Malformed, MatchTable, testing::ValuesIn(malformed));

// Range bounds above 0x7F order below 0x00 to 0x7F.
const MatchRow high_bytes[] = {
    {"[A-\x99]", "0", matched},
    {"[A-\x99]", "\x99", matched},
    {"[A-\x99]", "\xAA", matched},
    {"[A-\x99]", "\xFF", matched},
    {"[A-\x99]", "\x01", matched},
    {"[A-\x99]", "A", matched},
    {"[A-\x99]", "B", class_failed},
    {"[A-\x99]", "\x98", class_failed},
    {"[\x80-\xFF]", "\x90", matched},
    {"[\x80-\xFF]", "A", class_failed},
    {"[\xFF-\x80]", "\x80", matched},
    {"[\x80-\x7F]", "\xC0", matched},
    {"[!\x80-\xFF]", "\x90", class_failed},
    {"\xE9*", "\xE9T\xC9", matched},
    {"\xE9", "\xC9", literal_failed},
};
// As signed bytes 0x99 is -103 and A is 65, so [A-\x99] holds everything from -103 to 65: 0xAA,
// 0xFF, 0x01 and the digit 0 are in, while B (66) and 0x98 (-104) are out.
INSTANTIATE_TEST_SUITE_P(HighBytes, MatchTable, testing::ValuesIn(high_bytes));

// A backslash that ends the pattern: inside a class it is a malformed member for every
// text the class is asked about; outside one it is an ordinary character.
const MatchRow trailing_backslash[] = {
    {"[\\", "A", bad_pattern},       {"[\\", "\\", bad_pattern},  {"[\\", "]", bad_pattern},
    {"[A\\", "A", bad_pattern},      {"[A\\", "B", bad_pattern},  {"[A\\", "\\", bad_pattern},
    {"[!\\", "A", bad_pattern},      {"[A-\\", "B", bad_pattern}, {"[A-\\", "\\", bad_pattern},
    {"[\\", "", text_ended_first},   {"A\\", "A\\", matched},     {"A\\", "A", text_ended_first},
    {"A\\", "AB", literal_failed},   {"*\\", "DIR\\", matched},   {"[A-\\\\]", "\\", matched},
    {"[A-\\\\]", "]", class_failed},
};
// In the last two rows the class text is [A-\\], a range ending in an escaped backslash (0x5C), so
// the bracket closes it and ] (0x5D) is outside the range.
INSTANTIATE_TEST_SUITE_P(TrailingBackslash, MatchTable, testing::ValuesIn(trailing_backslash));

} // namespace
