// The walk of one mask: its directory and every directory below it on that drive.
#pragma once

// Lists the mask's directory, offers (or, without prompting, deletes) every file whose
// name matches the mask's file-name pattern, then walks each subdirectory in turn.
void search_and_delete(const char *mask);
