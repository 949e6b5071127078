// The wait for keys and Ctrl-Break: a press is handled at once, even one that comes after
// the last look for a press and before the wait begins.
#include "platform/console/key_ahead.h"
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

void on_press(int) {}

TEST(KeyWait, APressMadeJustBeforeTheWaitEndsIt) {
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    dos_set_interrupt_handler(on_press);
    // Recorded by the host's handler and not yet handed on, as when Ctrl-C comes between a
    // key read's look for a press and its wait.
    ASSERT_EQ(raise(SIGINT), 0);
    KeyAhead ahead{};
    EXPECT_EQ(key_ahead_fill(&ahead, keys[0], 1000, fill_all_there), fill_interrupted);
    EXPECT_EQ(ahead.count, 0u);
    dos_ignore_interrupt();
    close(keys[0]);
    close(keys[1]);
}

} // namespace
