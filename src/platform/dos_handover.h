// The hand-over of one deletion, as the platform's process room sees it: an environment
// entry and a descriptor for the child interpreter, opaque to whoever starts the child.
// What they hold, and how the interpreter checks it, is the handover room's alone.
#pragma once

// Where the child gets the hand-over's descriptor.
constexpr int handover_watch_fd = 3;

// What a child interpreter is handed for one deletion.
struct DeletionHandover {
    const char *environment_entry; // "NAME=text", valid until the next call; or null
    int descriptor;                // to stand at handover_watch_fd in the child, or -1
};

// The hand-over for DEL of dos_path, the path as the program gives it to DEL: the entry a
// find listing still open reported there, or nothing (a null entry, no descriptor) when
// there is none, and the interpreter then resolves the path by listing.
DeletionHandover dos_deletion_handover(const char *dos_path);

// Whether an environment entry is a hand-over. A child never inherits one from the
// program's own environment: it gets the one made for it, or none.
bool dos_is_handover_entry(const char *entry);
