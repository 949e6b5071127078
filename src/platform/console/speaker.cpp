// The PC speaker on Linux: the speaker's input device where one can be written, else the
// virtual console's tone, else the terminal's bell once per tone. The choice is made at
// the first tone and kept.
#include "platform/console.h"
#include "platform/console/terminal.h"

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

enum SpeakerKind { speaker_undecided, speaker_input_device, speaker_console, speaker_bell };

SpeakerKind kind = speaker_undecided;
int speaker_fd = -1;

// The console tone's divisor is of the PC's timer clock.
constexpr unsigned long timer_hz = 1193180;
constexpr unsigned lowest_tone_hz = 18;
constexpr int event_devices = 32;

constexpr std::size_t bits_per_long = sizeof(unsigned long) * CHAR_BIT;

bool bit_set(const unsigned long *bits, unsigned bit) {
    return (bits[bit / bits_per_long] >> (bit % bits_per_long)) & 1UL;
}

bool sounds_tones(int fd) {
    unsigned long types[EV_MAX / bits_per_long + 1] = {};
    unsigned long sounds[SND_MAX / bits_per_long + 1] = {};
    return ioctl(fd, EVIOCGBIT(0, sizeof types), types) >= 0 && bit_set(types, EV_SND) &&
           ioctl(fd, EVIOCGBIT(EV_SND, sizeof sounds), sounds) >= 0 && bit_set(sounds, SND_TONE);
}

int open_tone_device(const char *path) {
    int fd = open(path, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 && !sounds_tones(fd)) {
        close(fd);
        fd = -1;
    }
    return fd;
}

int find_tone_device() {
    int fd = open_tone_device("/dev/input/by-path/platform-pcspkr-event-spkr");
    for (int n = 0; fd < 0 && n < event_devices; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "/dev/input/event%d", n);
        fd = open_tone_device(path);
    }
    return fd;
}

// A virtual console that lets this process sound its tone.
bool console_tone_works(int tty) {
    char keyboard_type = 0;
    return tty >= 0 && ioctl(tty, KDGKBTYPE, &keyboard_type) == 0 && ioctl(tty, KIOCSOUND, 0) == 0;
}

void decide_speaker() {
    speaker_fd = find_tone_device();
    if (speaker_fd >= 0) {
        kind = speaker_input_device;
    } else if (console_tone_works(term_tty_fd())) {
        speaker_fd = term_tty_fd();
        kind = speaker_console;
    } else {
        kind = speaker_bell;
    }
}

void send_tone(unsigned frequency_hz) {
    struct input_event event {};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = static_cast<int>(frequency_hz);
    // A lost tone is not worth stopping for.
    if (write(speaker_fd, &event, sizeof event) < 0) {
        return;
    }
}

} // namespace

void con_speaker_on(unsigned frequency_hz) {
    if (frequency_hz <= lowest_tone_hz) {
        return;
    }
    if (kind == speaker_undecided) {
        decide_speaker();
    }
    if (kind == speaker_input_device) {
        send_tone(frequency_hz);
    } else if (kind == speaker_console) {
        ioctl(speaker_fd, KIOCSOUND, static_cast<int>(timer_hz / frequency_hz));
    } else {
        term_write("\a", 1);
    }
}

void con_speaker_off() {
    if (kind == speaker_input_device) {
        send_tone(0);
    } else if (kind == speaker_console) {
        ioctl(speaker_fd, KIOCSOUND, 0);
    }
}
