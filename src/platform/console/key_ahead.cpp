// Reading the keyboard into the bytes kept ahead. The wait is a poll, which a signal always
// interrupts whatever the handler's flags, and which a press that came just before it ends
// too, so a Ctrl-Break reaches the program at once.
#include "platform/console/key_ahead.h"
#include "platform/interrupt_wait.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

KeyAhead keyboard;

FillResult end_of(KeyAhead *ahead) {
    ahead->ended = true;
    return fill_ended;
}

// fill_got_bytes when fd has input (or its end) to read.
FillResult await_input(KeyAhead *ahead, int fd, int timeout_ms) {
    struct pollfd watch {};
    watch.fd = fd;
    watch.events = POLLIN;
    int ready = poll_ended_by_interrupt(&watch, 1, timeout_ms);
    if (ready < 0) {
        return errno == EINTR ? fill_interrupted : end_of(ahead);
    }
    if (ready == 0) {
        return fill_timed_out;
    }
    if ((watch.revents & POLLNVAL) != 0) {
        return end_of(ahead);
    }
    return fill_got_bytes;
}

} // namespace

KeyAhead *keyboard_ahead() {
    return &keyboard;
}

void key_ahead_remove(KeyAhead *ahead, std::size_t start, std::size_t length) {
    if (length == 0) {
        return;
    }
    std::size_t after = start + length;
    bool began_read = ahead->read_start[start];
    std::memmove(ahead->bytes + start, ahead->bytes + after, ahead->count - after);
    std::memmove(ahead->read_start + start, ahead->read_start + after, ahead->count - after);
    ahead->count -= length;
    // What followed the bytes taken out now comes first in their read.
    if (began_read && start < ahead->count) {
        ahead->read_start[start] = true;
    }
}

std::size_t key_ahead_same_read(const KeyAhead *ahead) {
    std::size_t same = 1;
    while (same < ahead->count && !ahead->read_start[same]) {
        ++same;
    }
    return same;
}

FillResult key_ahead_fill(KeyAhead *ahead, int fd, int timeout_ms, FillAmount amount) {
    if (ahead->ended) {
        return fill_ended;
    }
    std::size_t room = key_ahead_size - ahead->count;
    if (room == 0) {
        return fill_timed_out;
    }
    FillResult waited = await_input(ahead, fd, timeout_ms);
    if (waited != fill_got_bytes) {
        return waited;
    }
    std::size_t wanted = amount == fill_one_byte ? 1 : room;
    ssize_t got = read(fd, ahead->bytes + ahead->count, wanted);
    if (got < 0 && errno == EINTR) {
        return fill_interrupted;
    }
    if (got < 0 && errno == EAGAIN) {
        return fill_timed_out;
    }
    if (got <= 0) {
        return end_of(ahead);
    }
    ahead->read_start[ahead->count] = !ahead->filled;
    ahead->filled = static_cast<std::size_t>(got) == room;
    for (std::size_t i = 1; i < static_cast<std::size_t>(got); ++i) {
        ahead->read_start[ahead->count + i] = false;
    }
    ahead->count += static_cast<std::size_t>(got);
    return fill_got_bytes;
}
