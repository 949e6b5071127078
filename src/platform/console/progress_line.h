// The line of progress, inside the console: output takes it down before it writes.
#pragma once

// Takes the line of progress off the screen when one is shown; nothing otherwise. Safe in
// a signal handler.
void progress_take_down();
