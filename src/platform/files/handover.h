// The entry the program confirmed, handed to the interpreter that deletes it, so that the
// interpreter need not read the whole directory again to find one name the program has
// just listed, nor every directory above it. The variable holds "DOS path|device|inode|
// directory's inode|host path" (the host path below the drive's root); the interpreter
// trusts it only for that very DOS path, only where every host name on the way bears the
// path's DOS name, the directory is still that inode and the entry that inode, and any
// other interpreter ignores it. Inode 0 hands over the directory alone: the interpreter
// then looks the name up in it by listing, as resolution does.
#pragma once

#include <cstddef>

#include "platform/dos.h"
#include "platform/files/resolve.h"

constexpr char handover_variable[] = "DOSDELETE";
constexpr std::size_t handover_room = dos_max_path + 3 * 21 + host_path_room + 16;

// The program's side: "DOSDELETE=..." in out for the entry at dos_path (a full DOS path),
// when a find listing still open reported it; its inode only when its DOS name was the
// only one of its kind there and nothing has come into its big directory since the listing
// began, else 0. 0 when nothing is handed over.
int find_handover(const char *dos_path, char *out, std::size_t room);

// The interpreter's side, for a full DOS path: 1 with out filled (out->parent holds the
// directory's descriptor, valid until the next call, and no status) when the variable
// names this path and one entry of the directory listed bears its name; 0 when the
// variable names no such path and the path must be resolved by listing; -1 with dos_errno
// when its drive is invalid, the directory listed is no longer where the path leads
// (dos_path_not_found), or no single entry of it bears the name.
int handover_entry(const char *full_path, ReachedEntry *out);
