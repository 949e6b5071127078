// Writing and reading the handover's text. The reading is strict, since what it cannot
// read whole must not pass for no handover at all: the interpreter would then delete
// whatever bears the name.
#include "platform/handover/handover_text.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/handover/handover.h"

namespace {

// The fraction of a time has this fixed width on both sides: append_time pads to it, so time_field
// can take the digits as nanoseconds without scaling them.
constexpr int nanosecond_digits = 9;
constexpr char hex_digits[] = "0123456789abcdef";

// Reads a decimal number up to the terminator: the text after it, or null.
const char *number_field(const char *text, char terminator, std::uint64_t *value) {
    // strtoull would skip leading blanks and accept a sign, turning "-1" into a huge value; asking
    // for a digit first refuses those and an empty field.
    if (*text < '0' || *text > '9') {
        return nullptr;
    }
    // An overflowing number shows only as ERANGE in errno, which a successful call does not reset,
    // so it is cleared beforehand.
    errno = 0;
    char *end = nullptr;
    *value = std::strtoull(text, &end, 10);
    return errno == 0 && end != nullptr && *end == terminator ? end + 1 : nullptr;
}

// Reads "[-]seconds.nnnnnnnnn|": the text after it, or null.
const char *time_field(const char *text, DosStamp *out) {
    const bool negative = *text == '-';
    std::uint64_t seconds = 0;
    const char *rest = number_field(text + (negative ? 1 : 0), '.', &seconds);
    // The bound keeps both the cast to a signed value and the negation below in range.
    if (rest == nullptr || seconds > INT64_MAX) {
        return nullptr;
    }
    std::uint32_t nanoseconds = 0;
    // Stops at the first character that is no digit, the terminating null included, so a cut-off
    // text is not read past its end. Nine digits reach 999999999 at most, which fits 32 bits.
    for (int i = 0; i < nanosecond_digits; ++i) {
        if (rest[i] < '0' || rest[i] > '9') {
            return nullptr;
        }
        nanoseconds = nanoseconds * 10 + static_cast<std::uint32_t>(rest[i] - '0');
    }
    // Refuses a tenth digit as well as a missing separator.
    if (rest[nanosecond_digits] != '|') {
        return nullptr;
    }
    // The sign applies to the seconds alone: "-5.250000000|" gives seconds -5 and nanoseconds
    // 250000000, the same pair append_time prints that way.
    const auto value = static_cast<std::int64_t>(seconds);
    *out = {negative ? -value : value, nanoseconds};
    return rest + nanosecond_digits + 1;
}

// Reads the birth: "-|" where none is kept, else a time.
const char *birth_field(const char *text, DosFileIdentity *out) {
    // A time before the epoch also starts with '-', so only a '|' right after it means that no
    // birth is kept.
    if (text[0] == '-' && text[1] == '|') {
        out->born_kept = 0;
        out->born = {0, 0};
        return text + 2;
    }
    out->born_kept = 1;
    return time_field(text, &out->born);
}

// strchr also finds the terminating null of hex_digits, which would pass as 16, so '\0' is ruled
// out first. Only lower-case digits count, as append_handle writes them: 'a' gives 10, 'A' gives
// -1.
int hex_value(char c) {
    const char *at = c == '\0' ? nullptr : std::strchr(hex_digits, c);
    return at == nullptr ? -1 : static_cast<int>(at - hex_digits);
}

// Reads the handle: "-|", or "type:hex|" with at least one byte and at most the room.
const char *handle_field(const char *text, DosFileIdentity *out) {
    // The length stays 0 until the whole field has been read, so a refused handle never looks like
    // a usable one.
    out->handle_length = 0;
    out->handle_type = 0;
    if (text[0] == '-' && text[1] == '|') {
        return text + 2;
    }
    std::uint64_t type = 0;
    const char *rest = number_field(text, ':', &type);
    if (rest == nullptr || type > INT32_MAX) {
        return nullptr;
    }
    std::size_t length = 0;
    while (rest[0] != '|') {
        const int high = hex_value(rest[0]);
        // The second digit is read only after a valid first one; at the end of the text the byte
        // beyond the null is left alone. "1:0aff|" gives type 1 and the bytes 10 and 255.
        const int low = high < 0 ? -1 : hex_value(rest[1]);
        if (low < 0 || length == dos_handle_room) {
            return nullptr;
        }
        out->handle[length++] = static_cast<unsigned char>(high * 16 + low);
        rest += 2;
    }
    // "1:|" is refused, since the absence of a handle has just one spelling, "-|".
    if (length == 0) {
        return nullptr;
    }
    out->handle_type = static_cast<std::int32_t>(type);
    out->handle_length = static_cast<std::uint32_t>(length);
    return rest + 1;
}

// Appends the printf text to out at *used; false once it no longer fits.
bool append(char *out, std::size_t room, std::size_t *used, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

bool append(char *out, std::size_t room, std::size_t *used, const char *format, ...) {
    // Keeps the unsigned subtraction below from wrapping.
    if (*used >= room) {
        return false;
    }
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(out + *used, room - *used, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the full text needs, without its null. With 10 bytes left, a
    // 10-character text is cut to 9, so equality is a failure too. *used then stays put, but out
    // may hold the cut text.
    if (written < 0 || static_cast<std::size_t>(written) >= room - *used) {
        return false;
    }
    *used += static_cast<std::size_t>(written);
    return true;
}

bool append_handle(char *out, std::size_t room, std::size_t *used, const DosFileIdentity &file) {
    if (file.handle_length == 0) {
        return append(out, room, used, "-|");
    }
    if (!append(out, room, used, "%" PRId32 ":", file.handle_type)) {
        return false;
    }
    for (std::uint32_t i = 0; i < file.handle_length && i < dos_handle_room; ++i) {
        if (!append(out, room, used, "%c%c", hex_digits[file.handle[i] >> 4],
                    hex_digits[file.handle[i] & 15])) {
            return false;
        }
    }
    return append(out, room, used, "|");
}

bool append_time(char *out, std::size_t room, std::size_t *used, const DosStamp &stamp) {
    return append(out, room, used, "%" PRId64 ".%09" PRIu32 "|", stamp.seconds, stamp.nanoseconds);
}

} // namespace

bool handover_write(const char *dos_path, const HandedEntry &entry, const char *host_dir,
                    const char *host_name, std::size_t name_length, char *out, std::size_t room) {
    const DosFileIdentity &file = entry.file;
    // Holds back values the reader would refuse or misread: nanoseconds of 1000000000 or more, for
    // one, would print ten digits.
    if (file.handle_length > dos_handle_room || file.changed.nanoseconds >= 1000000000U ||
        file.born.nanoseconds >= 1000000000U || file.kind > handed_other || entry.alone > 1) {
        return false;
    }
    std::size_t used = 0;
    // An entry directly in the root gets its bare name; a leading '/' would make an empty first
    // name, which names_agree refuses.
    const char *separator = host_dir[0] == '\0' ? "" : "/";
    return append(out, room, &used,
                  "%s=%s|%" PRIu64 "|%" PRIu64 "|%" PRIu64 "|%" PRIu64 "|%" PRIu64 "|%" PRIu32 "|",
                  handover_variable, dos_path, entry.dir_device, entry.dir_inode, entry.alone,
                  file.device, file.inode, file.kind) &&
           append_handle(out, room, &used, file) && append_time(out, room, &used, file.changed) &&
           (file.born_kept == 0 ? append(out, room, &used, "-|")
                                : append_time(out, room, &used, file.born)) &&
           append(out, room, &used, "%" PRIu64 "|%s%s%.*s", file.size, host_dir, separator,
                  static_cast<int>(name_length), host_name);
}

HandoverReading handover_read(const char *text, const char *full_path, HandedEntry *out,
                              const char **host_path) {
    if (text == nullptr) {
        return handover_absent;
    }
    const std::size_t path_length = std::strlen(full_path);
    // Comparing the prefix alone is not enough: for C:\A, a text starting C:\AB| matches it too,
    // and the character after it tells them apart.
    if (std::strncmp(text, full_path, path_length) != 0 ||
        (text[path_length] != '|' && text[path_length] != '\0')) {
        return handover_absent;
    }
    // Reported as malformed rather than absent, so that handover_entry refuses the deletion
    // instead of resolving the path by listing.
    if (text[path_length] == '\0') {
        return handover_malformed;
    }
    *out = {};
    std::uint64_t kind = 0;
    // The fields are read in the order handover_write puts them; the first one that fails leaves
    // rest null, and the others are then skipped.
    const char *rest = number_field(text + path_length + 1, '|', &out->dir_device);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->dir_inode);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->alone);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->file.device);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->file.inode);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &kind);
    rest = rest == nullptr ? nullptr : handle_field(rest, &out->file);
    rest = rest == nullptr ? nullptr : time_field(rest, &out->file.changed);
    rest = rest == nullptr ? nullptr : birth_field(rest, &out->file);
    rest = rest == nullptr ? nullptr : number_field(rest, '|', &out->file.size);
    // The kind is checked at its full 64 bits, before the narrowing below could turn a large
    // number into a valid kind. What remains of the text is the host path, which must be neither
    // empty nor too long for host_path_room.
    if (rest == nullptr || out->alone > 1 || kind > handed_other || rest[0] == '\0' ||
        std::strlen(rest) >= host_path_room) {
        return handover_malformed;
    }
    out->file.kind = static_cast<std::uint32_t>(kind);
    *host_path = rest;
    return handover_taken;
}
