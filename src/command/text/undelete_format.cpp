// UNDELETE's lines, laid out as DIR lays out its entries.
#include "command/text/undelete_format.h"

#include <cstdio>

#include "command/text/dir_format.h"

void format_undelete_line(const char *dos_path, std::uint64_t size, std::uint16_t date,
                          std::uint16_t time, char out[undelete_line_room]) {
    char size_text[thousands_room];
    format_thousands(size, size_text);
    char when[date_time_room];
    format_date_time(date, time, when);
    std::snprintf(out, undelete_line_room, "%-30s %13s %s", dos_path, size_text, when);
}
