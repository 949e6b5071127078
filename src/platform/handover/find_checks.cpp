// What a deletion asks of the entry find reported, while its listing is open: whether its
// directory and its name still stand as listed, whether it is gone afterwards, and what the
// interpreter is told of it.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/listing/dir_watch.h"
#include "platform/listing/find_open.h"
#include "platform/listing/find_reported.h"
#include "platform/handover/handover.h"
#include "platform/handover/handover_text.h"
#include "platform/resolve/resolve.h"

bool dos_find_dir_unchanged(const FindRecord *record) {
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

namespace {

// The kind the listing gave an entry: a regular file (archive), anything else with a kind
// bit (system, directory), a link (none).
HandedKind listed_kind(const ListedEntry &entry) {
    return (entry.attribute & attr_archive) != 0                     ? handed_file
           : (entry.attribute & (attr_system | attr_directory)) != 0 ? handed_other
                                                                     : handed_link;
}

// The status of the listed entry under its listed host name, in the listed directory still
// held: 0, or -1 with errno set (EINVAL when the directory is no longer held).
int stat_listed_entry(const OpenFind &find, const ListedEntry &entry, struct stat *status) {
    const int dir_fd = resolve_kept_fd(find.dir);
    if (dir_fd < 0 || entry.host_length >= host_name_room) {
        errno = EINVAL;
        return -1;
    }
    char host_name[host_name_room];
    std::memcpy(host_name, listed_host_name(&find.listing, &entry), entry.host_length);
    host_name[entry.host_length] = '\0';
    return fstatat(dir_fd, host_name, status, AT_SYMLINK_NOFOLLOW);
}

} // namespace

// The listed directory is the one still held from find first, so its entry is looked at
// there, not by a path looked up again.
bool dos_find_entry_unchanged(const FindRecord *record) {
    const OpenFind *find = nullptr;
    const ListedEntry *entry = find_entry_of(record, &find);
    if (entry == nullptr || !dos_find_dir_unchanged(record)) {
        return false;
    }
    struct stat status;
    return stat_listed_entry(*find, *entry, &status) == 0 &&
           static_cast<std::uint64_t>(status.st_ino) == entry->inode &&
           handed_kind_of_mode(status.st_mode) == listed_kind(*entry);
}

int find_reported_exists(const char *dos_path) {
    const OpenFind *find = nullptr;
    const ListedEntry *entry = find_last_reported(dos_path, &find);
    if (entry == nullptr || (entry->flags & listed_unique) == 0) {
        return -1;
    }
    struct stat status;
    if (stat_listed_entry(*find, *entry, &status) == 0) {
        return 1;
    }
    return errno == ENOENT ? 0 : -1;
}

bool find_handover(const char *dos_path, char *out, std::size_t room, int *watch_fd) {
    *watch_fd = -1;
    const OpenFind *find = nullptr;
    const ListedEntry *reported = find_last_reported(dos_path, &find);
    if (reported == nullptr || find->host_path == nullptr) {
        return false;
    }
    const ListedEntry &entry = *reported;
    // The inode always, so that nothing but the entry confirmed is deleted; "1" when the
    // interpreter may take the name as unique without listing the directory itself.
    const bool vouched = (entry.flags & listed_unique) != 0 && dir_watch_quiet(find->watch);
    // Read empty just now: whatever waits there when the interpreter looks came in since.
    if (vouched) {
        *watch_fd = dir_watch_fd();
    }
    const HandedKind kind = listed_kind(entry);
    const HandedEntry handed = {.device = find->dir_identity.device,
                                .inode = entry.inode,
                                .dir_inode = find->dir_identity.inode,
                                .alone = vouched ? 1U : 0U,
                                .kind = static_cast<std::uint64_t>(kind),
                                .listed = find->listed};
    return handover_write(dos_path, handed, find->host_path,
                          listed_host_name(&find->listing, &entry), entry.host_length, out, room);
}
