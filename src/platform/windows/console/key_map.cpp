#include "platform/windows/console/key_map.h"
#include "platform/console/key_decode_parts.h"
#include "platform/windows/text/wide_text.h"

namespace {

struct VirtualKeyScan {
    WORD virtual_key;
    unsigned char scan;
};

// The keys that have no character: the PC's scan code of each.
constexpr VirtualKeyScan extended_keys[] = {
    {VK_UP, 72},     {VK_DOWN, 80},  {VK_LEFT, 75},   {VK_RIGHT, 77},  {VK_HOME, 71},
    {VK_END, 79},    {VK_PRIOR, 73}, {VK_NEXT, 81},   {VK_INSERT, 82}, {VK_DELETE, 83},
    {VK_F1, 59},     {VK_F2, 60},    {VK_F3, 61},     {VK_F4, 62},     {VK_F5, 63},
    {VK_F6, 64},     {VK_F7, 65},    {VK_F8, 66},     {VK_F9, 67},     {VK_F10, 68},
    {VK_F11, 133},   {VK_F12, 134},
};

int extended_scan(WORD virtual_key) {
    for (const VirtualKeyScan &key : extended_keys) {
        if (key.virtual_key == virtual_key) {
            return key.scan;
        }
    }
    return -1;
}

PcKeys nothing() {
    return {{0, 0, 0, 0}, 0, false};
}

PcKeys extended(int scan) {
    return {{0, static_cast<unsigned char>(scan), 0, 0}, 2, true};
}

// The key that Alt is held with, as the unshifted ASCII character on it, or 0: from the
// character the console gives, else from the virtual key (letters and digits are their
// own virtual keys).
unsigned char alt_key(const KEY_EVENT_RECORD &event) {
    const wchar_t character = event.uChar.UnicodeChar;
    if (character > 0x20 && character < 0x7F) {
        return static_cast<unsigned char>(character);
    }
    const WORD key = event.wVirtualKeyCode;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        return static_cast<unsigned char>(key);
    }
    if (key == VK_OEM_MINUS) {
        return '-';
    }
    if (key == VK_OEM_PLUS) {
        return '=';
    }
    return 0;
}

// A character as its bytes; a surrogate pair's first half waits for its second.
PcKeys character_keys(wchar_t character, KeyMapState *state) {
    wchar_t units[2] = {character, 0};
    std::size_t length = 1;
    if (character >= 0xD800 && character < 0xDC00) {
        state->high_surrogate = character;
        return nothing();
    }
    if (character >= 0xDC00 && character < 0xE000 && state->high_surrogate != 0) {
        units[0] = state->high_surrogate;
        units[1] = character;
        length = 2;
    }
    state->high_surrogate = 0;
    PcKeys keys = nothing();
    char bytes[4];
    const long count = wtf8_from_utf16(units, length, bytes, sizeof bytes);
    for (long i = 0; i < count; ++i) {
        keys.codes[i] = static_cast<unsigned char>(bytes[i]);
    }
    keys.count = count < 0 ? 0 : static_cast<int>(count);
    return keys;
}

} // namespace

PcKeys pc_keys_of(const KEY_EVENT_RECORD &event, KeyMapState *state) {
    const wchar_t character = event.uChar.UnicodeChar;
    if (!event.bKeyDown) {
        // A character composed on the number pad with Alt comes as Alt is let go.
        return event.wVirtualKeyCode == VK_MENU && character != 0
                   ? character_keys(character, state)
                   : nothing();
    }
    const int scan = extended_scan(event.wVirtualKeyCode);
    if (scan >= 0) {
        return extended(scan);
    }
    const DWORD alt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
    const DWORD ctrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
    // Ctrl with Alt is AltGr on many keyboards, which types characters.
    if ((event.dwControlKeyState & alt) != 0 && (event.dwControlKeyState & ctrl) == 0) {
        const unsigned char key = alt_key(event);
        const int alt_scan = key != 0 ? key_parts::scan_for_alt(key) : key_parts::scan_none;
        return alt_scan == key_parts::scan_none ? nothing() : extended(alt_scan);
    }
    return character != 0 ? character_keys(character, state) : nothing();
}
