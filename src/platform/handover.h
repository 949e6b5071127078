// The entry the program confirmed, handed to the interpreter that deletes it, so that the
// interpreter need not read the whole directory again to find one name the program has
// just listed. The variable holds "DOS path|device|inode|host name"; the interpreter
// trusts it only for that very DOS path and only while the entry is still that inode, and
// any other interpreter ignores it.
#pragma once

#include <cstddef>

#include "platform/dos.h"
#include "platform/resolve.h"

constexpr char handover_variable[] = "DOSDELETE";
constexpr std::size_t handover_room = dos_max_path + 2 * 21 + host_name_room + 16;

// The program's side: "DOSDELETE=..." in out for the entry at dos_path (a full DOS path),
// when a find listing still open reported it, its DOS name was the only one of its kind
// there, and nothing has come into its directory since the listing began; else 0.
int find_handover(const char *dos_path, char *out, std::size_t room);

// The interpreter's side, for a full DOS path: 1 with out filled when the variable names
// this path and the entry it names is still there under that DOS name; 0 when the path
// must be resolved by listing; -1 with dos_errno when its directory cannot be reached.
int handover_entry(const char *full_path, ReachedEntry *out);
