// getdents64 has no glibc wrapper here, so it is called through syscall.
#include "platform/resolve/dir_reader.h"
#include "platform/resolve/zero_byte.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct HostDirent {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// The name ends within the last eight bytes of its record, which the kernel pads to a
// multiple of eight; the bytes after its NUL are whatever the buffer held. Those eight
// bytes are read as one word, the ones before the name (of a short name's record) made
// non-zero, and the first zero byte found at once: no loop whose end is guessed per name.
std::size_t name_length(const HostDirent *record) {
    const std::size_t room = record->d_reclen - offsetof(HostDirent, d_name);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t tail;
        std::memcpy(&tail, reinterpret_cast<const char *>(record) + record->d_reclen - 8, 8);
        if (room < 8) {
            tail |= (std::uint64_t{1} << (8 * (8 - room))) - 1;
        }
        return room - 8 + first_zero_byte(tail);
    }
    std::size_t length = room > 8 ? room - 8 : 0;
    while (length < room && record->d_name[length] != '\0') {
        ++length;
    }
    return length;
}

} // namespace

int dir_reader_start(DirReader *reader, int fd, DirOffset offset) {
    reader->fd = fd;
    reader->filled = 0;
    reader->at = 0;
    return offset == dir_offset_at_start || lseek(fd, 0, SEEK_SET) == 0 ? 0 : -1;
}

int dir_reader_next(DirReader *reader, DirEntry *entry) {
    if (reader->at >= reader->filled) {
        long got;
        do {
            got = syscall(SYS_getdents64, reader->fd, reader->buffer, sizeof reader->buffer);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            return got == 0 ? 0 : -1;
        }
        reader->filled = got;
        reader->at = 0;
    }
    const auto *record = reinterpret_cast<const HostDirent *>(reader->buffer + reader->at);
    reader->at += record->d_reclen;
    entry->name = record->d_name;
    entry->length = name_length(record);
    entry->inode = record->d_ino;
    entry->type = record->d_type;
    return 1;
}

DirReader *dir_reader_shared() {
    // From the heap, beside the run's first blocks, rather than a buffer of its own: the
    // entries the first reading writes then fall on a page the run has touched already.
    static DirReader *reader = nullptr;
    if (reader == nullptr) {
        reader = static_cast<DirReader *>(std::malloc(sizeof *reader));
    }
    return reader;
}
