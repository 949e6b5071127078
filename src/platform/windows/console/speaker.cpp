// The speaker: a tone sounds by Beep for the length of the delay that follows it, as the
// PC's speaker sounds while the program waits; the delay is real whatever sounds it.
#include "platform/console.h"

#include <windows.h>

namespace {

// The tone on, 0 when the speaker is off. Beep takes 37 Hz to 32767 Hz.
unsigned tone_hz = 0;
constexpr unsigned lowest_hz = 37;
constexpr unsigned highest_hz = 32767;

} // namespace

void con_speaker_on(unsigned frequency_hz) {
    if (frequency_hz <= 18) {
        return;
    }
    tone_hz = frequency_hz < lowest_hz ? lowest_hz
              : frequency_hz > highest_hz ? highest_hz
                                          : frequency_hz;
}

void con_speaker_off() {
    tone_hz = 0;
}

void con_delay(unsigned milliseconds) {
    const ULONGLONG start = GetTickCount64();
    if (tone_hz != 0 && milliseconds > 0) {
        Beep(tone_hz, milliseconds);
    }
    // Whatever Beep took, or if it failed at once, the delay is as long as asked.
    const ULONGLONG spent = GetTickCount64() - start;
    if (spent < milliseconds) {
        Sleep(static_cast<DWORD>(milliseconds - spent));
    }
}
