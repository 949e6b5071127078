// Keys as PC key codes, on Windows. From a console: its key events (ReadConsoleInputW),
// mapped by key_map; the first key read takes the console out of line input and echo,
// and it stays so until the program ends, so a key typed during a deletion waits unseen
// until it is read. Without echo the console's processing of Ctrl-C is off too, so it is
// the key 3; with echo it is on, and Ctrl-C is Ctrl-Break. From a file or a pipe: the
// bytes as they come.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/windows/console/console_host.h"
#include "platform/windows/console/key_map.h"
#include "platform/windows/console/keyboard.h"
#include "platform/windows/process/interrupt_event.h"

#include <atomic>

namespace {

enum EchoMode { echo_off, echo_on };

// The codes of one event beyond the first, times its repeat count at most.
constexpr int queue_room = 64;
unsigned char queued[queue_room];
bool leads_scan[queue_room]; // the 0 of a cursor or function key
int queued_count = 0;
int queued_at = 0;
bool scan_follows = false;
bool input_ended = false;
KeyMapState map_state{};

std::atomic<bool> console_taken{false};
HANDLE taken_console = nullptr;
DWORD mode_before = 0;

char stream_bytes[512];
DWORD stream_count = 0;
DWORD stream_at = 0;

void set_console_mode(HANDLE input, EchoMode echo) {
    if (!console_taken.load()) {
        if (!GetConsoleMode(input, &mode_before)) {
            return;
        }
        taken_console = input;
        console_taken.store(true);
    }
    SetConsoleMode(input, echo == echo_on ? ENABLE_PROCESSED_INPUT : 0);
}

void queue_keys(const PcKeys &keys, WORD repeat) {
    for (WORD r = 0; r < repeat; ++r) {
        if (queued_count + keys.count > queue_room) {
            return;
        }
        for (int i = 0; i < keys.count; ++i) {
            leads_scan[queued_count] = keys.extended && i == 0;
            queued[queued_count++] = keys.codes[i];
        }
    }
}

// Waits for the console's next key that gives codes, queued; false at the end of input.
bool read_console_keys(HANDLE input) {
    for (;;) {
        HANDLE waits[2] = {input, interrupt_event()};
        const DWORD count = waits[1] != nullptr ? 2 : 1;
        const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0 + 1) {
            dos_deliver_interrupt();
            continue;
        }
        if (woke != WAIT_OBJECT_0) {
            return false;
        }
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got)) {
            return false;
        }
        if (got == 0 || record.EventType != KEY_EVENT) {
            continue;
        }
        const PcKeys keys = pc_keys_of(record.Event.KeyEvent, &map_state);
        if (keys.count == 0) {
            continue;
        }
        const WORD repeat = record.Event.KeyEvent.wRepeatCount > 0
                                ? record.Event.KeyEvent.wRepeatCount
                                : static_cast<WORD>(1);
        queue_keys(keys, repeat);
        return true;
    }
}

// The next byte of a file or pipe, queued; false at its end.
bool read_stream_byte(HANDLE input) {
    if (stream_at == stream_count) {
        stream_at = 0;
        stream_count = 0;
        if (!ReadFile(input, stream_bytes, sizeof stream_bytes, &stream_count, nullptr) ||
            stream_count == 0) {
            return false;
        }
    }
    leads_scan[queued_count] = false;
    queued[queued_count++] = static_cast<unsigned char>(stream_bytes[stream_at++]);
    return true;
}

int next_code(EchoMode echo) {
    dos_deliver_interrupt();
    // What asked for the key is shown first.
    con_flush();
    if (queued_at == queued_count) {
        queued_at = 0;
        queued_count = 0;
        if (input_ended) {
            return con_end_of_input;
        }
        HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        bool got = false;
        if (handle_is_console(input)) {
            set_console_mode(input, echo);
            got = read_console_keys(input);
        } else if (input != nullptr && input != INVALID_HANDLE_VALUE) {
            got = read_stream_byte(input);
        }
        if (!got) {
            input_ended = true;
            scan_follows = false;
            return con_end_of_input;
        }
    }
    scan_follows = leads_scan[queued_at];
    return queued[queued_at++];
}

// The character as typed, at the console's cursor; printable ASCII only.
void echo_key(int code) {
    HANDLE screen = console_screen();
    if (code < 0x20 || code >= 0x7F || screen == INVALID_HANDLE_VALUE) {
        return;
    }
    const wchar_t character = static_cast<wchar_t>(code);
    DWORD written = 0;
    WriteConsoleW(screen, &character, 1, &written, nullptr);
}

} // namespace

bool con_keyboard_is_terminal() {
    return handle_is_console(GetStdHandle(STD_INPUT_HANDLE));
}

int con_read_key() {
    return next_code(echo_off);
}

int con_read_key_echo() {
    const bool in_sequence = scan_follows;
    const int code = next_code(echo_on);
    // A scan code after its 0 is no character.
    if (code > 0 && !in_sequence) {
        echo_key(code);
    }
    return code;
}

bool con_scan_code_follows() {
    return scan_follows;
}

void keyboard_forget() {
    queued_count = 0;
    queued_at = 0;
    scan_follows = false;
    input_ended = false;
    map_state = KeyMapState{};
    stream_count = 0;
    stream_at = 0;
}

void keyboard_restore_console() {
    if (console_taken.load()) {
        SetConsoleMode(taken_console, mode_before);
    }
}
