// Standard output sent to the null device for the run of one child command, and put back.
#pragma once

struct QuietOutput {
    int saved_handle; // standard output's own destination, -1 when nothing was redirected
};

// Writes out what is buffered, then points standard output at the null device. When the
// device cannot be opened or the handle not saved, standard output is left as it is.
void silence_stdout(QuietOutput *quiet);

// Puts standard output back where it was.
void restore_stdout(QuietOutput *quiet);
