// PC scan codes for the keys terminals send sequences for, and for Alt with a key as the
// PC keyboard gives it (letters, digits, '-' and '='; the PC has no code for the rest).
#include "platform/console/key_decode_parts.h"

namespace key_parts {

namespace {

enum ScanCode : int {
    scan_alt_q = 0x10, // Q W E R T Y U I O P follow on
    scan_alt_a = 0x1E, // A S D F G H J K L
    scan_alt_z = 0x2C, // Z X C V B N M
    scan_f1 = 59,
    scan_f2 = 60,
    scan_f3 = 61,
    scan_f4 = 62,
    scan_f5 = 63,
    scan_f6 = 64,
    scan_f7 = 65,
    scan_f8 = 66,
    scan_f9 = 67,
    scan_f10 = 68,
    scan_home = 71,
    scan_up = 72,
    scan_page_up = 73,
    scan_left = 75,
    scan_right = 77,
    scan_end = 79,
    scan_down = 80,
    scan_page_down = 81,
    scan_insert = 82,
    scan_delete = 83,
    scan_alt_1 = 0x78, // 1 to 9, then 0, '-' and '='
    scan_f11 = 133,
    scan_f12 = 134,
};

// The scan code of `key` in a keyboard row whose first key has the code `first`.
int row_scan(const char *row, unsigned char key, int first) {
    for (int i = 0; row[i] != '\0'; ++i) {
        if (static_cast<unsigned char>(row[i]) == key) {
            return first + i;
        }
    }
    return scan_none;
}

} // namespace

// The letters that end cursor keys and F1-F4 in both CSI and SS3 form.
int scan_for_letter(unsigned char letter) {
    switch (letter) {
    case 'A':
        return scan_up;
    case 'B':
        return scan_down;
    case 'C':
        return scan_right;
    case 'D':
        return scan_left;
    case 'H':
        return scan_home;
    case 'F':
        return scan_end;
    case 'P':
        return scan_f1;
    case 'Q':
        return scan_f2;
    case 'R':
        return scan_f3;
    case 'S':
        return scan_f4;
    default:
        return scan_none;
    }
}

// ESC [ n ~ : editing keys and F1-F12 (with the rxvt Home and End as 7 and 8).
int scan_for_tilde(int number) {
    static const int table[] = {
        scan_none,      scan_home, scan_insert, scan_delete, scan_end,  scan_page_up, // 0-5
        scan_page_down, scan_home, scan_end,    scan_none,   scan_none, scan_f1,      // 6-11
        scan_f2,        scan_f3,   scan_f4,     scan_f5,     scan_none, scan_f6,      // 12-17
        scan_f7,        scan_f8,   scan_f9,     scan_f10,    scan_none, scan_f11,     // 18-23
        scan_f12,                                                                     // 24
    };
    if (number < 0 || number >= static_cast<int>(sizeof table / sizeof table[0])) {
        return scan_none;
    }
    return table[number];
}

// Alt with a key; Shift does not change it, as on the PC.
int scan_for_alt(unsigned char key) {
    if (key >= 'A' && key <= 'Z') {
        key = static_cast<unsigned char>(key - 'A' + 'a');
    }
    int scan = row_scan("qwertyuiop", key, scan_alt_q);
    if (scan == scan_none) {
        scan = row_scan("asdfghjkl", key, scan_alt_a);
    }
    if (scan == scan_none) {
        scan = row_scan("zxcvbnm", key, scan_alt_z);
    }
    if (scan == scan_none) {
        scan = row_scan("1234567890-=", key, scan_alt_1);
    }
    return scan;
}

// ESC [ [ A to E: F1 to F5 on the Linux console.
int scan_for_linux_function(unsigned char letter) {
    return letter >= 'A' && letter <= 'E' ? scan_f1 + (letter - 'A') : scan_none;
}

} // namespace key_parts
