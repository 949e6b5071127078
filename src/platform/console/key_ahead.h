// Bytes read from the keyboard ahead of the key reads that will take them: the rest of a
// key sequence, and keys typed while the cursor report was awaited.
#pragma once

#include <cstddef>

constexpr std::size_t key_ahead_size = 256;

struct KeyAhead {
    unsigned char bytes[key_ahead_size];
    bool read_start[key_ahead_size]; // this byte came first in one read from the keyboard
    std::size_t count;
    bool filled; // the last read stopped only for want of room: the next one goes on with it
    bool ended;  // the input is used up: it is never read again
};

// The keyboard's own, shared by the key reads and the cursor report, which leaves the keys
// typed before its answer there for the reads after it.
KeyAhead *keyboard_ahead();

// Forgets the keyboard's bytes ahead, the key sequence begun, the scan code owed and the
// cursor reports owed (the test build's reset).
void keyboard_forget();

void key_ahead_remove(KeyAhead *ahead, std::size_t start, std::size_t length);

// How many bytes, from the first, came in the same read as the first (at least 1).
std::size_t key_ahead_same_read(const KeyAhead *ahead);

enum FillResult { fill_got_bytes, fill_timed_out, fill_interrupted, fill_ended };
enum FillAmount { fill_one_byte, fill_all_there };

// Waits up to timeout_ms (-1: for ever) for fd to have input, then reads into the free
// room: one byte, or all that is there. fill_ended at the end of input or on a read error,
// and sets `ended`. No room is fill_timed_out.
FillResult key_ahead_fill(KeyAhead *ahead, int fd, int timeout_ms, FillAmount amount);
