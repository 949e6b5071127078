// Each directory is read once by find first, whole, and shown line by line as find next
// hands its entries over, so no name is copied but the subdirectories kept for /S. Those
// are listed after the directory's own entries, first to last, as the walk goes.
#include "command/dir_listing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command/dir_pager.h"
#include "command/text/dir_format.h"
#include "command/text/dir_request.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/large_data.h"

namespace {

// A directory part holds at most 65 characters, its separators included.
constexpr std::size_t most_dir_part = dos_max_dir - 1;
constexpr std::size_t line_room = 160;

struct Tally {
    std::uint64_t entries;
    std::uint64_t bytes;
};

struct ListingRun {
    unsigned switches;
    int attribute_mask;
    char pattern[fcb_width];
    Tally total;
    bool marked;
};

ListingRun run;

struct WideLine {
    char text[wide_line_room];
    int cells;
};

WideLine wide = {{0}, 0};

// The DOS names of the subdirectories of one directory, kept for /S.
struct SubdirQueue {
    char (*names)[dos_name_room];
    std::size_t count;
    std::size_t capacity;
};

bool has(unsigned bit) {
    return (run.switches & bit) != 0;
}

bool queue_add(SubdirQueue *queue, const char *name) {
    if (queue->count == queue->capacity) {
        const std::size_t capacity = queue->capacity == 0 ? 16 : queue->capacity * 2;
        void *grown = std::realloc(queue->names, capacity * sizeof *queue->names);
        if (grown == nullptr) {
            return false;
        }
        queue->names = static_cast<char(*)[dos_name_room]>(grown);
        queue->capacity = capacity;
    }
    std::memcpy(queue->names[queue->count++], name, dos_name_room);
    return true;
}

// "A:" is shown as "A:\", the root.
void shown_dir(const char *dir, char out[dos_max_path]) {
    std::snprintf(out, dos_max_path, "%s%s", dir, dir[2] == '\0' ? "\\" : "");
}

// dir and name joined by '\' into out; false when it does not fit.
bool join(const char *dir, const char *name, char *out, std::size_t size) {
    const int length = std::snprintf(out, size, "%s\\%s", dir, name);
    return length > 0 && static_cast<std::size_t>(length) < size;
}

bool dir_part_fits(const char *dir) {
    return std::strlen(dir) - 2 + 1 <= most_dir_part;
}

bool is_dot_entry(const char *dos_name) {
    return dos_name[0] == '.';
}

bool matches(const char *dos_name) {
    char laid_out[fcb_width];
    fcb_lay_out(dos_name, laid_out);
    return fcb_matches(run.pattern, laid_out);
}

bool show_volume(const char *dir) {
    std::uint32_t serial = 0;
    dos_volume_serial(dir[0] - 'A', &serial);
    char line[line_room];
    std::snprintf(line, sizeof line, " Volume in drive %c has no label", dir[0]);
    if (!pager_line(line)) {
        return false;
    }
    std::snprintf(line, sizeof line, " Volume Serial Number is %04X-%04X",
                  static_cast<unsigned>(serial >> 16), static_cast<unsigned>(serial & 0xFFFF));
    return pager_line(line);
}

bool show_heading(const char *dir) {
    char shown[dos_max_path];
    shown_dir(dir, shown);
    pager_set_place(shown);
    return pager_line("") && pager_line3(" Directory of ", shown, "") && pager_line("");
}

bool flush_wide() {
    if (wide.cells == 0) {
        return true;
    }
    wide.cells = 0;
    const bool written = pager_line(wide.text);
    wide.text[0] = '\0';
    return written;
}

bool show_bare(const char *dir, const char *dos_name) {
    if (is_dot_entry(dos_name)) {
        return true;
    }
    ++run.total.entries;
    if (has(dir_subdirectories)) {
        return pager_line3(dir, "\\", dos_name);
    }
    return pager_line(dos_name);
}

bool show_wide(const FindRecord &record, const FoundHostName &host) {
    char cell[wide_cell_width + 1];
    format_wide_cell(record.name, (record.attribute & attr_directory) != 0, host.shared != 0, cell);
    append_wide_cell(wide.text, &wide.cells, cell);
    return wide.cells < wide_cells || flush_wide();
}

bool show_full(const FindRecord &record, const FoundHostName &host) {
    char line[entry_line_room];
    format_entry_line(record.name, (record.attribute & attr_directory) != 0, record.size,
                      record.date, record.time, line);
    if (host.shared == 0 && !dos_host_name_differs(host.bytes, host.length, record.name)) {
        return pager_line(line);
    }
    KV_LARGE_DATA static char shown[dos_shown_name_room];
    dos_show_host_name(host.bytes, host.length, shown);
    return pager_line3(line, host.shared != 0 ? " *" : "  ", shown);
}

bool show_entry(const char *dir, const FindRecord &record, const FoundHostName &host,
                Tally *tally) {
    if (has(dir_bare)) {
        return show_bare(dir, record.name);
    }
    ++tally->entries;
    if ((record.attribute & attr_directory) == 0) {
        tally->bytes += record.size;
    }
    run.marked = run.marked || host.shared != 0;
    return has(dir_wide) ? show_wide(record, host) : show_full(record, host);
}

bool show_count(const Tally &tally) {
    char line[line_room];
    format_count_line(tally.entries, tally.bytes, line, sizeof line);
    return pager_line(line);
}

bool show_free(const char *dir) {
    std::uint64_t free_bytes = 0;
    dos_disk_free(dir[0] - 'A', &free_bytes);
    char line[line_room];
    format_free_line(free_bytes, line, sizeof line);
    return pager_line(line);
}

// Keeps a subdirectory for /S; one whose DOS name is shared cannot be reached by it.
void keep_subdirectory(const char *dir, const FindRecord &record, const FoundHostName &host,
                       SubdirQueue *queue) {
    if (!has(dir_subdirectories) || (record.attribute & attr_directory) == 0 ||
        is_dot_entry(record.name) || host.shared != 0 || queue_add(queue, record.name)) {
        return;
    }
    char child[2 * dos_max_path];
    join(dir, record.name, child, sizeof child);
    pager_line3("Insufficient memory, not listed: ", child, "");
}

// One line for each matching entry that find hands over from record on, under the
// directory's heading, shown before the first of them unless it already stands.
void show_entries(const char *dir, FindRecord *record, bool heading_shown, Tally *tally,
                  SubdirQueue *queue) {
    const bool headed = !has(dir_bare);
    for (int found = 0; found == 0 && !pager_stopped(); found = dos_find_next(record)) {
        FoundHostName host = {"", 0, 0};
        dos_find_host_name(record, &host);
        if (matches(record->name)) {
            if (headed && !heading_shown) {
                heading_shown = show_heading(dir);
            }
            show_entry(dir, *record, host, tally);
        }
        keep_subdirectory(dir, *record, host, queue);
    }
    if (headed && tally->entries > 0 && flush_wide()) {
        show_count(*tally);
    }
}

void list_below(const char *dir, const SubdirQueue &queue);

// Lists one directory; with /S then the directories below it. dos_ok, or the DOS error of
// its find first.
int list_one(const char *dir, bool top) {
    char find_path[dos_max_path];
    if (!join(dir, "*.*", find_path, sizeof find_path)) {
        return dos_path_too_long;
    }
    FindRecord record;
    // Bare names need no size, date or time: the listing then costs no statx per file.
    const int mask = run.attribute_mask | (has(dir_bare) ? find_names_only : 0);
    const int found = dos_find_first(find_path, mask, &record);
    if (found != 0 && dos_errno != dos_no_more_files) {
        return dos_errno;
    }
    bool heading_shown = false;
    if (top && !has(dir_bare)) {
        // Without /S the heading stands even over no entry, before "File not found".
        if (!show_volume(dir) ||
            (!has(dir_subdirectories) && !(heading_shown = show_heading(dir)))) {
            return dos_ok;
        }
    }
    Tally tally = {0, 0};
    SubdirQueue queue = {nullptr, 0, 0};
    if (found == 0) {
        show_entries(dir, &record, heading_shown, &tally, &queue);
    }
    run.total.entries += tally.entries;
    run.total.bytes += tally.bytes;
    list_below(dir, queue);
    std::free(queue.names);
    return dos_ok;
}

// A directory beyond DOS's limits is named and passed over, as the walk passes it over.
void list_below(const char *dir, const SubdirQueue &queue) {
    char child[2 * dos_max_path];
    for (std::size_t i = 0; i < queue.count && !pager_stopped(); ++i) {
        if (!join(dir, queue.names[i], child, sizeof child) || !dir_part_fits(child)) {
            pager_line3("Path too long, not listed: ", child, "");
            continue;
        }
        list_one(child, false);
    }
}

void show_totals(const char *dir) {
    if (has(dir_bare) || run.total.entries == 0) {
        return;
    }
    if (has(dir_subdirectories) &&
        !(pager_line("") && pager_line("Total files listed:") && show_count(run.total))) {
        return;
    }
    if (show_free(dir) && run.marked) {
        pager_line("* shares its DOS name with another entry: it cannot be opened or deleted "
                   "through that name");
    }
}

} // namespace

int list_directory_tree(const char *dir, const char pattern[fcb_width], unsigned switches,
                        std::uint64_t *listed) {
    run = ListingRun{switches, attr_directory, {0}, {0, 0}, false};
    if ((switches & dir_all) != 0) {
        run.attribute_mask |= attr_hidden | attr_system;
    }
    std::memcpy(run.pattern, pattern, fcb_width);
    pager_start((switches & dir_pause) != 0 ? pager_pausing : pager_running);
    *listed = 0;
    if (!dir_part_fits(dir)) {
        return dos_path_too_long;
    }
    const int error = list_one(dir, true);
    if (error == dos_ok) {
        show_totals(dir);
    }
    *listed = run.total.entries;
    return error;
}
