// The steps of a move into the Trash: the shipped program does nothing at them.
#include "platform/sentry/sentry_step.h"

void sentry_step_done(SentryStep) {}
