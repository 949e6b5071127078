// UNDELETE's lines, laid out as DIR lays out its entries.
#include "command/text/undelete_format.h"

#include <cstdio>

#include "command/text/dir_format.h"

void format_undelete_line(const char *dos_path, std::uint64_t size, std::uint16_t date,
                          std::uint16_t time, char out[undelete_line_room]) {
    char size_text[thousands_room];
    format_thousands(size, size_text);
    const int hour = time >> 11;
    const int minute = (time >> 5) & 0x3F;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const int day = date & 0x1F;
    const int month = (date >> 5) & 0x0F;
    const int year = (1980 + (date >> 9)) % 100;
    std::snprintf(out, undelete_line_room, "%-30s %13s %02d-%02d-%02d  %2d:%02d%c", dos_path,
                  size_text, month, day, year, hour12, minute, hour < 12 ? 'a' : 'p');
}
