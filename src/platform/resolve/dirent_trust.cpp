/*
 * Keeps one slot per device in a small table, which dirent_trust_of fills and dirent_trust_settle
 * later updates. A new device's directories start untried or distrusted by file system type, its
 * other entries untried. Settling finds nothing to change unless dirent_trust_of has made the slot
 * first.
 */
#include "platform/resolve/dirent_trust.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

struct Verdict {
    dev_t device;
    DirentTrust trust[2]; // by DirentKind
};

// A walk meets few devices; one beyond these is simply asked about entry by entry.
constexpr int verdict_room = 16;
Verdict verdicts[verdict_room];
int verdict_count = 0;

bool known_to_agree(int dir_fd) {
    struct statfs about;
    // A failure counts as an unlisted file system, and the slot then keeps the device's
    // directories distrusted.
    if (fstatfs(dir_fd, &about) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(about.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 share it
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

Verdict *verdict_of(dev_t device) {
    for (int i = 0; i < verdict_count; ++i) {
        if (verdicts[i].device == device) {
            return &verdicts[i];
        }
    }
    return nullptr;
}

} // namespace

DirentTrust dirent_trust_of(int dir_fd, dev_t device, DirentKind kind) {
    if (const Verdict *known = verdict_of(device)) {
        return known->trust[kind];
    }
    // With all 16 slots taken, a new device gets none, so settling it later does nothing.
    if (verdict_count == verdict_room) {
        return dirent_distrusted;
    }
    const DirentTrust directories = known_to_agree(dir_fd) ? dirent_untried : dirent_distrusted;
    verdicts[verdict_count++] = {device, {directories, dirent_untried}};
    return verdicts[verdict_count - 1].trust[kind];
}

DirentTrust dirent_trust_known(dev_t device, DirentKind kind) {
    const Verdict *known = verdict_of(device);
    // Untried can also mean a device the full table turned away, which dirent_trust_of calls
    // distrusted.
    return known == nullptr ? dirent_untried : known->trust[kind];
}

void dirent_trust_settle(dev_t device, DirentKind kind, bool agreed) {
    Verdict *known = verdict_of(device);
    if (known != nullptr && known->trust[kind] == dirent_untried) {
        known->trust[kind] = agreed ? dirent_trusted : dirent_distrusted;
    }
}

void dirent_trust_forget() {
    // Old slots stay in the array, but searches stop at the count.
    verdict_count = 0;
}
