// DIR: the parameters read, the path made a directory and a name pattern, the listing,
// and DOS's messages. Returns the exit status: 0 when something was listed, else 1.
#pragma once

#include "command/text/dir_request.h"

int run_dir_command(const char *parameters);

// 1 after DOS's message for parameters that are not carried out (DIR's, or another
// command's read the same way), 0 for good ones.
int refuse_request(const DirRequest &request);
