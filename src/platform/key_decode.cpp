// Terminal key sequences (xterm, VT, rxvt and the Linux console) as PC key codes.
//
// A sequence that is complete but names no PC key (a mouse report, Shift-Tab, keypad 5,
// a late cursor report) is dropped whole: handing on its bytes would turn one press into
// several keys, and "ESC [ Z" would answer a prompt with the '[' and 'Z' nobody typed.
// A sequence that breaks off (a byte that cannot belong to it, or nothing more within the
// follow-up wait) was typed by hand: Esc gives 27 and the bytes after it come as typed.
#include "platform/key_decode.h"

namespace {

constexpr unsigned char escape = 0x1B;
constexpr int escape_code = 27;
// No key sequence is longer; a longer run of parameters is not a key.
constexpr std::size_t longest_sequence = 32;
constexpr int largest_parameter = 9999;

enum ScanCode : int {
    scan_none = -1,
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
    scan_f11 = 133,
    scan_f12 = 134,
};

KeyDecoded plain(int code) {
    return {key_decoded, 1, code, scan_none};
}
KeyDecoded extended(std::size_t length, int scan) {
    return {key_decoded, length, 0, scan};
}
KeyDecoded dropped(std::size_t length) {
    return {key_dropped, length, 0, scan_none};
}
KeyDecoded need_more() {
    return {key_need_more, 0, 0, scan_none};
}

// An unfinished sequence: wait for more while more may come, else it was a lone Esc.
KeyDecoded unfinished(std::size_t count, KeyFollow follow) {
    if (follow == key_more_may_follow && count < longest_sequence) {
        return need_more();
    }
    return plain(escape_code);
}

bool is_parameter(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
bool is_final(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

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

// The parameters of a CSI sequence, as far as keys need them.
struct CsiParameters {
    int first;   // -1 when absent
    int count;   // how many were given
    bool marked; // a '<', '=', '>' or '?' marks a report, not a key
};

CsiParameters read_parameters(const unsigned char *bytes, std::size_t from, std::size_t to) {
    CsiParameters parameters{-1, 0, false};
    int index = 0;
    for (std::size_t i = from; i < to; ++i) {
        unsigned char byte = bytes[i];
        if (byte >= '0' && byte <= '9') {
            if (index == 0) {
                int value = parameters.first < 0 ? 0 : parameters.first;
                value = value * 10 + (byte - '0');
                parameters.first = value > largest_parameter ? largest_parameter : value;
            }
            parameters.count = index + 1;
        } else if (byte == ';' || byte == ':') {
            ++index;
            parameters.count = index + 1;
        } else {
            parameters.marked = true;
        }
    }
    return parameters;
}

// The key of a complete CSI sequence ending in `final`; modifiers (the second parameter)
// are dropped, so Ctrl-Up is Up.
KeyDecoded csi_key(const CsiParameters &parameters, unsigned char final, std::size_t length,
                   bool has_intermediate) {
    if (parameters.marked || has_intermediate) {
        return dropped(length);
    }
    int scan = scan_none;
    if (final == '~') {
        scan = scan_for_tilde(parameters.first);
    } else if (final == 'R' && parameters.count > 0) {
        // ESC [ row ; column R is a cursor report that came too late; never a key.
        scan = scan_none;
    } else if (parameters.first <= 1) {
        scan = scan_for_letter(final);
    }
    return scan == scan_none ? dropped(length) : extended(length, scan);
}

// ESC [ [ A to E: F1 to F5 on the Linux console.
KeyDecoded linux_function_key(const unsigned char *bytes, std::size_t count, KeyFollow follow) {
    if (count < 4) {
        return unfinished(count, follow);
    }
    unsigned char letter = bytes[3];
    if (letter >= 'A' && letter <= 'E') {
        return extended(4, scan_f1 + (letter - 'A'));
    }
    return is_final(letter) ? dropped(4) : plain(escape_code);
}

KeyDecoded decode_csi(const unsigned char *bytes, std::size_t count, KeyFollow follow) {
    if (count > 2 && bytes[2] == '[') {
        return linux_function_key(bytes, count, follow);
    }
    std::size_t i = 2;
    while (i < count && is_parameter(bytes[i])) {
        ++i;
    }
    std::size_t parameters_end = i;
    while (i < count && is_intermediate(bytes[i])) {
        ++i;
    }
    if (i == count) {
        return unfinished(count, follow);
    }
    if (!is_final(bytes[i]) || i >= longest_sequence) {
        return plain(escape_code);
    }
    CsiParameters parameters = read_parameters(bytes, 2, parameters_end);
    return csi_key(parameters, bytes[i], i + 1, i > parameters_end);
}

// ESC O x; some terminals put a modifier between, as in ESC O 5 A.
KeyDecoded decode_ss3(const unsigned char *bytes, std::size_t count, KeyFollow follow) {
    std::size_t i = 2;
    while (i < count && is_parameter(bytes[i])) {
        ++i;
    }
    if (i == count) {
        return unfinished(count, follow);
    }
    if (!is_final(bytes[i]) || i >= longest_sequence) {
        return plain(escape_code);
    }
    int scan = scan_for_letter(bytes[i]);
    return scan == scan_none ? dropped(i + 1) : extended(i + 1, scan);
}

} // namespace

KeyDecoded key_decode(const unsigned char *bytes, std::size_t count, KeyFollow follow) {
    if (bytes[0] != escape) {
        return plain(bytes[0]);
    }
    if (count == 1) {
        return unfinished(count, follow);
    }
    if (bytes[1] == '[') {
        return decode_csi(bytes, count, follow);
    }
    if (bytes[1] == 'O') {
        return decode_ss3(bytes, count, follow);
    }
    // Esc, then an ordinary key: each on its own.
    return plain(escape_code);
}

namespace {

// Digits at bytes[*at..count), at most five: the value, or -1 when there are none.
int read_number(const unsigned char *bytes, std::size_t count, std::size_t *at) {
    int value = -1;
    std::size_t digits = 0;
    while (*at < count && bytes[*at] >= '0' && bytes[*at] <= '9' && digits < 5) {
        value = (value < 0 ? 0 : value * 10) + (bytes[*at] - '0');
        ++*at;
        ++digits;
    }
    return value;
}

int report_at(const unsigned char *bytes, std::size_t count, std::size_t start,
              CursorReport *report) {
    std::size_t at = start + 2;
    if (at > count || bytes[start] != escape || bytes[start + 1] != '[') {
        return 0;
    }
    int row = read_number(bytes, count, &at);
    if (row < 0 || at >= count || bytes[at] != ';') {
        return 0;
    }
    ++at;
    int column = read_number(bytes, count, &at);
    if (column < 0 || at >= count || bytes[at] != 'R') {
        return 0;
    }
    *report = {start, at + 1 - start, row, column};
    return 1;
}

} // namespace

int find_cursor_report(const unsigned char *bytes, std::size_t count, CursorReport *report) {
    for (std::size_t start = 0; start + 1 < count; ++start) {
        if (report_at(bytes, count, start, report) == 1) {
            return 1;
        }
    }
    return 0;
}
