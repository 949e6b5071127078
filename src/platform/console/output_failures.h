// How standard output's writes have failed, the same on every host (internal to the console).
#pragma once

// Counts one write to standard output that failed: true for the first, the one that is told.
bool output_failure_counted();

// The program started its streams: only such a program ends with 1 for output it lost.
void output_streams_started();
