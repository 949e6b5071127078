// The console's own formatting of plain conversions: byte for byte what vsnprintf gives,
// and a refusal (so that vsnprintf formats) for everything else.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console/plain_format.h"

namespace {

struct Formatted {
    // Negative when plain_format refuses; text is then left empty, whatever the buffer holds.
    int length;
    std::string text;
};

// The buffer has 256 bytes, so room must not be larger; a smaller room tests the limit.
Formatted plain(std::size_t room, const char *format, ...) {
    char out[256] = {};
    va_list arguments;
    va_start(arguments, format);
    const int length = plain_format(out, room, format, arguments);
    va_end(arguments);
    return {length, length < 0 ? std::string() : std::string(out)};
}

// The arguments are evaluated twice, once for each formatter, so they must have no side effects.
// At least one is needed after the format, and the expected text must fit in 256 bytes.
#define EXPECT_AS_PRINTF(format, ...)                                                              \
    do {                                                                                           \
        char expected[256];                                                                        \
        const int expected_length = std::snprintf(expected, sizeof expected, format, __VA_ARGS__); \
        const Formatted got = plain(sizeof expected, format, __VA_ARGS__);                         \
        EXPECT_EQ(got.length, expected_length) << format;                                          \
        EXPECT_EQ(got.text, expected) << format;                                                   \
    } while (0)

TEST(PlainFormat, GivesWhatPrintfGivesForThePlainConversions) {
    EXPECT_AS_PRINTF("%s", "");
    EXPECT_AS_PRINTF("%sDate last revised : %s \n", "KV-ZAPR(Purgomat) 5.0 - x", "Mar 22 1994");
    EXPECT_AS_PRINTF("\n\nElapsed Time  %d Min  %d Sec", 0, 59);
    // INT_MIN has no positive counterpart in int, so negating it before taking digits would
    // overflow; LONG_MIN and LLONG_MIN below pose the same problem.
    EXPECT_AS_PRINTF("%d %i %d %d", INT_MIN, INT_MAX, -1, 0);
    EXPECT_AS_PRINTF("%u %u", 0U, UINT_MAX);
    EXPECT_AS_PRINTF("%ld %li %lu", LONG_MIN, LONG_MAX, ULONG_MAX);
    EXPECT_AS_PRINTF("%lld %lli %llu", LLONG_MIN, LLONG_MAX, ULLONG_MAX);
    EXPECT_AS_PRINTF("%c=%llu:%llu;", 'A', 2049ULL, 12345678901ULL);
    EXPECT_AS_PRINTF("100%% %c%c", 'o', 'k');
    EXPECT_AS_PRINTF("%s%s%s", "a", "", "bc");
}

TEST(PlainFormat, TextWithoutConversionsIsCopied) {
    const Formatted got = plain(64, "Please Wait ....\n\n");
    EXPECT_EQ(got.length, 18);
    EXPECT_EQ(got.text, "Please Wait ....\n\n");
    EXPECT_EQ(plain(64, "").length, 0);
}

TEST(PlainFormat, RefusesWhatItDoesNotFormatItself) {
    const char *const formats[] = {"%5d", "%-8s", "%02d", "%.3s", "%x", "%hd", "%zu", "%p",
                                   "%+d", "% d",  "%*d",  "%f",   "%",  "%l",  "%lc", "%lls"};
    for (const char *format : formats) {
        // The ints 7 and 8 do not suit formats such as %.3s, %f or %p, so the refusal has to come
        // before an argument is read as the wrong type.
        EXPECT_EQ(plain(64, format, 7, 8).length, -1) << format;
    }
    EXPECT_EQ(plain(64, "%s", static_cast<const char *>(nullptr)).length, -1);
}

// Room includes the ending zero byte: five characters need 6. Where snprintf would cut the text
// short, the answer here is -1, and a room of 0 refuses even empty text.
TEST(PlainFormat, RefusesTextThatDoesNotFitWithItsEndingByte) {
    EXPECT_EQ(plain(6, "abcde").length, 5);
    EXPECT_EQ(plain(5, "abcde").length, -1);
    // Inserted text counts too: ab, c and de make five characters.
    EXPECT_EQ(plain(6, "ab%sde", "c").length, 5);
    EXPECT_EQ(plain(5, "ab%sde", "c").length, -1);
    EXPECT_EQ(plain(4, "%d", 1234).length, -1);
    EXPECT_EQ(plain(0, "").length, -1);
}

} // namespace
