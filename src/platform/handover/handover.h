// The entry the program offered, handed to the interpreter that deletes it, so that the
// interpreter need not read the whole directory again to find one name the program has
// just listed, nor every directory above it, and deletes nothing but that file. The
// variable holds the DOS path, the listed directory's identity, whether the name was
// alone, and the file's identity as fixed at its offer (handover_text.h); the interpreter
// trusts it only for that very DOS path, only where every host name on the way bears the
// path's DOS name and the directory is still that inode, deletes only an entry that is
// still that file (file_identity.h), refuses the deletion where a handover for the path
// cannot be read, and any other interpreter ignores it.
// Alone is 1 when the program vouches that the name was the only one of its kind; at 0
// the interpreter looks the name up in the directory by listing, as resolution does.
#pragma once

#include <sys/stat.h>

#include <cstddef>

#include "platform/dos.h"
#include "platform/dos_handover.h"
#include "platform/dos_offer.h"
#include "platform/resolve/resolve.h"

constexpr char handover_variable[] = "DOSDELETE";
constexpr std::size_t handover_room =
    dos_max_path + 12 * 21 + 2 * dos_handle_room + host_path_room + 32;

// Where the interpreter looks for the watch of the directory handed over, when the
// handover vouches the entry's name alone: handover_watch_fd but in the test build, whose
// process keeps its own descriptor 3.
int handed_watch_fd();

// The kind of the entry listed, as the handover gives it.
enum HandedKind : int { handed_file = 0, handed_link = 1, handed_other = 2 };

// The kind of a host file mode: a regular file, a link, anything else.
inline HandedKind handed_kind_of_mode(mode_t mode) {
    return S_ISREG(mode) ? handed_file : S_ISLNK(mode) ? handed_link : handed_other;
}

// The program's side: "DOSDELETE=..." in out for the offered file the record reports at
// full_path (a full DOS path); alone only when its DOS name was the only one of its kind
// there and nothing has come into its big directory since the listing began; then
// *watch_fd is the descriptor of that directory's watch, which the child gets so as to
// tell whether a name has come in since (else -1). false when nothing can be handed over,
// and the deletion is then not made.
bool find_handover(const FindRecord *record, const DosOffer &offer, const char *full_path,
                   char *out, std::size_t room, int *watch_fd);

// The interpreter's side, for a full DOS path: 1 with out filled (out->parent holds the
// directory's descriptor, valid until the next call, and no status) when the variable
// names this path and one entry of the directory listed bears its name; 0 when the
// variable names no such path and the path must be resolved by listing; -1 with dos_errno
// when its drive is invalid, the directory listed is no longer where the path leads
// (dos_path_not_found), no single entry of it bears the name, or what bears it is not the
// file offered or the handover cannot be read (dos_file_not_found).
int handover_entry(const char *full_path, ReachedEntry *out);
