// The file offered for deletion, fixed at its offer: when its prompt is printed, or just
// before its DEL where nothing is asked. A deletion removes the host file that bore the
// name then, or nothing; the caller holds the offer and passes it to the deletion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"

// A file handle's bytes, as the host's name_to_handle_at gives them at most.
constexpr std::size_t dos_handle_room = 128;

struct DosStamp {
    std::int64_t seconds;
    std::uint32_t nanoseconds;
};

// Which host file a name stood for. Where the file system gives a handle that tells a file
// from one made later under a freed inode number, the handle says it; elsewhere the exact
// stamps and size do.
struct DosFileIdentity {
    std::uint64_t device; // the file's own (on an overlay, its layer's)
    std::uint64_t inode;
    std::uint32_t kind; // regular file, link, or anything else
    std::uint32_t mode; // the host's file mode as read: neither compared nor handed over
    std::uint32_t link_count;
    std::int32_t handle_type;
    std::uint32_t handle_length; // 0 where no handle is trusted
    unsigned char handle[dos_handle_room];
    DosStamp changed; // status change
    DosStamp born;    // where born_kept
    std::uint32_t born_kept;
    std::uint64_t size;
};

enum DosOfferState : int {
    offer_none = 0,      // no identity: the deletion is refused
    offer_sound = 1,     // the identity tells this file from any made after the offer
    offer_unsettled = 2, // its status changed too lately for its stamps to tell: refused
    offer_denied = 3,    // the host would not let the file be reached: refused
};

// When the DEL follows the offer: after a wait (a prompt), the name is looked at again
// before the interpreter runs; at once (no prompt), the offer was that look. The
// interpreter checks the directory and the identity again before its unlink either way.
enum DosOfferWait : int {
    offer_waited = 0,   // the default: looked at again before the DEL
    offer_at_once = 1,  // the DEL follows the offer with nothing between
};

struct DosOffer {
    DosOfferState state;
    DosOfferWait wait;
    DosFileIdentity identity;
    int held;       // a descriptor on the file itself, kept across its DEL; -1 for none
    int held_flags; // how its status is read: afresh on network and FUSE file systems
};

// Fixes the offer of the file the record reports, while its listing is open: the entry
// still under its listed host name, of the inode and kind listed, in the directory the
// listing's path still leads to. 0, or -1 with the state offer_none. Release every offer.
int dos_find_offer(const FindRecord *record, DosOffer *offer);
void dos_offer_release(DosOffer *offer);

enum DosDeletion : int {
    deletion_done = 0,      // the interpreter ended with 0, the name no longer bears the file,
                            // and where a descriptor was held the file lost its link
    deletion_changed = 1,   // not the file offered any more, or not where it was: DEL not run
    deletion_unsettled = 2, // its stamps cannot tell it from one put in its place: not run
    deletion_not_run = 3,   // no hand-over could be made, or the interpreter did not start
    deletion_ran = 4,       // the interpreter ran (dos_last_command_exit) and the file stayed
    deletion_unseen = 5,    // whether the file went could not be told
    deletion_denied = 6,    // the host would not let the file be reached: DEL not run
};

// DEL of the offered file through the interpreter that COMSPEC names, the command's
// standard output on the null device. dos_path is the path the command names.
DosDeletion dos_delete_offered(const char *command, const char *dos_path,
                               const FindRecord *record, const DosOffer *offer);
