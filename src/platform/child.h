// Starting and awaiting the command interpreter (internal to the platform).
#pragma once

// Where the child's standard output goes: the program's own, or the null device, put
// there in the child alone so that the program's standard output never moves.
enum ChildOutput { child_output_inherited, child_output_discarded };

// What the child is started with besides its arguments: where its standard output goes,
// and the entry handed over to it ("DOSDELETE=...", see handover.h), or null.
struct ChildSetup {
    ChildOutput output;
    const char *handover;
};

// Starts path with argv: the child's process id, 0 when the start was only recorded (the
// test build), or -1 when it could not start.
int platform_start_child(const char *path, char *const argv[], const ChildSetup &setup);

// Starts path with argv on the host: the environment copied (any handover of the program's
// own replaced by the setup's), an empty signal mask and default dispositions, no
// descriptor but the three standard ones. Process id, or -1 when the child could not be
// made or its exec failed.
int host_spawn(const char *path, char *const argv[], const ChildSetup &setup);

// The program has installed or reset signal handlers since the last start.
void host_dispositions_changed();

// Waits for a child to end, going on through interrupts; 0 or -1.
int host_wait_child(int pid);
