// Reading DOSSENTRY. No I/O here.
#include "platform/sentry/sentry_setting.h"

#include <cstdio>
#include <cstring>

namespace {

// A limit: digits without a leading zero, then 'd' (days) or '%'. 0 with its kind and
// value, -1 when it is no limit or out of range.
int read_limit(const char *text, std::size_t length, char *kind, int *value) {
    // One to three digits and the kind. The first digit being 1 to 9 rules out zero and leading
    // zeros, so the range checks below need only an upper bound, and three digits cannot overflow.
    if (length < 2 || length > 4 || text[0] < '1' || text[0] > '9') {
        return -1;
    }
    int number = 0;
    // Stops before the last character, which is the kind: "365d" goes through 3 and 36 to 365.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        number = number * 10 + (text[i] - '0');
    }
    *kind = text[length - 1];
    *value = number;
    if (*kind == 'd') {
        return number <= 365 ? 0 : -1;
    }
    if (*kind == '%') {
        return number <= 90 ? 0 : -1;
    }
    return -1;
}

// The limits after "LETTER=", separated by ','; -1 with the fault written.
int take_limits(const char *text, std::size_t length, int index, SentryLimits *out,
                char fault[drive_fault_room]) {
    const char letter = static_cast<char>('A' + index);
    bool seen_days = false;
    bool seen_percent = false;
    std::size_t start = 0;
    // For "7d,20%" the first turn takes "7d" and moves start to 3, the second takes "20%" and ends
    // at the text's end. A trailing comma leaves an empty last limit, which read_limit refuses by
    // its length.
    while (true) {
        std::size_t end = start;
        while (end < length && text[end] != ',') {
            ++end;
        }
        char kind = 0;
        int value = 0;
        if (read_limit(text + start, end - start, &kind, &value) != 0) {
            char reason[64];
            std::snprintf(reason, sizeof reason, "a limit of %c: is not 1d-365d or 1%%-90%%: ",
                          letter);
            drive_fault_with(fault, reason, text + start, end - start);
            return -1;
        }
        // The flags are needed because out already holds the defaults, so a value there does not
        // tell whether the user gave it.
        bool &seen = kind == 'd' ? seen_days : seen_percent;
        if (seen) {
            std::snprintf(fault, drive_fault_room, "drive %c: gives its %s limit twice", letter,
                          kind == 'd' ? "age" : "size");
            return -1;
        }
        seen = true;
        (kind == 'd' ? out->days : out->percent)[index] = value;
        if (end == length) {
            return 0;
        }
        start = end + 1;
    }
}

int take_entry(const char *entry, std::size_t length, SentryLimits *out,
               char fault[drive_fault_room]) {
    const int index = dos_drive_of_letter(entry[0]);
    // Length 1 is a bare letter such as "C". Length 2 is refused in each form: "C=" has no limit
    // after the sign, and "CD" has no sign.
    if (index < 0 || (length > 1 && entry[1] != '=') || length == 2) {
        drive_fault_with(fault, "an entry is not LETTER[=LIMIT[,LIMIT]]: ", entry, length);
        return -1;
    }
    // guarded doubles as the mark of a letter already met, which works only because
    // sentry_setting_read clears it for all drives first.
    if (out->guarded[index]) {
        std::snprintf(fault, drive_fault_room, "drive %c: is given twice",
                      static_cast<char>('A' + index));
        return -1;
    }
    out->guarded[index] = true;
    // A kind not given keeps its default: "C=30d" sets 30 days and leaves the share at 20%.
    return length == 1 ? 0 : take_limits(entry + 2, length - 2, index, out, fault);
}

} // namespace

// Entries are written to out as they are read, so after -1 it may hold some drives already
// guarded; the caller must discard it.
int sentry_setting_read(const char *setting, SentryLimits *out, char fault[drive_fault_room]) {
    for (int i = 0; i < dos_drive_count; ++i) {
        out->guarded[i] = false;
        out->days[i] = sentry_default_days;
        out->percent[i] = sentry_default_percent;
    }
    fault[0] = '\0';
    // The lambda captures nothing so that it can convert to a plain function pointer; out and
    // fault reach it through the context instead.
    struct Reading {
        SentryLimits *out;
        char *fault;
    } reading{out, fault};
    return setting_each_entry(
        setting,
        [](const char *entry, std::size_t length, void *context) {
            auto &r = *static_cast<Reading *>(context);
            return take_entry(entry, length, r.out, r.fault);
        },
        &reading);
}
