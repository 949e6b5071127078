// Reading DOSDRIVES. No I/O here: the roots are checked by the drives themselves.
#include "platform/drives/drive_setting.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t shown_room = 48; // of a quoted text in a fault

int letter_index(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    return -1;
}

// Checks one non-empty entry and records its root; -1 with the fault written.
int take_entry(const char *entry, std::size_t length, DriveRoots *roots,
               char fault[drive_fault_room]) {
    const int index = letter_index(entry[0]);
    // The length is tested before entry[1] is looked at, since in a lone "C" that byte is already
    // the separator or the terminator.
    if (length < 2 || index < 0 || entry[1] != '=') {
        drive_fault_with(fault, "an entry is not LETTER=ROOT: ", entry, length);
        return -1;
    }
    const char letter = static_cast<char>('A' + index);
    // Both cases of a letter share one index, so "c=/a;C=/b" is refused as a repeat.
    if (roots->root[index] != nullptr) {
        std::snprintf(fault, drive_fault_room, "drive %c: is given twice", letter);
        return -1;
    }
    if (length == 2) {
        std::snprintf(fault, drive_fault_room, "drive %c: has no root", letter);
        return -1;
    }
    if (entry[2] != '/') {
        char reason[48];
        std::snprintf(reason, sizeof reason, "the root of %c: is not absolute: ", letter);
        drive_fault_with(fault, reason, entry + 2, length - 2);
        return -1;
    }
    // The root is not copied: it points into the setting, which must outlive roots, and it runs on
    // past its end. For "C=/srv;D=/x" only the length 4 marks where C's root stops.
    roots->root[index] = entry + 2;
    roots->length[index] = length - 2;
    return 0;
}

} // namespace

void drive_fault_with(char fault[drive_fault_room], const char *reason, const char *text,
                      std::size_t length) {
    // Each byte shown takes at most four characters as \xHH, so 48 of them fill 192, and the last
    // four places hold "..." and the terminator.
    char shown[shown_room * 4 + 4];
    std::size_t at = 0;
    for (std::size_t i = 0; i < length && i < shown_room; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The quote and the backslash are escaped too, as \x22 and \x5C, so the closing quote and
        // the escapes cannot be mistaken for bytes of the text.
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            shown[at++] = static_cast<char>(byte);
        } else {
            at += static_cast<std::size_t>(
                std::snprintf(shown + at, sizeof shown - at, "\\x%02X", byte));
        }
    }
    if (length > shown_room) {
        std::memcpy(shown + at, "...", 3);
        at += 3;
    }
    shown[at] = '\0';
    std::snprintf(fault, drive_fault_room, "%s\"%s\"", reason, shown);
}

int setting_each_entry(const char *setting, SettingEntry take, void *context) {
    const char *entry = setting;
    while (true) {
        const char *end = std::strchr(entry, ';');
        const std::size_t length =
            end == nullptr ? std::strlen(entry) : static_cast<std::size_t>(end - entry);
        // Empty entries, as in "A=/x;;C=/y" or after a final ';', are skipped here, so take can
        // rely on at least one byte.
        if (length > 0 && take(entry, length, context) != 0) {
            return -1;
        }
        if (end == nullptr) {
            return 0;
        }
        entry = end + 1;
    }
}

int drive_setting_read(const char *setting, DriveRoots *roots, char fault[drive_fault_room]) {
    // take_entry reads a root that is not null as a letter given before, so the table must be
    // emptied first.
    for (int i = 0; i < dos_drive_count; ++i) {
        roots->root[i] = nullptr;
        roots->length[i] = 0;
    }
    fault[0] = '\0';
    // A lambda converts to the plain function pointer SettingEntry only if it captures nothing, so
    // roots and fault travel through the context pointer. The struct lives on this stack frame,
    // which is enough because the entries are all taken before the call returns.
    struct Reading {
        DriveRoots *roots;
        char *fault;
    } reading{roots, fault};
    return setting_each_entry(
        setting,
        [](const char *entry, std::size_t length, void *context) {
            auto &r = *static_cast<Reading *>(context);
            return take_entry(entry, length, r.roots, r.fault);
        },
        &reading);
}
