// DIR's columns: name 8, extension 3, size right-aligned in 13 (room for 4,294,967,295),
// then date and time; the totals' numbers end in one column under the sizes' column.
#include "command/text/dir_format.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_listing.h"

namespace {

constexpr int name_columns = 8;
constexpr int ext_columns = 3;

// In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the others
// counts characters.
bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Copies length bytes and pads with blanks to `columns` characters shown: a UTF-8
// character takes one column whatever its byte count. Returns the bytes written.
std::size_t put_padded(char *out, const char *text, std::size_t length, int columns) {
    int shown = 0;
    // out may be text itself, as in append_wide_cell; each byte is then copied onto itself and
    // only the padding is new.
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = text[i];
        if (!is_continuation(static_cast<unsigned char>(text[i]))) {
            ++shown;
        }
    }
    std::size_t at = length;
    // Text already wider than the columns is kept whole and gets no blanks.
    while (shown < columns) {
        out[at++] = ' ';
        ++shown;
    }
    return at;
}

// The name and extension columns of a DOS name; "." and ".." stand in the name column.
std::size_t put_name_columns(char *out, const char *dos_name) {
    // A leading dot turns the split off, as ".." would otherwise become an empty name with the
    // extension ".".
    const bool dots = dos_name[0] == '.';
    const char *dot = dots ? nullptr : std::strchr(dos_name, '.');
    const std::size_t stem =
        dot == nullptr ? std::strlen(dos_name) : static_cast<std::size_t>(dot - dos_name);
    // "README.TXT" gives "README" and two blanks, the dividing blank, then "TXT": 12 columns in
    // all. No terminator is written; the caller puts it at the returned length.
    std::size_t at = put_padded(out, dos_name, stem, name_columns);
    out[at++] = ' ';
    const char *ext = dot == nullptr ? "" : dot + 1;
    at += put_padded(out + at, ext, std::strlen(ext), ext_columns);
    return at;
}

} // namespace

void format_thousands(std::uint64_t value, char out[thousands_room]) {
    char digits[thousands_room];
    const int count =
        std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        // A comma goes in wherever a multiple of three digits is left. 1234567 has 7 digits, so
        // commas precede those at index 1 and 4: "1,234,567".
        if (i > 0 && (count - i) % 3 == 0) {
            out[at++] = ',';
        }
        out[at++] = digits[i];
    }
    out[at] = '\0';
}

void format_entry_line(const char *dos_name, bool directory, std::uint32_t size, std::uint16_t date,
                       std::uint16_t time, char out[entry_line_room]) {
    char name[2 * dos_name_room + 2];
    name[put_name_columns(name, dos_name)] = '\0';
    char size_text[thousands_room];
    format_thousands(size, size_text);
    char when[date_time_room];
    format_date_time(date, time, when);
    std::snprintf(out, entry_line_room, directory ? "%s %-13s %s" : "%s %13s %s", name,
                  directory ? "<DIR>" : size_text, when);
}

void format_date_time(std::uint16_t date, std::uint16_t time, char out[date_time_room]) {
    const int hour = time >> 11;
    const int minute = (time >> 5) & 0x3F;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const int day = date & 0x1F;
    const int month = (date >> 5) & 0x0F;
    const int year = (1980 + (date >> 9)) % 100;
    std::snprintf(out, date_time_room, "%02d-%02d-%02d  %2d:%02d%c", month, day, year, hour12,
                  minute, hour < 12 ? 'a' : 'p');
}

// The brackets and the star count towards the cell's width, and snprintf cuts whatever goes beyond
// it.
void format_wide_cell(const char *dos_name, bool directory, bool shared,
                      char out[wide_cell_width + 1]) {
    std::snprintf(out, wide_cell_width + 1, directory ? "[%s]%s" : "%s%s", dos_name,
                  shared ? "*" : "");
}

// line must hold a terminated string, empty when *cells is 0. With two cells present the text is
// first padded to twice the cell width, counted in characters, so the third starts in its column
// even after multi-byte names.
void append_wide_cell(char line[wide_line_room], int *cells, const char *cell) {
    std::size_t at = std::strlen(line);
    if (*cells > 0) {
        // The cells before are padded only once another follows: no line ends in blanks.
        at = put_padded(line, line, at, *cells * wide_cell_width);
    }
    const std::size_t length = std::strlen(cell);
    std::memcpy(line + at, cell, length + 1);
    ++*cells;
}

void format_count_line(std::uint64_t files, std::uint64_t bytes, char *out, std::size_t size) {
    char files_text[thousands_room];
    char bytes_text[thousands_room];
    format_thousands(files, files_text);
    format_thousands(bytes, bytes_text);
    std::snprintf(out, size, "%9s file(s) %14s bytes", files_text, bytes_text);
}

// The width of 32 matches format_count_line: 9 for the file count, 9 for " file(s) " and 14 for
// the bytes. Both byte counts thus end in the same column, and changing one format means changing
// the other.
void format_free_line(std::uint64_t bytes, char *out, std::size_t size) {
    char bytes_text[thousands_room];
    format_thousands(bytes, bytes_text);
    std::snprintf(out, size, "%32s bytes free", bytes_text);
}
