// The Trash's record: written as the desktop's Trash reads it, and read back from ours and
// from other tools', a broken record refused rather than half taken.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sentry/sentry_info.h"

namespace {

// The record is checked byte for byte and then read back, so writer and reader are held to each
// other and to the fixed text. In the path a space becomes %20, '%' becomes %25 and each UTF-8
// byte beyond ASCII its own %XX, while '/' stays; the DOS path goes out unencoded.
TEST(SentryInfo, WrittenWithPathEncodedAndTheDosPathBeside) {
    char text[512];
    const SentryDate when{2027, 1, 2, 3, 4, 5};
    const std::size_t length =
        sentry_info_write("/tmp/a dir/n%\xc3\xa4.txt", "A:\\A~1234\\N~ABCD.TXT", when, text, sizeof text);
    // Built from the returned length rather than up to a NUL, so a length that counted the
    // terminator would fail here.
    EXPECT_EQ(std::string(text, length),
              "[Trash Info]\nPath=/tmp/a%20dir/n%25%C3%A4.txt\nDeletionDate=2027-01-02T03:04:05\n"
              "X-KV-ZAPR-DosPath=A:\\A~1234\\N~ABCD.TXT\n");
    SentryInfo info;
    ASSERT_EQ(sentry_info_read(text, length, &info), 0);
    EXPECT_STREQ(info.path, "/tmp/a dir/n%\xc3\xa4.txt");
    EXPECT_STREQ(info.dos_path, "A:\\A~1234\\N~ABCD.TXT");
    EXPECT_EQ(info.deleted.second, 5);
    EXPECT_EQ(sentry_info_write("/x", "A:\\X", when, text, 40), 0u); // does not fit: nothing
}

struct ReadCase {
    const char *text;
    const char *path;     // null when refused
    const char *dos_path; // "" for another tool's record
};

// Keys count only under [Trash Info], in either order, and the first of two Path lines wins. Path
// and date are both required, the DOS path is not, but a bad one refuses the whole record. The
// date must have its exact shape: a sign, a leading space, a one-digit month or a trailing Z is
// refused.
const ReadCase read_cases[] = {
    {"[Trash Info]\nPath=sub/f.txt\nDeletionDate=2026-12-31T23:59:59\n", "sub/f.txt", ""},
    {"[Trash Info]\r\nPath=/a%2Fb\r\nDeletionDate=2026-12-31T23:59:59\r\n", "/a/b", ""},
    {"[Other]\nPath=/x\n[Trash Info]\nDeletionDate=2026-01-01T00:00:00\nPath=/y\n", "/y", ""},
    {"[Trash Info]\nPath=/x\nPath=/y\nDeletionDate=2026-01-01T00:00:00\n", "/x", ""},
    {"[Trash Info]\nPath=/x\n", nullptr, ""},
    {"[Trash Info]\nDeletionDate=2026-01-01T00:00:00\n", nullptr, ""},
    {"Path=/x\nDeletionDate=2026-01-01T00:00:00\n", nullptr, ""},
    {"[Trash Info]\nPath=/x%00y\nDeletionDate=2026-01-01T00:00:00\n", nullptr, ""},
    {"[Trash Info]\nPath=/x%4\nDeletionDate=2026-01-01T00:00:00\n", nullptr, ""},
    {"[Trash Info]\nPath=/x\nDeletionDate=2026-13-01T00:00:00\n", nullptr, ""},
    {"[Trash Info]\nPath=/x\nDeletionDate=2026-01-01T00:00:00Z\n", nullptr, ""},
    {"[Trash Info]\nPath=/x\nDeletionDate=+026-01-01T00:00:00\n", nullptr, ""},
    {"[Trash Info]\nPath=/x\nDeletionDate=2026-1-01T00:00:00\n", nullptr, ""},
    {"[Trash Info]\nPath=/x\nDeletionDate= 2026-01-01T00:00:00\n", nullptr, ""},
    {"[Trash Info]\nPath=/x\nDeletionDate=2026-01-01T00:00:00\nX-KV-ZAPR-DosPath=B:\\X\n", "/x",
     "B:\\X"},
    {"[Trash Info]\nPath=/x\nDeletionDate=2026-01-01T00:00:00\nX-KV-ZAPR-DosPath=/x\n", nullptr, ""},
    {"[Trash Info]\nPath=/x\nDeletionDate=2026-01-01T00:00:00\nX-KV-ZAPR-DosPath=B:\\\x1b\n",
     nullptr, ""},
};

TEST(SentryInfo, ARawNulInThePathIsRefused) {
    // An array, not a pointer: sizeof counts the bytes behind the embedded NUL, and the 1 taken
    // off below is the literal's own terminator. With strlen the text would end at "Path=" and the
    // case would test something else.
    const char text[] = "[Trash Info]\nPath=\0/x\nDeletionDate=2026-01-01T00:00:00\n";
    SentryInfo info;
    EXPECT_EQ(sentry_info_read(text, sizeof text - 1, &info), -1);
}

TEST(SentryInfo, ReadFromEveryToolOrRefused) {
    for (const ReadCase &c : read_cases) {
        SentryInfo info;
        const int result = sentry_info_read(c.text, std::strlen(c.text), &info);
        EXPECT_EQ(result, c.path == nullptr ? -1 : 0) << c.text;
        // The fields are compared only after a successful read.
        if (c.path != nullptr && result == 0) {
            EXPECT_STREQ(info.path, c.path) << c.text;
            EXPECT_STREQ(info.dos_path, c.dos_path) << c.text;
        }
    }
}

TEST(SentryInfo, DatesOrderAsTime) {
    EXPECT_EQ(sentry_date_seconds({1970, 1, 1, 0, 0, 0}), 0);
    // 1 March 2000 is 11017 days after the epoch (10957 to the new year, then 31 + 29), which
    // makes 951868800, and one second more. It fails if 2000 is not counted as a leap year.
    EXPECT_EQ(sentry_date_seconds({2000, 3, 1, 0, 0, 1}), 951868801);
    EXPECT_EQ(sentry_date_seconds({2024, 3, 1, 0, 0, 0}) - sentry_date_seconds({2024, 2, 28, 0, 0, 0}),
              2 * 86400); // a leap year's February
}

} // namespace
