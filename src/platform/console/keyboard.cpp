// Key reads as DOS gives them: one PC key code per read, an extended key as 0 and then its
// scan code. A terminal's sequences are decoded; a file or pipe gives its bytes as they are.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/console/cursor_reports.h"
#include "platform/console/key_ahead.h"
#include "platform/console/key_decode.h"
#include "platform/console/terminal.h"

namespace {

enum Echo { echo_off, echo_on };

// The scan code owed after an extended key's 0; -1 when none is.
int pending_scan_code = -1;
// Bytes of a typed character still owed as keys of their own, at the head of the keyboard.
std::size_t text_bytes_owed = 0;
KeyDecoder decoder{key_open_none, 0, false, 0};

// Waits for input with the interrupt delivered on every press; false at the end of input.
bool fill_delivering(KeyAhead *ahead, int fd, int timeout_ms, FillAmount amount,
                     FillResult *result) {
    for (;;) {
        *result = key_ahead_fill(ahead, fd, timeout_ms, amount);
        if (*result != fill_interrupted) {
            return *result != fill_ended;
        }
        dos_deliver_interrupt();
    }
}

int take_first_byte(KeyAhead *ahead) {
    int code = ahead->bytes[0];
    key_ahead_remove(ahead, 0, 1);
    return code;
}

// A file or pipe: the next byte, read one at a time so nothing past it is taken.
int next_plain_byte(KeyAhead *ahead) {
    FillResult result = fill_timed_out;
    while (ahead->count == 0) {
        if (!fill_delivering(ahead, 0, -1, fill_one_byte, &result)) {
            return con_end_of_input;
        }
    }
    return take_first_byte(ahead);
}

// Waits for more of the keyboard's bytes: for ever, or, inside a sequence, as long as it
// may wait. false at the end of input.
bool await_keyboard(KeyAhead *ahead, int fd) {
    FillResult result = fill_timed_out;
    if (decoder.open == key_open_none) {
        return fill_delivering(ahead, fd, -1, fill_all_there, &result);
    }
    bool open = fill_delivering(ahead, fd, key_wait_ms(key_wait_of_open(&decoder)),
                                fill_all_there, &result);
    if (result == fill_timed_out) {
        key_decode_give_up(&decoder);
    }
    return open;
}

// Decodes the first key ahead, waiting once for more while a sequence is unfinished.
KeyDecoded decode_first(KeyAhead *ahead, int fd) {
    KeyBytes input{ahead->bytes, ahead->count, key_ahead_same_read(ahead)};
    KeyDecoded key = key_decode(&decoder, input, key_more_may_follow);
    if (key.status != key_need_more) {
        return key;
    }
    FillResult result = fill_timed_out;
    fill_delivering(ahead, fd, key_wait_ms(key.wait), fill_all_there, &result);
    if (result == fill_got_bytes) {
        return key;
    }
    input = {ahead->bytes, ahead->count, key_ahead_same_read(ahead)};
    return key_decode(&decoder, input, key_no_more_follow);
}

// A whole cursor report among the keys answers a request given up on; it is dropped.
void note_late_report(const KeyAhead *ahead, const KeyDecoded &key) {
    CursorReport report{};
    if (key.status == key_dropped && find_cursor_report(ahead->bytes, key.length, &report) == 1 &&
        report.start == 0 && report.length == key.length) {
        cursor_report_came_late();
    }
}

// Decodes the next key from the bytes ahead, reading more while a sequence is unfinished.
int next_terminal_key(KeyAhead *ahead, int fd) {
    for (;;) {
        if (text_bytes_owed > 0 && ahead->count > 0) {
            --text_bytes_owed;
            return take_first_byte(ahead);
        }
        text_bytes_owed = 0;
        if (ahead->count == 0 && !await_keyboard(ahead, fd)) {
            return con_end_of_input;
        }
        if (ahead->count == 0) {
            continue;
        }
        KeyDecoded key = decode_first(ahead, fd);
        if (key.status == key_need_more) {
            continue; // more came: decode again with it
        }
        if (key.status == key_text) {
            text_bytes_owed = key.length - 1;
            return take_first_byte(ahead);
        }
        note_late_report(ahead, key);
        key_ahead_remove(ahead, 0, key.length);
        if (key.status == key_decoded) {
            pending_scan_code = key.scan_code;
            return key.code;
        }
    }
}

bool printable(int code) {
    return code >= 0x20 && code <= 0x7E;
}

int read_key(Echo echo) {
    dos_deliver_interrupt();
    // What asks for the key shows first, on a pipe or in a file too.
    con_flush();
    if (pending_scan_code >= 0) {
        int scan = pending_scan_code;
        pending_scan_code = -1;
        return scan;
    }
    KeyAhead *ahead = keyboard_ahead();
    int fd = term_keyboard_fd();
    int code = con_end_of_input;
    if (fd < 0) {
        code = next_plain_byte(ahead);
    } else {
        // Without echo, Ctrl-C is a key for the span of the read; the terminal then keeps
        // the run's mode, in which it is Ctrl-Break again.
        term_take(fd, echo == echo_on ? term_mode_break_keys : term_mode_keys);
        term_mark_pastes(fd);
        code = next_terminal_key(ahead, fd);
        if (echo == echo_off) {
            term_take(fd, term_mode_break_keys);
        }
    }
    if (echo == echo_on && printable(code)) {
        char shown = static_cast<char>(code);
        term_write(&shown, 1);
    }
    return code;
}

} // namespace

int con_read_key() {
    return read_key(echo_off);
}

int con_read_key_echo() {
    return read_key(echo_on);
}

bool con_scan_code_follows() {
    return pending_scan_code >= 0;
}

void keyboard_forget() {
    pending_scan_code = -1;
    text_bytes_owed = 0;
    decoder = KeyDecoder{key_open_none, 0, false, 0};
    *keyboard_ahead() = KeyAhead{};
    cursor_reports_forget();
}
