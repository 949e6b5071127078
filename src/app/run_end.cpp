/*
 * Ends a run on Ctrl-Break or at a normal exit. Both handlers first ignore further interrupts, and
 * the break handler leaves through dos_exit, so the sign-off that main registers with dos_atexit
 * follows its message.
 */
#include "app/run_end.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "run/run_state.h"

namespace {

struct Tone {
    unsigned frequency_hz;
    unsigned milliseconds;
};

// Tone, pause length and order: 100 Hz, 50 Hz, 100 Hz, lasting 100 + 50 + 100 = 250 ms in all.
constexpr Tone exit_signal[] = {{100, 100}, {50, 50}, {100, 100}};

void sound_exit_signal() {
    for (const Tone &tone : exit_signal) {
        con_speaker_on(tone.frequency_hz);
        con_delay(tone.milliseconds);
        con_speaker_off();
    }
}

void print_closing_notice() {
    con_printf("\n");
    con_printf("Questions or suggestions regarding KV-ZAPR should be directed\n");
    con_printf("to the author\n");
    con_printf("Kestrel V. Zapalski\n");
    con_printf("17 Juniper Hollow Road\n");
    con_printf("Marrowby Falls, VT 05999\n");
    con_printf("(802) 555-0143\n");
    con_printf("\n");
}

} // namespace

void handle_ctrl_break(int) {
    // Comes before the message, so a second press cannot enter this handler again while it prints.
    dos_ignore_interrupt();
    con_printf("\n\n Control-Break pressed.   Program aborting ..\n");
    dos_exit(run_exit_status());
}

// The run is already ending: a press now must not start a second exit from inside this one.
void sign_off_at_exit() {
    dos_ignore_interrupt();
    if (run_options.beep_on_exit) {
        sound_exit_signal();
    }
    print_closing_notice();
}
