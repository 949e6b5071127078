// Writing and reading the handover's text. The reading is strict, since what it cannot
// read whole must not pass for no handover at all: the interpreter would then delete
// whatever bears the name.
#include "platform/handover/handover_text.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/handover/handover.h"

namespace {

constexpr int nanosecond_digits = 9;

// Reads a decimal number up to the terminator: the text after it, or null.
const char *number_field(const char *text, char terminator, std::uint64_t *value) {
    if (*text < '0' || *text > '9') {
        return nullptr;
    }
    errno = 0;
    char *end = nullptr;
    *value = std::strtoull(text, &end, 10);
    return errno == 0 && end != nullptr && *end == terminator ? end + 1 : nullptr;
}

// Reads "seconds.nnnnnnnnn|": the text after it, or null.
const char *time_field(const char *text, ListingStart *out) {
    std::uint64_t seconds = 0;
    const char *rest = number_field(text, '.', &seconds);
    if (rest == nullptr || seconds > INT64_MAX) {
        return nullptr;
    }
    std::uint32_t nanoseconds = 0;
    for (int i = 0; i < nanosecond_digits; ++i) {
        if (rest[i] < '0' || rest[i] > '9') {
            return nullptr;
        }
        nanoseconds = nanoseconds * 10 + static_cast<std::uint32_t>(rest[i] - '0');
    }
    if (rest[nanosecond_digits] != '|') {
        return nullptr;
    }
    *out = {static_cast<std::int64_t>(seconds), nanoseconds};
    return rest + nanosecond_digits + 1;
}

} // namespace

bool handover_write(const char *dos_path, const HandedEntry &entry, const char *host_dir,
                    const char *host_name, std::size_t name_length, char *out, std::size_t room) {
    const char *separator = host_dir[0] == '\0' ? "" : "/";
    const int written =
        std::snprintf(out, room,
                      "%s=%s|%" PRIu64 "|%" PRIu64 "|%" PRIu64 "|%" PRIu64 "|%" PRIu64 "|%" PRId64
                      ".%09" PRIu32 "|%s%s%.*s",
                      handover_variable, dos_path, entry.device, entry.inode, entry.dir_inode,
                      entry.alone, entry.kind, entry.listed.seconds, entry.listed.nanoseconds,
                      host_dir, separator, static_cast<int>(name_length), host_name);
    return written > 0 && static_cast<std::size_t>(written) < room;
}

HandoverReading handover_read(const char *text, const char *full_path, HandedEntry *out,
                              const char **host_path) {
    if (text == nullptr) {
        return handover_absent;
    }
    const std::size_t path_length = std::strlen(full_path);
    if (std::strncmp(text, full_path, path_length) != 0 ||
        (text[path_length] != '|' && text[path_length] != '\0')) {
        return handover_absent;
    }
    if (text[path_length] == '\0') {
        return handover_malformed;
    }
    const char *rest = number_field(text + path_length + 1, '|', &out->device);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->inode);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->dir_inode);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->alone);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->kind);
    rest = rest == nullptr ? nullptr : time_field(rest, &out->listed);
    if (rest == nullptr || out->alone > 1 || out->kind > handed_other || rest[0] == '\0' ||
        std::strlen(rest) >= host_path_room) {
        return handover_malformed;
    }
    *host_path = rest;
    return handover_taken;
}
