// Starting and awaiting the command interpreter (internal to the platform).
#pragma once

// Starts path with argv: the child's process id, 0 when the start was only recorded (the
// test build), or -1 when it could not start.
int platform_start_child(const char *path, char *const argv[]);

// Starts path with argv on the host: a clean environment copy, default signal mask and
// dispositions, and no descriptor but the three standard ones. Process id or -1.
int host_spawn(const char *path, char *const argv[]);

// Waits for a child to end, going on through interrupts; 0 or -1.
int host_wait_child(int pid);
