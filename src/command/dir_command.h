// DIR: the parameters read, the path made a directory and a name pattern, the listing,
// and DOS's messages. Returns the exit status: 0 when something was listed, else 1.
#pragma once

int run_dir_command(const char *parameters);
