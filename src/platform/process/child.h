// Starting and awaiting the command interpreter (internal to the platform).
#pragma once

// Where the child's standard output goes: the program's own, or the null device, put
// there in the child alone so that the program's standard output never moves.
enum ChildOutput { child_output_inherited, child_output_discarded };

// What the child is started with besides its arguments: where its standard output goes,
// the entry handed over to it (dos_handover.h) or null, and the watch of
// that entry's directory when the handover vouches its name alone, or -1.
struct ChildSetup {
    ChildOutput output;
    const char *handover;
    int watch_fd;
};


// How a run of a child went.
enum ChildRun : int {
    child_ran = 0,         // started, and awaited until it ended (its status dropped)
    child_not_started = 1, // it could not start; dos_errno says why
    child_lost = 2,        // started, but its end could not be awaited
};

// Runs path with argv and waits for it to end. The shipped program runs it on the host;
// the test build records it, then runs it, acts it out or refuses it (test_platform.h).
ChildRun platform_run_child(const char *path, char *const argv[], const ChildSetup &setup);

// The exit code of the child platform_run_child last ran (0 to 255), or -1 when it was ended
// by a signal.
int platform_child_exit();

// Runs path with argv on the host (host_spawn) and waits for it (host_wait_child).
ChildRun host_run_child(const char *path, char *const argv[], const ChildSetup &setup);

// Starts path with argv on the host: the environment copied (any handover of the program's
// own replaced by the setup's), an empty signal mask and default dispositions, no
// descriptor but the three standard ones and, with a watch in the setup, that watch at
// handover_watch_fd. Process id, or -1 when the child could not be
// made or its exec failed.
int host_spawn(const char *path, char *const argv[], const ChildSetup &setup);

// The program has installed or reset signal handlers since the last start.
void host_dispositions_changed();

// Waits for a child to end, going on through interrupts; 0 or -1.
int host_wait_child(int pid);

// The exit code of the child host_wait_child last awaited (0 to 255), or -1 when it was
// ended by a signal.
int host_child_exit();
