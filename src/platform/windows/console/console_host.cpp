/*
 * Sends bytes to a standard handle, choosing the way by what the handle is at that moment. A
 * console gets UTF-16 made from the bytes in parts of at most 512; anything else gets the bytes
 * untouched. Both ways loop over short writes of their main call and give up with -1, by which
 * time earlier parts may already be out.
 */
#include "platform/windows/console/console_host.h"
#include "platform/windows/text/wide_text.h"

namespace {

// Writes the bytes as UTF-16 in parts, each cut between characters.
int write_console(HANDLE handle, const char *text, std::size_t length) {
    constexpr std::size_t part_bytes = 512;
    while (length > 0) {
        std::size_t part = length < part_bytes ? length : part_bytes;
        if (part < length) {
            const std::size_t whole = wtf8_whole_prefix(text, part);
            // A character cut by the 512-byte limit waits for the next part: if byte 511 begins a
            // two-byte character, 510 or 511 whole bytes go now. With no whole prefix the full
            // part is taken, so the loop still advances.
            part = whole > 0 ? whole : part;
        }
        // One unit per byte is room enough: UTF-8 of one to three bytes makes one unit, and four
        // bytes make two.
        wchar_t units[part_bytes];
        const long count = utf16_from_wtf8(text, part, units, part_bytes);
        if (count < 0) {
            // Bytes that are no text go out as they are, as on a file.
            DWORD written = 0;
            if (!WriteFile(handle, text, static_cast<DWORD>(part), &written, nullptr)) {
                return -1;
            }
        } else {
            const wchar_t *at = units;
            DWORD left = static_cast<DWORD>(count);
            while (left > 0) {
                DWORD written = 0;
                // Success with nothing written counts as failure, or this loop would never end.
                if (!WriteConsoleW(handle, at, left, &written, nullptr) || written == 0) {
                    return -1;
                }
                at += written;
                left -= written;
            }
        }
        text += part;
        length -= part;
    }
    return 0;
}

int write_file(HANDLE handle, const char *text, std::size_t length) {
    while (length > 0) {
        // WriteFile takes a 32-bit count, so a longer length is split: 600 MiB goes as 256, 256
        // and 88.
        const DWORD part = length > 0x10000000 ? 0x10000000 : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(handle, text, part, &written, nullptr) || written == 0) {
            return -1;
        }
        text += written;
        length -= written;
    }
    return 0;
}

} // namespace

bool handle_is_console(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode succeeds only on console handles, so its result is the test and the mode is
    // unused.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

int console_write_all(DWORD standard_handle, const char *text, std::size_t length) {
    // Asked each time: the handle can be moved while the program runs.
    HANDLE handle = GetStdHandle(standard_handle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    return handle_is_console(handle) ? write_console(handle, text, length)
                                     : write_file(handle, text, length);
}

HANDLE console_screen() {
    // Opened by the first call and shared by later ones, a failed open included, so callers must
    // not close it.
    static HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    return screen;
}
