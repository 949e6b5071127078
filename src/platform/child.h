// Starting and awaiting the command interpreter (internal to the platform).
#pragma once

// Where the child's standard output goes: the program's own, or the null device, put
// there in the child alone so that the program's standard output never moves.
enum ChildOutput { child_output_inherited, child_output_discarded };

// Starts path with argv: the child's process id, 0 when the start was only recorded (the
// test build), or -1 when it could not start.
int platform_start_child(const char *path, char *const argv[], ChildOutput output);

// Starts path with argv on the host: the environment copied, an empty signal mask and
// default dispositions, no descriptor but the three standard ones. Process id, or -1 when
// the child could not be made or its exec failed.
int host_spawn(const char *path, char *const argv[], ChildOutput output);

// The program has installed or reset signal handlers since the last start.
void host_dispositions_changed();

// Waits for a child to end, going on through interrupts; 0 or -1.
int host_wait_child(int pid);
