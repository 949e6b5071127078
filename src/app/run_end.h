// The two handlers that decide what the user sees at every orderly end of a run.
#pragma once

// The interrupt handler for Ctrl-Break and Ctrl-C: its message, then the orderly exit.
[[noreturn]] void handle_ctrl_break(int signal_number);

// The exit handler: the three tones when asked for, then the closing notice.
void sign_off_at_exit();
