// The handover's text: what the program writes is read back whole, and what is not
// written so is never taken for no handover when it names the path.
#include "platform/handover/handover_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "case_names.h"
#include "platform/handover/handover.h"

namespace {

constexpr char path[] = "D:\\W\\A.BAK";

struct ReadCase {
    const char *text; // the variable's text, null for none
    HandoverReading reading;
};

const ReadCase read_cases[] = {
    {nullptr, handover_absent},
    {"D:\\W\\B.BAK|1|2|3|1|0|1700000000.123456789|w/B.BAK", handover_absent},
    {"D:\\W\\A.BAK\\X|1|2|3|1|0|1700000000.123456789|w/A.BAK/X", handover_absent},
    {"D:\\W\\A.BAK|1|2|3|1|0|1700000000.123456789|w/A.BAK", handover_taken},
    {"D:\\W\\A.BAK|1|2|3|0|2|0.000000000|A.BAK", handover_taken},
    {"D:\\W\\A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|w/A.BAK", handover_malformed}, // no listing start
    {"D:\\W\\A.BAK|1|2|3|1|0|1700000000|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|1700000000.12345678|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|1700000000.1234567890|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|1700000000.12345678x|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|.123456789|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|-1.000000000|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|9223372036854775808.000000000|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|18446744073709551616|2|3|1|0|1.000000000|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|+1|2|3|1|0|1.000000000|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK| 1|2|3|1|0|1.000000000|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|2|0|1.000000000|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|3|1.000000000|w/A.BAK", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|1.000000000|", handover_malformed},
    {"D:\\W\\A.BAK|1|2|3|1|0|1.000000000", handover_malformed},
};

class HandoverRead : public testing::TestWithParam<ReadCase> {};

TEST_P(HandoverRead, IsTakenOnlyWhenWholeAndForThePath) {
    HandedEntry entry{};
    const char *host_path = nullptr;
    EXPECT_EQ(handover_read(GetParam().text, path, &entry, &host_path), GetParam().reading);
    EXPECT_EQ(host_path != nullptr, GetParam().reading == handover_taken);
}

INSTANTIATE_TEST_SUITE_P(Table, HandoverRead, testing::ValuesIn(read_cases),
                         [](const testing::TestParamInfo<ReadCase> &row) {
                             return case_name(row.index, row.param.text);
                         });

TEST(HandoverText, EveryFieldIsReadBack) {
    HandedEntry entry{};
    const char *host_path = nullptr;
    const char text[] = "D:\\W\\A.BAK|11|22|33|1|2|1700000000.000000042|w/x|y/A.BAK";
    ASSERT_EQ(handover_read(text, path, &entry, &host_path), handover_taken);
    EXPECT_EQ(entry.device, 11U);
    EXPECT_EQ(entry.inode, 22U);
    EXPECT_EQ(entry.dir_inode, 33U);
    EXPECT_EQ(entry.alone, 1U);
    EXPECT_EQ(entry.kind, static_cast<std::uint64_t>(handed_other));
    EXPECT_EQ(entry.listed.seconds, 1700000000);
    EXPECT_EQ(entry.listed.nanoseconds, 42U);
    EXPECT_STREQ(host_path, "w/x|y/A.BAK"); // a host name may hold '|'
}

// What the program writes, in a directory below the root or in the root itself, the
// interpreter reads back as it was written.
TEST(HandoverText, WhatIsWrittenIsReadBack) {
    const HandedEntry written = {.device = 2049,
                                 .inode = 18446744073709551615ULL,
                                 .dir_inode = 7,
                                 .alone = 1,
                                 .kind = handed_link,
                                 .listed = {1766400000, 5}};
    for (const char *dir : {"w/sub", ""}) {
        char out[handover_room];
        ASSERT_TRUE(handover_write(path, written, dir, "A.BAKjunk", 5, out, sizeof out));
        const std::string prefix = std::string(handover_variable) + "=";
        ASSERT_EQ(std::string(out).substr(0, prefix.size()), prefix);
        HandedEntry read{};
        const char *host_path = nullptr;
        ASSERT_EQ(handover_read(out + prefix.size(), path, &read, &host_path), handover_taken)
            << out;
        EXPECT_EQ(read.device, written.device);
        EXPECT_EQ(read.inode, written.inode);
        EXPECT_EQ(read.dir_inode, written.dir_inode);
        EXPECT_EQ(read.alone, written.alone);
        EXPECT_EQ(read.kind, written.kind);
        EXPECT_EQ(read.listed.seconds, written.listed.seconds);
        EXPECT_EQ(read.listed.nanoseconds, written.listed.nanoseconds);
        EXPECT_STREQ(host_path, dir[0] == '\0' ? "A.BAK" : "w/sub/A.BAK");
    }
}

TEST(HandoverText, NothingIsWrittenWhereItDoesNotFit) {
    const HandedEntry entry = {
        .device = 1, .inode = 2, .dir_inode = 3, .alone = 0, .kind = handed_file, .listed = {1, 0}};
    char out[40];
    EXPECT_FALSE(handover_write(path, entry, "w", "A.BAK", 5, out, sizeof out));
}

} // namespace
