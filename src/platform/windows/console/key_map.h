// The PC key codes of the console's key events (ReadConsoleInputW), internal to the
// console room. The same keys give the same codes as a terminal's bytes do on POSIX: a
// character as its bytes (UTF-8), a cursor, editing or function key as 0 and its PC scan
// code, Alt with a letter, a digit, '-' or '=' as 0 and the PC's code for it. Windows'
// own scan codes are not the PC's for F11, F12 or Alt with a digit, so the keys are taken
// by their virtual key, through a table.
#pragma once

#include <windows.h>

// The codes one key event gives, in the order the program reads them.
struct PcKeys {
    unsigned char codes[4];
    int count;       // 0 for a key that gives nothing: a release, Shift alone, a key the PC
                     // has no code for
    bool extended;   // codes[0] is the 0 of a cursor or function key, codes[1] its scan code
};

// What is kept between events: the first half of a character written as a surrogate pair,
// which the console gives as two events.
struct KeyMapState {
    wchar_t high_surrogate;
};

PcKeys pc_keys_of(const KEY_EVENT_RECORD &event, KeyMapState *state);
