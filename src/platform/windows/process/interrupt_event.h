// The press of Ctrl-C or Ctrl-Break as a waitable event (internal to the platform on
// Windows), so a wait for a key ends at a press, as a read is interrupted on POSIX.
#pragma once

#include <windows.h>

// Signalled when a press is recorded for the program's handler; null when it could not
// be made, and waits then see only their own handles.
HANDLE interrupt_event();
