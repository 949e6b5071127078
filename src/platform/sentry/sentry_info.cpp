// The Trash's record, written and read.
#include "platform/sentry/sentry_info.h"

#include <cstdio>
#include <cstring>

namespace {

// What a URI path keeps as it is; every other byte is written %HH.
bool kept_in_uri(unsigned char byte) {
    // '%' is not in the set, so one in a name is written %25 and decode() gives the name back
    // unchanged.
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || std::strchr("/-_.~!*'()", byte) != nullptr;
}

int hex_value(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// Decodes %HH into out; false when it does not fit, a %HH is broken, or it holds a NUL,
// as it is or as %00.
bool decode(const char *text, std::size_t length, char *out, std::size_t room) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < length; ++i) {
        char byte = text[i];
        if (byte == '\0') {
            return false;
        }
        if (byte == '%') {
            // Both digits must lie within the text, which need not end in a NUL: "%41" passes with
            // 0 + 2 < 3, while "%4" gives -1 and is refused.
            const int high = i + 2 < length ? hex_value(text[i + 1]) : -1;
            const int low = i + 2 < length ? hex_value(text[i + 2]) : -1;
            if (high < 0 || low < 0 || (high == 0 && low == 0)) {
                return false;
            }
            byte = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // One byte stays free for the closing NUL, so at most room - 1 bytes are decoded.
        if (at + 1 >= room) {
            return false;
        }
        out[at++] = byte;
    }
    out[at] = '\0';
    return true;
}

// YYYY-MM-DDThh:mm:ss exactly, as the Trash's records give it: digits where digits go.
bool read_date(const char *text, std::size_t length, SentryDate *out) {
    // 'd' stands for any digit, every other character for itself. Once the shape holds, number()
    // can read its fixed offsets without checks.
    constexpr char shape[] = "dddd-dd-ddTdd:dd:dd";
    if (length != sizeof shape - 1) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    const auto number = [text](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            value = value * 10 + (text[at + i] - '0');
        }
        return value;
    };
    const SentryDate d{number(0, 4),  number(5, 2),  number(8, 2),
                       number(11, 2), number(14, 2), number(17, 2)};
    // Day 31 passes in every month, so 2024-02-31 is accepted and sentry_date_seconds counts it as
    // 2 March. Second 60 admits a leap second.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 60) {
        return false;
    }
    *out = d;
    return true;
}

// A DOS path as we write it: a drive, '\' and no control byte.
bool dos_path_fits(const char *text, std::size_t length) {
    // The length is tested first because the other tests read three characters; its upper bound
    // leaves room for the NUL that sentry_info_read adds.
    if (length < 3 || length >= dos_max_path || dos_drive_of_letter(text[0]) < 0 ||
        text[1] != ':' || text[2] != '\\') {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and be
        // refused as control bytes.
        if (static_cast<unsigned char>(text[i]) < 0x20) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t sentry_info_write(const char *host_path, const char *dos_path,
                              const SentryDate &deleted, char *out, std::size_t room) {
    constexpr char head[] = "[Trash Info]\nPath=";
    constexpr char hex[] = "0123456789ABCDEF";
    std::size_t at = sizeof head - 1;
    if (room <= at) {
        return 0;
    }
    std::memcpy(out, head, at);
    for (const char *p = host_path; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // Room for a whole %HH is asked even for a byte kept as it is, which also keeps at below
        // room, so room - at cannot wrap in the snprintf below.
        if (at + 3 >= room) {
            return 0;
        }
        if (kept_in_uri(byte)) {
            out[at++] = static_cast<char>(byte);
        } else {
            out[at++] = '%';
            out[at++] = hex[byte >> 4];
            out[at++] = hex[byte & 15];
        }
    }
    const int tail = std::snprintf(out + at, room - at,
                                   "\nDeletionDate=%04d-%02d-%02dT%02d:%02d:%02d\n%s=%s\n",
                                   deleted.year, deleted.month, deleted.day, deleted.hour,
                                   deleted.minute, deleted.second, sentry_dos_path_key, dos_path);
    // snprintf returns the length it needed, so a total equal to room already means that the last
    // byte was cut for the NUL.
    if (tail < 0 || at + static_cast<std::size_t>(tail) >= room) {
        return 0;
    }
    return at + static_cast<std::size_t>(tail);
}

int sentry_info_read(const char *text, std::size_t length, SentryInfo *out) {
    bool in_group = false;
    bool have_path = false;
    bool have_date = false;
    out->dos_path[0] = '\0';
    for (std::size_t start = 0; start < length;) {
        const char *line = text + start;
        const void *newline = std::memchr(line, '\n', length - start);
        std::size_t size = newline == nullptr ? length - start
                                              : static_cast<std::size_t>(
                                                    static_cast<const char *>(newline) - line);
        // Steps past the newline before a '\r' is trimmed from size, or the next line would start
        // one byte early. A last line without a newline takes start past length and ends the loop.
        start += size + 1;
        if (size > 0 && line[size - 1] == '\r') {
            --size;
        }
        // Any other group header ends ours, so keys below it are ignored until "[Trash Info]"
        // comes again.
        if (size > 0 && line[0] == '[') {
            in_group = size == 12 && std::memcmp(line, "[Trash Info]", 12) == 0;
            continue;
        }
        const void *equals = std::memchr(line, '=', size);
        if (!in_group || equals == nullptr) {
            continue;
        }
        const std::size_t key = static_cast<std::size_t>(static_cast<const char *>(equals) - line);
        const char *value = line + key + 1;
        const std::size_t value_size = size - key - 1;
        // The first Path that decodes wins; after one that does not, a later Path is still tried.
        // DeletionDate works the same way.
        if (key == 4 && std::memcmp(line, "Path", 4) == 0 && !have_path) {
            have_path = value_size > 0 && decode(value, value_size, out->path, sizeof out->path);
        } else if (key == 12 && std::memcmp(line, "DeletionDate", 12) == 0 && !have_date) {
            have_date = read_date(value, value_size, &out->deleted);
        } else if (key == sizeof sentry_dos_path_key - 1 &&
                   std::memcmp(line, sentry_dos_path_key, key) == 0) {
            // Unlike the other two keys, a bad value here refuses the whole record, and of several
            // good ones the last is kept.
            if (!dos_path_fits(value, value_size)) {
                return -1;
            }
            std::memcpy(out->dos_path, value, value_size);
            out->dos_path[value_size] = '\0';
        }
    }
    return have_path && have_date ? 0 : -1;
}

std::int64_t sentry_date_seconds(const SentryDate &date) {
    // Days from the civil date (Howard Hinnant's days_from_civil).
    const int year = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted first to round down;
    // year_of_era then stays in 0 to 399.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int year_of_era = year - era * 400;
    // Months count from March, which puts a leap day last in its year: April is month 1, and (153
    // + 2) / 5 = 31 days come before it.
    const int day_of_year = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era has 146097 days. For 1970-01-01 the year is 1969, era 4 and day_of_era 135080, so 4 *
    // 146097 + 135080 - 719468 = 0.
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + day_of_era - 719468;
    return days * 86400 + date.hour * 3600 + date.minute * 60 + date.second;
}
