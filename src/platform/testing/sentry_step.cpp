// The steps of a move into the Trash: the test build ends the process at the one asked for.
#include <csignal>

#include "platform/sentry/sentry_step.h"
#include "test_state.h"

void sentry_step_done(SentryStep step) {
    if (test_state.sentry_kill_step == step) {
        std::raise(SIGKILL);
    }
}
