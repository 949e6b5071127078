// UTF-16 and the program's bytes: every UTF-16 string has bytes that give it back, the
// unpaired surrogates included (WTF-8), and no two byte strings give one UTF-16 string.
#include "platform/windows/text/wide_text.h"

#include <gtest/gtest.h>

#include <string>

#include "case_names.h"

namespace {

struct WideCase {
    const char *name;
    std::wstring wide;
    std::string bytes;
};

class WideAndBytes : public testing::TestWithParam<WideCase> {};

TEST_P(WideAndBytes, GoEachIntoTheOther) {
    const WideCase &row = GetParam();
    char bytes[64];
    const long length = wtf8_from_utf16(row.wide.data(), row.wide.size(), bytes, sizeof bytes);
    ASSERT_GE(length, 0);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(length)), row.bytes);
    wchar_t wide[64];
    const long units = utf16_from_wtf8(row.bytes.data(), row.bytes.size(), wide, 64);
    ASSERT_GE(units, 0);
    EXPECT_EQ(std::wstring(wide, static_cast<std::size_t>(units)), row.wide);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WideAndBytes,
    testing::Values(
        WideCase{"ascii", L"ReadMe.Txt", "ReadMe.Txt"},
        WideCase{"two byte", L"caf\u00e9", "caf\xC3\xA9"},
        WideCase{"three byte", L"\u20ac", "\xE2\x82\xAC"},
        WideCase{"last before surrogates", L"\ud7ff", "\xED\x9F\xBF"},
        WideCase{"surrogate pair", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)},
                 "\xF0\x9F\x98\x80"},
        WideCase{"last code point", std::wstring{wchar_t(0xDBFF), wchar_t(0xDFFF)},
                 "\xF4\x8F\xBF\xBF"},
        WideCase{"lone high surrogate", std::wstring{L'a', wchar_t(0xD800), L'b'},
                 "a\xED\xA0\x80"
                 "b"},
        WideCase{"lone low surrogate", std::wstring{wchar_t(0xDC00)}, "\xED\xB0\x80"},
        WideCase{"high surrogate at the end", std::wstring{L'x', wchar_t(0xDBFF)},
                 "x\xED\xAF\xBF"},
        WideCase{"pair the wrong way round", std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)},
                 "\xED\xB8\x80\xED\xA0\xBD"},
        WideCase{"empty", L"", ""}),
    NamedBy<&WideCase::name>());

struct BadBytesCase {
    const char *name;
    std::string bytes;
};

class BytesThatAreNoText : public testing::TestWithParam<BadBytesCase> {};

TEST_P(BytesThatAreNoText, AreRefused) {
    wchar_t wide[16];
    EXPECT_EQ(utf16_from_wtf8(GetParam().bytes.data(), GetParam().bytes.size(), wide, 16), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, BytesThatAreNoText,
    testing::Values(BadBytesCase{"continuation alone", "a\x80"},
                    BadBytesCase{"cut short", "\xE2\x82"},
                    BadBytesCase{"overlong two byte", "\xC0\xAF"},
                    BadBytesCase{"overlong three byte", "\xE0\x80\xAF"},
                    BadBytesCase{"overlong four byte", "\xF0\x80\x80\xAF"},
                    BadBytesCase{"past the last code point", "\xF4\x90\x80\x80"},
                    BadBytesCase{"lead byte F5", "\xF5\x80\x80\x80"},
                    BadBytesCase{"surrogate pair as two surrogates", "\xED\xA0\xBD\xED\xB8\x80"},
                    BadBytesCase{"lead without its continuation", "\xC3"
                                                                  "A"}),
    NamedBy<&BadBytesCase::name>());

TEST(WideTextRoom, TooSmallIsRefusedEitherWay) {
    const std::wstring wide{wchar_t(0xD83D), wchar_t(0xDE00)};
    char bytes[3];
    EXPECT_EQ(wtf8_from_utf16(wide.data(), wide.size(), bytes, sizeof bytes), -1);
    wchar_t units[1];
    EXPECT_EQ(utf16_from_wtf8("\xF0\x9F\x98\x80", 4, units, 1), -1);
    EXPECT_EQ(utf16_from_wtf8("ab", 2, units, 1), -1);
}

struct PrefixCase {
    const char *name;
    std::string bytes;
    std::size_t whole;
};

class WholePrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(WholePrefix, EndsBetweenCharacters) {
    EXPECT_EQ(wtf8_whole_prefix(GetParam().bytes.data(), GetParam().bytes.size()),
              GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, WholePrefix,
    testing::Values(PrefixCase{"ascii", "abc", 3}, PrefixCase{"whole euro", "a\xE2\x82\xAC", 4},
                    PrefixCase{"euro cut after two", "a\xE2\x82", 1},
                    PrefixCase{"euro cut after one", "a\xE2", 1},
                    PrefixCase{"four byte cut after three", "\xF0\x9F\x98", 0},
                    PrefixCase{"whole four byte", "\xF0\x9F\x98\x80", 4},
                    PrefixCase{"two byte cut", "ab\xC3", 2}, PrefixCase{"empty", "", 0}),
    NamedBy<&PrefixCase::name>());

} // namespace
