// The texts of DIR's lines, laid out as DOS lays them out. Pure: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for a number with thousands separators ("18,446,744,073,709,551,615").
constexpr std::size_t thousands_room = 27;
// Room for an entry's line without its host name.
constexpr std::size_t entry_line_room = 64;
// Room for a host name as shown: every byte may become "\xHH".
constexpr std::size_t shown_name_room = 4 * 255 + 1;
// A /W line: five cells of 15 characters shown; a cell holds at most 15 bytes.
constexpr int wide_cells = 5;
constexpr int wide_cell_width = 15;
constexpr std::size_t wide_line_room = wide_cells * 2 * wide_cell_width + 1;

void format_thousands(std::uint64_t value, char out[thousands_room]);

// "COMMAND  COM        54,645 05-31-94   6:22a": the name padded to 8 characters shown and
// the extension to 3, "<DIR>" or the size, the date MM-DD-YY and the time hh:mm with a or p.
void format_entry_line(const char *dos_name, bool directory, std::uint32_t size, std::uint16_t date,
                       std::uint16_t time, char out[entry_line_room]);

// Whether the host name is other than the DOS name with its letters in another case.
bool host_name_differs(const char *host_name, std::size_t length, const char *dos_name);

// The host name as it may reach a terminal: printable ASCII and whole UTF-8 characters that
// show as themselves stay; every other byte, and '\', become \xHH, so the name cannot move
// the cursor, change colours or pass for another.
void format_host_name(const char *host_name, std::size_t length, char out[shown_name_room]);

// One /W cell: "[NAME]" for a directory, "NAME.EXT" otherwise, with '*' after a shared name.
void format_wide_cell(const char *dos_name, bool directory, bool shared,
                      char out[wide_cell_width + 1]);

// Appends a cell to a /W line (NUL-terminated, "" and 0 cells at first), padding the cells
// before it to their width.
void append_wide_cell(char line[wide_line_room], int *cells, const char *cell);

// "        5 file(s)         64,143 bytes" and "                      70,172,672 bytes free".
void format_count_line(std::uint64_t files, std::uint64_t bytes, char *out, std::size_t size);
void format_free_line(std::uint64_t bytes, char *out, std::size_t size);
