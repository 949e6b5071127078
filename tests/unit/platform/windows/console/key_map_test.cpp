// The console's key events as PC key codes: the same codes as a terminal's bytes give on
// POSIX, by a table of virtual keys, since Windows' scan codes differ from the PC's for
// F11, F12 and Alt with a digit.
#include "platform/windows/console/key_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "case_names.h"

namespace {

constexpr DWORD left_alt = LEFT_ALT_PRESSED;
constexpr DWORD right_alt = RIGHT_ALT_PRESSED;
constexpr DWORD left_ctrl = LEFT_CTRL_PRESSED;

// Builds one console event with a repeat count of 1 and every field not given here zero. The
// character goes in as UTF-16, so one beyond the basic plane needs two events.
KEY_EVENT_RECORD key(BOOL down, WORD virtual_key, WORD scan, wchar_t character, DWORD state) {
    KEY_EVENT_RECORD event{};
    event.bKeyDown = down;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = virtual_key;
    event.wVirtualScanCode = scan;
    event.uChar.UnicodeChar = character;
    event.dwControlKeyState = state;
    return event;
}

// Takes only the first count codes, so whatever lies in the rest of the array does not matter to a
// comparison.
std::vector<int> codes_of(const PcKeys &keys) {
    return std::vector<int>(keys.codes, keys.codes + keys.count);
}

struct KeyCase {
    const char *name;
    KEY_EVENT_RECORD event;
    std::vector<int> codes;
};

class ConsoleKey : public testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKey, GivesThePcCodes) {
    // Each case starts from an empty state, so no half character is carried over from another
    // case.
    KeyMapState state{};
    const PcKeys keys = pc_keys_of(GetParam().event, &state);
    EXPECT_EQ(codes_of(keys), GetParam().codes);
    // Two codes alone do not make an extended key: Up gives 0, 72 and is extended, while e acute
    // gives 0xC3, 0xA9, two bytes of one character, and is not.
    EXPECT_EQ(keys.extended, keys.count == 2 && keys.codes[0] == 0);
}

// A key with a character gives its UTF-8 bytes, other known keys a 0 and then the PC code.
// Windows' scan code will not do for all of these: F11 has scan 0x57 but must give 133, and Alt 1
// has scan 2 but must give 0x78. Right Alt with left Ctrl is AltGr, so its character counts and
// not the Alt code. A key let go gives nothing, except Alt when it brings a character composed on
// the number pad.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKey,
    testing::Values(
        KeyCase{"y", key(TRUE, 'Y', 0x15, L'y', 0), {'y'}},
        KeyCase{"shifted N", key(TRUE, 'N', 0x31, L'N', SHIFT_PRESSED), {'N'}},
        KeyCase{"q let go", key(FALSE, 'Q', 0x10, L'q', 0), {}},
        KeyCase{"Enter", key(TRUE, VK_RETURN, 0x1C, L'\r', 0), {13}},
        KeyCase{"Esc", key(TRUE, VK_ESCAPE, 0x01, 0x1B, 0), {27}},
        KeyCase{"Backspace", key(TRUE, VK_BACK, 0x0E, L'\b', 0), {8}},
        KeyCase{"Ctrl C as a key", key(TRUE, 'C', 0x2E, 3, left_ctrl), {3}},
        KeyCase{"Shift alone", key(TRUE, VK_SHIFT, 0x2A, 0, SHIFT_PRESSED), {}},
        KeyCase{"Ctrl alone", key(TRUE, VK_CONTROL, 0x1D, 0, left_ctrl), {}},
        KeyCase{"Up", key(TRUE, VK_UP, 0x48, 0, ENHANCED_KEY), {0, 72}},
        KeyCase{"Down", key(TRUE, VK_DOWN, 0x50, 0, ENHANCED_KEY), {0, 80}},
        KeyCase{"Left", key(TRUE, VK_LEFT, 0x4B, 0, ENHANCED_KEY), {0, 75}},
        KeyCase{"Right", key(TRUE, VK_RIGHT, 0x4D, 0, ENHANCED_KEY), {0, 77}},
        KeyCase{"Home", key(TRUE, VK_HOME, 0x47, 0, ENHANCED_KEY), {0, 71}},
        KeyCase{"End", key(TRUE, VK_END, 0x4F, 0, ENHANCED_KEY), {0, 79}},
        KeyCase{"PgUp", key(TRUE, VK_PRIOR, 0x49, 0, ENHANCED_KEY), {0, 73}},
        KeyCase{"PgDn", key(TRUE, VK_NEXT, 0x51, 0, ENHANCED_KEY), {0, 81}},
        KeyCase{"Ins", key(TRUE, VK_INSERT, 0x52, 0, ENHANCED_KEY), {0, 82}},
        KeyCase{"Del", key(TRUE, VK_DELETE, 0x53, 0, ENHANCED_KEY), {0, 83}},
        KeyCase{"Up on the number pad", key(TRUE, VK_UP, 0x48, 0, 0), {0, 72}},
        KeyCase{"8 on the number pad with NumLock", key(TRUE, VK_NUMPAD8, 0x48, L'8', NUMLOCK_ON),
                {'8'}},
        KeyCase{"F1", key(TRUE, VK_F1, 0x3B, 0, 0), {0, 59}},
        KeyCase{"F5", key(TRUE, VK_F5, 0x3F, 0, 0), {0, 63}},
        KeyCase{"F10", key(TRUE, VK_F10, 0x44, 0, 0), {0, 68}},
        KeyCase{"F11, Windows scan 57", key(TRUE, VK_F11, 0x57, 0, 0), {0, 133}},
        KeyCase{"F12, Windows scan 58", key(TRUE, VK_F12, 0x58, 0, 0), {0, 134}},
        KeyCase{"Alt Y", key(TRUE, 'Y', 0x15, L'y', left_alt), {0, 0x15}},
        KeyCase{"Alt N", key(TRUE, 'N', 0x31, L'n', right_alt), {0, 0x31}},
        KeyCase{"Alt Q", key(TRUE, 'Q', 0x10, L'q', left_alt), {0, 0x10}},
        KeyCase{"Alt shifted A", key(TRUE, 'A', 0x1E, L'A', left_alt | SHIFT_PRESSED),
                {0, 0x1E}},
        KeyCase{"Alt M without a character", key(TRUE, 'M', 0x32, 0, left_alt), {0, 0x32}},
        KeyCase{"Alt 1, Windows scan 2", key(TRUE, '1', 0x02, L'1', left_alt), {0, 0x78}},
        KeyCase{"Alt 0, Windows scan 11", key(TRUE, '0', 0x0B, L'0', left_alt), {0, 0x81}},
        KeyCase{"Alt minus", key(TRUE, VK_OEM_MINUS, 0x0C, 0, left_alt), {0, 0x82}},
        KeyCase{"Alt equals", key(TRUE, VK_OEM_PLUS, 0x0D, L'=', left_alt), {0, 0x83}},
        KeyCase{"Alt comma has no PC code", key(TRUE, VK_OEM_COMMA, 0x33, L',', left_alt), {}},
        KeyCase{"Alt alone", key(TRUE, VK_MENU, 0x38, 0, left_alt), {}},
        KeyCase{"AltGr Q types the at sign", key(TRUE, 'Q', 0x10, L'@', right_alt | left_ctrl),
                {'@'}},
        KeyCase{"e acute", key(TRUE, 0, 0, 0xE9, 0), {0xC3, 0xA9}},
        KeyCase{"euro sign", key(TRUE, 'E', 0x12, 0x20AC, right_alt | left_ctrl),
                {0xE2, 0x82, 0xAC}},
        KeyCase{"composed on the number pad as Alt is let go",
                key(FALSE, VK_MENU, 0x38, 0xE4, 0), {0xC3, 0xA4}},
        KeyCase{"Alt let go without a character", key(FALSE, VK_MENU, 0x38, 0, 0), {}}),
    NamedBy<&KeyCase::name>());

// The same state goes through all three calls, since the first half has to be remembered until the
// second arrives.
TEST(ConsoleKeySurrogates, APairTypedAsTwoEventsGivesOneCharacter) {
    KeyMapState state{};
    // A high half gives no codes yet; it waits in the state.
    EXPECT_EQ(codes_of(pc_keys_of(key(TRUE, 0, 0, wchar_t(0xD83D), 0), &state)),
              std::vector<int>{});
    // 0xD83D and 0xDE00 join to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is four bytes in
    // UTF-8.
    EXPECT_EQ(codes_of(pc_keys_of(key(TRUE, 0, 0, wchar_t(0xDE00), 0), &state)),
              (std::vector<int>{0xF0, 0x9F, 0x98, 0x80}));
    // The pair has been used up: a plain key after it gives its own code and nothing left over
    // from the halves.
    EXPECT_EQ(codes_of(pc_keys_of(key(TRUE, 'A', 0x1E, L'a', 0), &state)), std::vector<int>{'a'});
}

// With no high half waiting, 0xDC00 is encoded like any other 16-bit value, as three bytes, rather
// than dropped or held back.
TEST(ConsoleKeySurrogates, ALowHalfAloneIsItsOwnBytes) {
    KeyMapState state{};
    EXPECT_EQ(codes_of(pc_keys_of(key(TRUE, 0, 0, wchar_t(0xDC00), 0), &state)),
              (std::vector<int>{0xED, 0xB0, 0x80}));
}

} // namespace
