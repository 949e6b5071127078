// How an offered file is named to the user: its DOS path, and beside it its host path when
// the DOS path alone does not say which file it is.
#pragma once

#include "platform/dos.h"

// Prints "\n", the level's dir_prefix and the entry's name; then, when any name along the
// file's full DOS path is not its host name with a-z upper-cased (an alias), " (", the
// host path below the drive's root with each name shown as DIR shows it, and ")"; then
// tail. The record must be the one the level's listing last reported.
void print_offered_path(const FindRecord &record, const char *tail);
