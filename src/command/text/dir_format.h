// The texts of DIR's lines, laid out as DOS lays them out. Pure: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for a number with thousands separators ("18,446,744,073,709,551,615").
constexpr std::size_t thousands_room = 27;
// Room for an entry's line without its host name.
constexpr std::size_t entry_line_room = 64;
// A /W line: five cells of 15 characters shown; a cell holds at most 15 bytes.
constexpr int wide_cells = 5;
constexpr int wide_cell_width = 15;
constexpr std::size_t wide_line_room = wide_cells * 2 * wide_cell_width + 1;

void format_thousands(std::uint64_t value, char out[thousands_room]);

// Room for a date and time as DIR shows them.
constexpr std::size_t date_time_room = 20;

// "05-31-94   6:22a": DOS's packed date and time, as MM-DD-YY and hh:mm with a or p.
void format_date_time(std::uint16_t date, std::uint16_t time, char out[date_time_room]);

// "COMMAND  COM        54,645 05-31-94   6:22a": the name padded to 8 characters shown and
// the extension to 3, "<DIR>" or the size, the date MM-DD-YY and the time hh:mm with a or p.
void format_entry_line(const char *dos_name, bool directory, std::uint32_t size, std::uint16_t date,
                       std::uint16_t time, char out[entry_line_room]);

// One /W cell: "[NAME]" for a directory, "NAME.EXT" otherwise, with '*' after a shared name.
void format_wide_cell(const char *dos_name, bool directory, bool shared,
                      char out[wide_cell_width + 1]);

// Appends a cell to a /W line (NUL-terminated, "" and 0 cells at first), padding the cells
// before it to their width.
void append_wide_cell(char line[wide_line_room], int *cells, const char *cell);

// "        5 file(s)         64,143 bytes" and "                      70,172,672 bytes free".
void format_count_line(std::uint64_t files, std::uint64_t bytes, char *out, std::size_t size);
void format_free_line(std::uint64_t bytes, char *out, std::size_t size);
