// The texts of DIR's lines.
#include <gtest/gtest.h>

#include <string>

#include "command/text/dir_format.h"

namespace {

// The return copies the characters into a string before the local buffer goes away.
std::string thousands(std::uint64_t value) {
    char out[thousands_room];
    format_thousands(value, out);
    return out;
}

TEST(DirFormat, Thousands) {
    EXPECT_EQ(thousands(0), "0");
    EXPECT_EQ(thousands(999), "999");
    EXPECT_EQ(thousands(1000), "1,000");
    EXPECT_EQ(thousands(54645), "54,645");
    EXPECT_EQ(thousands(4294967295u), "4,294,967,295");
    // The largest 64-bit value needs 20 digits, 6 commas and the terminator, 27 characters that
    // thousands_room has to hold.
    EXPECT_EQ(thousands(18446744073709551615ull), "18,446,744,073,709,551,615");
}

// Years since 1980 sit from bit 9, the month from bit 5 and the day below. 31 May 1994 is 14 * 512
// + 5 * 32 + 31 = 7359. The year has seven bits, so 2107 is the last that fits.
constexpr std::uint16_t dos_date(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// The low five bits, DOS's two-second units, stay 0. 6:22 is 6 * 2048 + 22 * 32 = 12992.
constexpr std::uint16_t dos_time(int hour, int minute) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5));
}

struct LineCase {
    const char *dos_name;
    bool directory;
    std::uint32_t size;
    std::uint16_t date;
    std::uint16_t time;
    const char *line;
};

// Hours 0 and 12 both print as 12, told apart by a and p. Years print as two digits, so 2107 shows
// as 07, and a directory shows <DIR> in place of its size.
const LineCase line_cases[] = {
    {"COMMAND.COM", false, 54645, dos_date(1994, 5, 31), dos_time(6, 22),
     "COMMAND  COM        54,645 05-31-94   6:22a"},
    {"DOS", true, 0, dos_date(1996, 11, 25), dos_time(18, 49),
     "DOS          <DIR>         11-25-96   6:49p"},
    {".", true, 0, dos_date(2026, 12, 22), dos_time(0, 0),
     ".            <DIR>         12-22-26  12:00a"},
    {"..", true, 0, dos_date(2000, 1, 1), dos_time(12, 5),
     "..           <DIR>         01-01-00  12:05p"},
    {"A.B", false, 4294967295u, dos_date(2107, 12, 31), dos_time(23, 59),
     "A        B   4,294,967,295 12-31-07  11:59p"},
    {"MAK~KBGT", false, 0, dos_date(1980, 1, 1), dos_time(9, 7),
     "MAK~KBGT                 0 01-01-80   9:07a"},
    // A UTF-8 character takes one column whatever its bytes.
    {"\xC3\x84PFEL.\xC3\x96L", false, 1, dos_date(1994, 3, 22), dos_time(10, 0),
     "\xC3\x84PFEL    \xC3\x96L              1 03-22-94  10:00a"},
};

TEST(DirFormat, EntryLines) {
    for (const LineCase &c : line_cases) {
        char line[entry_line_room];
        format_entry_line(c.dos_name, c.directory, c.size, c.date, c.time, line);
        EXPECT_STREQ(line, c.line) << c.dos_name;
    }
}

TEST(DirFormat, WideLinesPadEveryCellButTheLast) {
    // Each call appends to the text already there and advances the count, so the line must begin
    // as an empty string and cells at 0.
    char line[wide_line_room] = "";
    int cells = 0;
    const char *names[] = {"[.]", "[..]", "COMMAND.COM", "\xC3\x84.TXT", "OLD.BAK*"};
    for (const char *name : names) {
        append_wide_cell(line, &cells, name);
    }
    EXPECT_EQ(cells, 5);
    EXPECT_STREQ(line,
                 "[.]            [..]           COMMAND.COM    \xC3\x84.TXT          OLD.BAK*");
    char cell[wide_cell_width + 1];
    format_wide_cell("SUB", true, false, cell);
    EXPECT_STREQ(cell, "[SUB]");
    // Eight letters, a dot, three more, two brackets and the star make 15 characters, the full
    // width of a cell.
    format_wide_cell("ABCDEFGH.EXT", true, true, cell);
    EXPECT_STREQ(cell, "[ABCDEFGH.EXT]*");
    format_wide_cell("OLD.BAK", false, true, cell);
    EXPECT_STREQ(cell, "OLD.BAK*");
}

TEST(DirFormat, TotalsEndUnderTheSizes) {
    char line[128];
    // The byte figures of all three lines end in column 32, whatever their length, and the file
    // count ends in column 9.
    format_count_line(5, 64143, line, sizeof line);
    EXPECT_STREQ(line, "        5 file(s)         64,143 bytes");
    format_free_line(70172672, line, sizeof line);
    EXPECT_STREQ(line, "                      70,172,672 bytes free");
    format_count_line(200002, 0, line, sizeof line);
    EXPECT_STREQ(line, "  200,002 file(s)              0 bytes");
}

} // namespace
