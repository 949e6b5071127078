// The text of UNDELETE's lines. Pure: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for a line without its host path.
constexpr std::size_t undelete_line_room = 128;

// "A:\SUB\OLD.BAK                        1,234 01-01-27  10:05p": the DOS path padded to 30
// characters, the size and the date and time of the deletion as DIR shows them.
void format_undelete_line(const char *dos_path, std::uint64_t size, std::uint16_t date,
                          std::uint16_t time, char out[undelete_line_room]);
