/*
 * Builds the DOS path and the host path of each eligible subdirectory side by side and hands the
 * pair to the name memo with the directory's device and the entry's inode. Both buffers hold the
 * listed directory as a fixed prefix.
 */
#include "platform/listing/memo_listing.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/resolve/dir_reader.h"
#include "platform/resolve/name_memo.h"
#include "platform/names/path_append.h"
#include "platform/resolve/resolve.h"

void memo_remember_listing(const ReachedDir *dir, const char *dos_dir, const Listing *listing) {
    const std::size_t dir_length = std::strlen(dos_dir);
    const std::size_t host_dir_length = std::strlen(dir->host_path);
    char key[dos_max_path];
    char host[host_path_room];
    if (dir_length >= sizeof key || host_dir_length >= sizeof host) {
        return;
    }
    std::memcpy(key, dos_dir, dir_length + 1);
    std::memcpy(host, dir->host_path, host_dir_length + 1);
    for (std::size_t i = 0; i < listing->count; ++i) {
        const ListedEntry &entry = listing->entries[i];
        // Equality, not a bit test: flags of 1 pass, while 3 (unique but skipped as a mount point)
        // and 0 (a shared DOS name) do not.
        if ((entry.attribute & attr_directory) == 0 || entry.flags != listed_unique ||
            is_dot_entry(entry.dos_name) || resolve_is_null_device(entry.dos_name)) {
            continue;
        }
        // Starting again from the directory's own lengths makes each name overwrite the one
        // before.
        std::size_t key_length = dir_length;
        std::size_t host_length = host_dir_length;
        if (!path_append(key, sizeof key, &key_length, '\\', entry.dos_name,
                         std::strlen(entry.dos_name)) ||
            !path_append(host, sizeof host, &host_length, '/', listed_host_name(listing, &entry),
                         entry.host_length)) {
            // A path too long for its buffer drops this entry alone; shorter names after it may
            // still fit.
            continue;
        }
        memo_remember(key, host, host_length, dir->device, static_cast<ino_t>(entry.inode));
    }
}
