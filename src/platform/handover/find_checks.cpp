// What a deletion asks of the entry a record reports, while its listing is open: whether
// its directory still stands where it was listed, which file it is at its offer, what the
// interpreter is told of it, and whether that file is gone afterwards. The record and the
// offer are the caller's, passed to every question; nothing is remembered here.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_offer.h"
#include "platform/handover/file_identity.h"
#include "platform/handover/find_checks.h"
#include "platform/handover/handover.h"
#include "platform/handover/handover_text.h"
#include "platform/listing/dir_watch.h"
#include "platform/listing/find_open.h"
#include "platform/readahead/read_ahead.h"
#include "platform/resolve/resolve.h"

namespace {

bool dir_unchanged(const FindRecord *record) {
    const OpenFind *find = find_open_of(record);
    if (find == nullptr) {
        return false;
    }
    const DosIdentity &listed = find->dir_identity;
    const int leads =
        resolve_still_leads_to(find->drive, find->host_path, static_cast<dev_t>(listed.device),
                               static_cast<ino_t>(listed.inode));
    if (leads >= 0) {
        return leads == 1;
    }
    // Without openat2, by its DOS path afresh from the root: the directory kept open is
    // the one listed, whatever its name names now.
    resolve_forget();
    ReachedDir reached;
    if (resolve_directory(find->dir, &reached) != 0) {
        return false;
    }
    return static_cast<std::uint64_t>(reached.device) == listed.device &&
           static_cast<std::uint64_t>(reached.inode) == listed.inode;
}

} // namespace

// A walk short of descriptors takes the read-ahead's back and looks once more.
bool dos_find_dir_unchanged(const FindRecord *record) {
    errno = 0;
    if (dir_unchanged(record)) {
        return true;
    }
    return (errno == EMFILE || errno == ENFILE) && read_ahead_give_back_descriptors() &&
           dir_unchanged(record);
}

namespace {

// The kind the listing gave an entry: a regular file (archive), anything else with a kind
// bit (system, directory), a link (none).
HandedKind listed_kind(const ListedEntry &entry) {
    return (entry.attribute & attr_archive) != 0                     ? handed_file
           : (entry.attribute & (attr_system | attr_directory)) != 0 ? handed_other
                                                                     : handed_link;
}

// The real-time clock's coarse reading: the tick the file systems stamp from now.
DosStamp coarse_tick() {
    timespec now;
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) {
        return {0, 0}; // before every stamp: nothing then counts as settled by its stamps
    }
    return {static_cast<std::int64_t>(now.tv_sec), static_cast<std::uint32_t>(now.tv_nsec)};
}

// The identity of the entry, tried once more after the read-ahead has given its descriptors
// back where none was left for the entry's own.
int identity_here(int dir_fd, const char *host_name, DosFileIdentity *out,
                  FileSystemClass *file_system, int *held) {
    for (int attempt = 0;; ++attempt) {
        if (identity_of_entry(dir_fd, host_name, out, file_system, held) == 0) {
            return 0;
        }
        if (attempt == 1 || (errno != EMFILE && errno != ENFILE) ||
            !read_ahead_give_back_descriptors()) {
            return -1;
        }
    }
}

} // namespace

int listed_dir_fd(const OpenFind &find) {
    const int kept = resolve_kept_fd(find.dir);
    if (kept >= 0) {
        return kept;
    }
    ReachedDir reached;
    if (resolve_directory(find.dir, &reached) != 0 ||
        static_cast<std::uint64_t>(reached.device) != find.dir_identity.device ||
        static_cast<std::uint64_t>(reached.inode) != find.dir_identity.inode) {
        return -1;
    }
    return reached.fd;
}

bool listed_host_name_of(const OpenFind &find, const ListedEntry &entry,
                         char host_name[host_name_room]) {
    if (entry.host_length >= host_name_room) {
        return false;
    }
    std::memcpy(host_name, listed_host_name(&find.listing, &entry), entry.host_length);
    host_name[entry.host_length] = '\0';
    return true;
}

// The offer is read on the entry under its listed host name, in the directory listed; the
// tick is read first, so that whatever is made after the entry was read is stamped at it or
// later.
int dos_find_offer(const FindRecord *record, DosOffer *offer) {
    *offer = {};
    offer->state = offer_none;
    offer->held = -1;
    const OpenFind *find = nullptr;
    const ListedEntry *entry = find_entry_of(record, &find);
    char host_name[host_name_room];
    if (entry == nullptr || !dos_find_dir_unchanged(record) ||
        !listed_host_name_of(*find, *entry, host_name)) {
        dos_errno = dos_file_not_found;
        return -1;
    }
    const int dir_fd = listed_dir_fd(*find);
    const DosStamp tick = coarse_tick();
    FileSystemClass file_system = file_system_local;
    int held = -1;
    if (dir_fd < 0 ||
        identity_here(dir_fd, host_name, &offer->identity, &file_system, &held) != 0) {
        // A directory the user may read but not enter lists names it reaches no file of.
        const bool denied = dir_fd >= 0 && (errno == EACCES || errno == EPERM);
        offer->state = denied ? offer_denied : offer_none;
        dos_errno = denied ? dos_access_denied : dos_file_not_found;
        return -1;
    }
    if (offer->identity.inode != entry->inode || offer->identity.kind != static_cast<std::uint32_t>(listed_kind(*entry))) {
        close(held); // open: identity_of_entry succeeded
        dos_errno = dos_file_not_found;
        return -1;
    }
    // On NFS a file still referenced when it is unlinked is renamed instead of removed.
    if (file_system == file_system_nfs) {
        close(held); // open: identity_of_entry succeeded
        held = -1;
    }
    offer->held = held;
    offer->held_flags = status_flags(file_system);
    offer->state = identity_settled(offer->identity, tick) ? offer_sound : offer_unsettled;
    return 0;
}

void dos_offer_release(DosOffer *offer) {
    if (offer->held >= 0) {
        close(offer->held);
    }
    offer->held = -1;
    offer->state = offer_none;
}

bool find_handover(const FindRecord *record, const DosOffer &offer, const char *full_path,
                   char *out, std::size_t room, int *watch_fd) {
    *watch_fd = -1;
    const OpenFind *find = nullptr;
    const ListedEntry *entry = find_entry_of(record, &find);
    if (entry == nullptr || find->host_path == nullptr || offer.state != offer_sound) {
        return false;
    }
    // The identity always, so that nothing but the file offered is deleted; "1" when the
    // interpreter may take the name as unique without listing the directory itself.
    const bool vouched = (entry->flags & listed_unique) != 0 && dir_watch_quiet(find->watch);
    // Read empty just now: whatever waits there when the interpreter looks came in since.
    if (vouched) {
        *watch_fd = dir_watch_fd();
    }
    const HandedEntry handed = {.dir_device = find->dir_identity.device,
                                .dir_inode = find->dir_identity.inode,
                                .alone = vouched ? 1U : 0U,
                                .file = offer.identity};
    return handover_write(full_path, handed, find->host_path,
                          listed_host_name(&find->listing, entry), entry->host_length, out, room);
}

Bearing offered_name_bearing(const FindRecord *record, const DosOffer &offer) {
    const OpenFind *find = nullptr;
    const ListedEntry *entry = find_entry_of(record, &find);
    char host_name[host_name_room];
    if (entry == nullptr || !listed_host_name_of(*find, *entry, host_name)) {
        return bearing_unknown;
    }
    const int dir_fd = listed_dir_fd(*find);
    if (dir_fd < 0) {
        return bearing_unknown;
    }
    DosFileIdentity now;
    FileSystemClass file_system;
    if (identity_here(dir_fd, host_name, &now, &file_system, nullptr) != 0) {
        return errno == ENOENT ? bears_nothing : bearing_unknown;
    }
    return same_file(offer.identity, now) ? bears_the_file : bears_another;
}

bool names_record_entry(const FindRecord *record, const char *full_path) {
    const OpenFind *find = nullptr;
    const ListedEntry *entry = find_entry_of(record, &find);
    if (entry == nullptr) {
        return false;
    }
    const std::size_t dir_length = std::strlen(find->dir);
    const char *name = full_path + dir_length;
    return std::strncmp(full_path, find->dir, dir_length) == 0 && name[0] == '\\' &&
           std::strcmp(name + 1, entry->dos_name) == 0;
}

int record_drive(const FindRecord *record) {
    const OpenFind *find = find_open_of(record);
    return find == nullptr ? -1 : find->drive;
}
