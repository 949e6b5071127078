// The mount points sit sorted by the directory that holds them, then by name, so that a
// listing finds in one search whether its directory holds any and then each by name.
#include "platform/resolve/mount_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/resolve/mount_text.h"

namespace {

struct MountPoint {
    char *path;         // the whole path, NUL-terminated
    std::size_t parent; // the length of the directory holding it ("/" counts 1)
    std::size_t length;
};

struct MountTable {
    int fd = -1;
    bool failed = false;
    MountPoint *points = nullptr;
    std::size_t count = 0;
};

MountTable table;

void free_points() {
    for (std::size_t i = 0; i < table.count; ++i) {
        std::free(table.points[i].path);
    }
    std::free(table.points);
    table.points = nullptr;
    table.count = 0;
}

// The whole file, read from its start; null when it cannot be read.
char *read_all(int fd, std::size_t *size) {
    if (lseek(fd, 0, SEEK_SET) != 0) {
        return nullptr;
    }
    std::size_t room = 16384;
    std::size_t used = 0;
    auto *text = static_cast<char *>(std::malloc(room));
    while (text != nullptr) {
        if (used == room) {
            char *grown = static_cast<char *>(std::realloc(text, room * 2));
            if (grown == nullptr) {
                break;
            }
            text = grown;
            room *= 2;
        }
        const ssize_t got = read(fd, text + used, room - used);
        if (got == 0) {
            *size = used;
            return text;
        }
        if (got < 0 && errno != EINTR) {
            break;
        }
        used += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    std::free(text);
    return nullptr;
}

std::size_t parent_length(const char *path, std::size_t length) {
    std::size_t slash = length;
    while (slash > 0 && path[slash - 1] != '/') {
        --slash;
    }
    return slash <= 1 ? 1 : slash - 1;
}

// The point's own name within its path, after the directory that holds it.
const char *name_of(const MountPoint &point, std::size_t *length) {
    const char *own = point.path + point.parent + (point.parent == 1 ? 0 : 1);
    *length = point.length - static_cast<std::size_t>(own - point.path);
    return own;
}

// Compares a point with dir (length bytes) and name: by directory, then by name.
int compare(const MountPoint &point, const char *dir, std::size_t length, const char *name,
            std::size_t name_length) {
    const std::size_t shorter = std::min(point.parent, length);
    int order = std::memcmp(point.path, dir, shorter);
    if (order == 0 && point.parent != length) {
        order = point.parent < length ? -1 : 1;
    }
    if (order != 0 || name == nullptr) {
        return order;
    }
    std::size_t own_length = 0;
    const char *own = name_of(point, &own_length);
    order = std::memcmp(own, name, std::min(own_length, name_length));
    if (order == 0 && own_length != name_length) {
        order = own_length < name_length ? -1 : 1;
    }
    return order;
}

bool add_point(const char *line, std::size_t length, std::size_t *capacity) {
    char path[4096];
    const long got = mountinfo_mount_point(line, length, path, sizeof path);
    if (got <= 1 || path[0] != '/') {
        return got >= 0; // the root mount, or a line this table has no use for
    }
    if (table.count == *capacity) {
        const std::size_t next = *capacity == 0 ? 64 : *capacity * 2;
        auto *grown =
            static_cast<MountPoint *>(std::realloc(table.points, next * sizeof(MountPoint)));
        if (grown == nullptr) {
            return false;
        }
        table.points = grown;
        *capacity = next;
    }
    const std::size_t size = static_cast<std::size_t>(got);
    char *copy = static_cast<char *>(std::malloc(size + 1));
    if (copy == nullptr) {
        return false;
    }
    std::memcpy(copy, path, size + 1);
    table.points[table.count++] = {copy, parent_length(copy, size), size};
    return true;
}

bool load_points() {
    free_points();
    std::size_t size = 0;
    char *text = read_all(table.fd, &size);
    if (text == nullptr) {
        return false;
    }
    std::size_t capacity = 0;
    bool whole = true;
    for (std::size_t at = 0; at < size && whole;) {
        const char *end = static_cast<const char *>(std::memchr(text + at, '\n', size - at));
        const std::size_t line_end = end == nullptr ? size : static_cast<std::size_t>(end - text);
        whole = add_point(text + at, line_end - at, &capacity);
        at = line_end + 1;
    }
    std::free(text);
    if (!whole) {
        free_points();
        return false;
    }
    std::sort(table.points, table.points + table.count,
              [](const MountPoint &a, const MountPoint &b) {
                  std::size_t name_length = 0;
                  const char *name = name_of(b, &name_length);
                  return compare(a, b.path, b.parent, name, name_length) < 0;
              });
    return true;
}

// The kernel marks the table's descriptor when a mount comes or goes; a failed look
// counts as a change.
bool changed_since_read() {
    struct pollfd watch = {table.fd, POLLPRI, 0};
    return poll(&watch, 1, 0) != 0;
}

} // namespace

bool mount_table_current() {
    if (table.failed) {
        return false;
    }
    if (table.fd < 0) {
        table.fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (table.fd < 0) {
            table.failed = true;
            return false;
        }
        // Looked at before the first reading, so that no change after it goes unmarked.
        changed_since_read();
        if (!load_points()) {
            table.failed = true;
            return false;
        }
        return true;
    }
    if (changed_since_read() && !load_points()) {
        table.failed = true;
        return false;
    }
    return true;
}

bool mount_table_has_points_in(const char *dir, std::size_t length) {
    const MountPoint *begin = table.points;
    const MountPoint *end = begin + table.count;
    const MountPoint *first = std::lower_bound(
        begin, end, 0, [dir, length](const MountPoint &point, int) {
            return compare(point, dir, length, nullptr, 0) < 0;
        });
    return first != end && compare(*first, dir, length, nullptr, 0) == 0;
}

bool mount_table_holds(const char *dir, std::size_t length, const char *name,
                       std::size_t name_length) {
    const MountPoint *begin = table.points;
    const MountPoint *end = begin + table.count;
    const MountPoint *first = std::lower_bound(
        begin, end, 0, [=](const MountPoint &point, int) {
            return compare(point, dir, length, name, name_length) < 0;
        });
    return first != end && compare(*first, dir, length, name, name_length) == 0;
}

void mount_table_forget() {
    free_points();
    if (table.fd >= 0) {
        close(table.fd);
    }
    table = MountTable{};
}
