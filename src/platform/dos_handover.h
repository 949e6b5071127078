// The hand-over of one deletion, as the platform's process room sees it: an environment
// entry and a descriptor for the child interpreter, opaque to the process room, which
// starts the child with them. What they hold, and how the interpreter checks it, is the
// handover room's alone (dos_offer.h is its face to the program).
#pragma once

// Where the child gets the hand-over's descriptor.
constexpr int handover_watch_fd = 3;

// What a child interpreter is handed for one deletion.
struct DeletionHandover {
    const char *environment_entry; // "NAME=text", valid until the next call; or null
    int descriptor;                // to stand at handover_watch_fd in the child, or -1
};

// Runs the DEL command line through the interpreter that COMSPEC names, its standard
// output on the null device, with the hand-over in its environment and the descriptor at
// handover_watch_fd: 0 once it ran (dos_last_command_exit tells how it ended), -1 when it
// could not be started or awaited.
int dos_run_handed_delete(const char *command, const DeletionHandover &handover);

// Whether an environment entry is a hand-over. A child never inherits one from the
// program's own environment: it gets the one made for it, or none.
bool dos_is_handover_entry(const char *entry);
