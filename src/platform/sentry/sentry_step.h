// The steps of a move into the Trash, told as each is done: nothing in the shipped
// program; the test build can end the process there, as a crash would, to show that no
// step leaves a file lost.
#pragma once

enum SentryStep : int {
    sentry_step_locked = 1,      // the info directory's lock is held
    sentry_step_record_made = 2, // info/NAME.trashinfo is written, the file not yet moved
    sentry_step_moved = 3,       // the file is in files/, the lock still held
};

void sentry_step_done(SentryStep step);
