// The handover's text: what the program writes is read back whole, and what is not
// written so is never taken for no handover when it names the path.
#include "platform/handover/handover_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "case_names.h"
#include "platform/handover/handover.h"

namespace {

// The one path asked for throughout these tests, ten characters once the escapes are undone. A
// text whose first field is another path is expected to read as absent, however well formed the
// rest is.
constexpr char path[] = "D:\\W\\A.BAK";

struct ReadCase {
    const char *text; // the variable's text, null for none
    // Also settles what line of output is expected: a host path comes back for handover_taken and
    // for no other reading.
    HandoverReading reading;
};

// Fields after the path: the directory's device and inode, alone, the file's device,
// inode and kind, its handle, status change, birth and size, and the host path.
const ReadCase read_cases[] = {
    {nullptr, handover_absent},
    {"D:\\W\\B.BAK|1|2|1|3|4|0|-|1700000000.123456789|-|5|w/B.BAK", handover_absent},
    {"D:\\W\\A.BAK\\X|1|2|1|3|4|0|-|1700000000.123456789|-|5|w/A.BAK/X", handover_absent},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|1700000000.123456789|-|5|w/A.BAK", handover_taken},
    {"D:\\W\\A.BAK|1|2|0|3|4|2|1:0a0B|0.000000000|1.000000001|0|A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|0|3|4|2|1:0a0b|0.000000000|1.000000001|0|A.BAK", handover_taken},
    {"D:\\W\\A.BAK|1|2|0|3|4|1|255:ff|-1.000000000|-|0|A.BAK", handover_taken},
    {"D:\\W\\A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|1700000000.123456789|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|1700000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|1700000000.12345678|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|1700000000.1234567890|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|1.000000000|1|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|9223372036854775808.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|1:|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|1:0|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|:00|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|2147483648:00|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|1:0g|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|18446744073709551616|2|1|3|4|0|-|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|+1|2|1|3|4|0|-|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK| 1|2|1|3|4|0|-|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|2|3|4|0|-|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|3|-|1.000000000|-|5|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|1.000000000|-|5|", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|1.000000000|-|5", handover_malformed},
    {"D:\\W\\A.BAK|1|2|1|3|4|0|-|1.000000000|-|w/A.BAK", handover_malformed},
};

// The rows probe the edges of each field. Hex digits must be lower case, so 1:0a0b is taken and
// 1:0a0B is malformed. A fraction has exactly nine digits. Numbers stop at their type's limit:
// 18446744073709551616 is one past 64 unsigned bits, 9223372036854775808 one past 64 signed bits,
// and 2147483648 one past a 32-bit signed handle type.
class HandoverRead : public testing::TestWithParam<ReadCase> {};

TEST_P(HandoverRead, IsTakenOnlyWhenWholeAndForThePath) {
    HandedEntry entry{};
    // Starts null so that the last check can tell whether the reader set it.
    const char *host_path = nullptr;
    EXPECT_EQ(handover_read(GetParam().text, path, &entry, &host_path), GetParam().reading);
    // Compares two truths, so it fails both when a taken text yields no host path and when an
    // absent or malformed one does.
    EXPECT_EQ(host_path != nullptr, GetParam().reading == handover_taken);
}

INSTANTIATE_TEST_SUITE_P(Table, HandoverRead, testing::ValuesIn(read_cases),
                         [](const testing::TestParamInfo<ReadCase> &row) {
                             // GoogleTest wants unique names without bars, colons or backslashes,
                             // so the raw text can't serve as one. The first row hands over a null
                             // text, which case_name has to accept.
                             return case_name(row.index, row.param.text);
                         });

// The devices, inodes and other numbers differ from one another, so two fields read in the wrong
// order would show up.
TEST(HandoverText, EveryFieldIsReadBack) {
    HandedEntry entry{};
    const char *host_path = nullptr;
    const char text[] =
        "D:\\W\\A.BAK|11|22|1|33|44|2|7:00ff10|1700000000.000000042|1600000000.5|9|w/x|y/A.BAK";
    // The birth ends in .5, which is not padded out to 500000000 nanoseconds but refused. The
    // whole text below differs only in having all nine digits.
    ASSERT_EQ(handover_read(text, path, &entry, &host_path), handover_malformed); // birth cut
    const char whole[] = "D:\\W\\A.BAK|11|22|1|33|44|2|7:00ff10|1700000000.000000042|"
                         "1600000000.500000000|9|w/x|y/A.BAK";
    ASSERT_EQ(handover_read(whole, path, &entry, &host_path), handover_taken);
    EXPECT_EQ(entry.dir_device, 11U);
    EXPECT_EQ(entry.dir_inode, 22U);
    EXPECT_EQ(entry.alone, 1U);
    EXPECT_EQ(entry.file.device, 33U);
    EXPECT_EQ(entry.file.inode, 44U);
    EXPECT_EQ(entry.file.kind, static_cast<std::uint32_t>(handed_other));
    EXPECT_EQ(entry.file.handle_type, 7);
    // Six hex digits, 00ff10, make three bytes. The length is asserted first because the
    // comparison below relies on it.
    ASSERT_EQ(entry.file.handle_length, 3U);
    // Compared as memory, since the first byte is zero and would end a string comparison at once.
    EXPECT_EQ(std::memcmp(entry.file.handle, "\x00\xff\x10", 3), 0);
    EXPECT_EQ(entry.file.changed.seconds, 1700000000);
    // The fraction counts nanoseconds with its leading zeros: .000000042 is 42.
    EXPECT_EQ(entry.file.changed.nanoseconds, 42U);
    EXPECT_EQ(entry.file.born_kept, 1U);
    EXPECT_EQ(entry.file.born.seconds, 1600000000);
    EXPECT_EQ(entry.file.born.nanoseconds, 500000000U);
    EXPECT_EQ(entry.file.size, 9U);
    EXPECT_STREQ(host_path, "w/x|y/A.BAK"); // a host name may hold '|'
}

// Builds an entry with values near the limits of their fields. The handle is filled in place, so
// handle_length must not exceed dos_handle_room; a test that wants a longer one raises the number
// afterwards.
HandedEntry written_entry(std::uint32_t handle_length) {
    HandedEntry entry{};
    entry.dir_device = 2049;
    entry.dir_inode = 7;
    entry.alone = 1;
    // The largest 64-bit value, one below the number the table above expects to be refused.
    entry.file.device = 18446744073709551615ULL;
    entry.file.inode = 12;
    entry.file.kind = handed_link;
    entry.file.handle_type = 1;
    entry.file.handle_length = handle_length;
    for (std::uint32_t i = 0; i < handle_length; ++i) {
        // The cast keeps the low eight bits: byte 7 is 259, stored as 3. Neighbouring bytes
        // differ, so a shifted or repeated byte is noticed.
        entry.file.handle[i] = static_cast<unsigned char>(i * 37);
    }
    // A time before 1970 with the largest nanosecond count that fits, so both the sign and all
    // nine digits must survive.
    entry.file.changed = {-5, 999999999};
    // Odd lengths carry a birth time and even ones do not, so the lengths 0 and 1 already cover
    // both forms.
    entry.file.born_kept = handle_length % 2;
    entry.file.born = entry.file.born_kept != 0 ? DosStamp{1766400000, 5} : DosStamp{0, 0};
    entry.file.size = 4096;
    return entry;
}

// What the program writes, in a directory below the root or in the root itself, with a
// handle of any length or none, the interpreter reads back as it was written.
TEST(HandoverText, WhatIsWrittenIsReadBack) {
    for (const std::uint32_t handle_length : {0U, 1U, 8U, static_cast<std::uint32_t>(dos_handle_room)}) {
        const HandedEntry written = written_entry(handle_length);
        for (const char *dir : {"w/sub", ""}) {
            char out[handover_room];
            // Only the first five bytes of the name count, so "junk" must not reach the host path
            // read back below.
            ASSERT_TRUE(handover_write(path, written, dir, "A.BAKjunk", 5, out, sizeof out));
            const std::string prefix = std::string(handover_variable) + "=";
            // The reader takes the value alone. The prefix is asserted because the next step skips
            // that many characters.
            ASSERT_EQ(std::string(out).substr(0, prefix.size()), prefix);
            HandedEntry read{};
            const char *host_path = nullptr;
            ASSERT_EQ(handover_read(out + prefix.size(), path, &read, &host_path),
                      handover_taken)
                << out;
            EXPECT_EQ(read.dir_device, written.dir_device);
            EXPECT_EQ(read.dir_inode, written.dir_inode);
            EXPECT_EQ(read.alone, written.alone);
            EXPECT_EQ(read.file.device, written.file.device);
            EXPECT_EQ(read.file.inode, written.file.inode);
            EXPECT_EQ(read.file.kind, written.file.kind);
            EXPECT_EQ(read.file.handle_length, written.file.handle_length);
            EXPECT_EQ(std::memcmp(read.file.handle, written.file.handle, handle_length), 0);
            // Without a handle its type is not carried over: the entry was written with type 1 but
            // reads back as 0.
            EXPECT_EQ(read.file.handle_type, handle_length == 0 ? 0 : written.file.handle_type);
            EXPECT_EQ(read.file.changed.seconds, written.file.changed.seconds);
            EXPECT_EQ(read.file.changed.nanoseconds, written.file.changed.nanoseconds);
            EXPECT_EQ(read.file.born_kept, written.file.born_kept);
            EXPECT_EQ(read.file.born.seconds, written.file.born.seconds);
            EXPECT_EQ(read.file.born.nanoseconds, written.file.born.nanoseconds);
            EXPECT_EQ(read.file.size, written.file.size);
            // In the root no slash may precede the name.
            EXPECT_STREQ(host_path, dir[0] == '\0' ? "A.BAK" : "w/sub/A.BAK");
        }
    }
}

TEST(HandoverText, NothingIsWrittenWhereItDoesNotFitOrIsOutOfRange) {
    char out[handover_room];
    // Room for 60 is too little: the path (10), the device (20), the handle's hex digits (16), the
    // changed time (12) and the size (4) already make 62, before any separator.
    EXPECT_FALSE(handover_write(path, written_entry(8), "w", "A.BAK", 5, out, 60));
    HandedEntry wrong = written_entry(8);
    // Only the number is raised; the handle's bytes stay within their array.
    wrong.file.handle_length = dos_handle_room + 1;
    EXPECT_FALSE(handover_write(path, wrong, "w", "A.BAK", 5, out, sizeof out));
    wrong = written_entry(8);
    // One past the largest nanosecond count, which would need a tenth digit.
    wrong.file.changed.nanoseconds = 1000000000U;
    EXPECT_FALSE(handover_write(path, wrong, "w", "A.BAK", 5, out, sizeof out));
}

} // namespace
