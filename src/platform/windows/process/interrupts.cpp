// Ctrl-C and Ctrl-Break as DOS gives them to a program, on Windows. The console's control
// handler runs on a thread of its own: it only records the press, and the program's
// handler runs at the platform's next service call, on the program's thread. The
// console's other events (its window closed, a log-off, a shutdown) end the program as
// Windows does, with the console given back first.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/windows/process/interrupt_event.h"

#include <atomic>

namespace {

enum InterruptDisposition { interrupt_default, interrupt_handled, interrupt_ignored };

std::atomic<int> disposition{interrupt_default};
std::atomic<int> press_pending{0};
DosSignalHandler program_handler = nullptr;
HANDLE press_event = nullptr;

BOOL WINAPI on_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        con_restore_terminal();
        return FALSE;
    }
    const int now = disposition.load();
    if (now == interrupt_handled) {
        press_pending.store(1);
        if (press_event != nullptr) {
            SetEvent(press_event);
        }
    } else if (now == interrupt_default) {
        // DOS's default for Ctrl-C: end the program, status 1.
        con_restore_terminal();
        ExitProcess(1);
    }
    return TRUE;
}

// Installed while the program loads, before anything can change the console. Refused,
// Ctrl-C keeps Windows' default, which ends the program without a word.
struct HandlerAtLoad {
    HandlerAtLoad() {
        press_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        SetConsoleCtrlHandler(on_control, TRUE);
    }
};
const HandlerAtLoad handler_at_load;

} // namespace

HANDLE interrupt_event() {
    return press_event;
}

void dos_set_interrupt_handler(DosSignalHandler handler) {
    program_handler = handler;
    press_pending.store(0);
    disposition.store(interrupt_handled);
}

void dos_ignore_interrupt() {
    disposition.store(interrupt_ignored);
    press_pending.store(0);
}

void dos_deliver_interrupt() {
    if (press_pending.exchange(0) == 0) {
        return;
    }
    if (disposition.load() != interrupt_handled) {
        return;
    }
    disposition.store(interrupt_default);
    program_handler(dos_sigint);
}
