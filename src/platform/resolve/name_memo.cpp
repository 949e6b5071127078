// The name memo: a chained hash table of small blocks, one per remembered directory.
#include "platform/resolve/name_memo.h"

#include <cstdlib>
#include <cstring>

#include "platform/names/dos_names.h"
#include "platform/large_data.h"

namespace {

// Header and both strings share one malloc block, so a single free releases an entry. The host
// path starts at text + key_length + 1.
struct MemoEntry {
    MemoEntry *next;
    unsigned hash;
    dev_t device;
    ino_t inode;
    unsigned short key_length;
    unsigned short host_length;
    char text[]; // key, NUL, host path, NUL
};

constexpr std::size_t bucket_count = 4096;
constexpr std::size_t byte_limit = 4u << 20;

KV_LARGE_DATA MemoEntry *buckets[bucket_count];
// The sum of entry_size over the linked entries; linking and unlinking must change it by the same
// amount.
std::size_t held = 0;

std::size_t entry_size(std::size_t key_length, std::size_t host_length) {
    return sizeof(MemoEntry) + key_length + host_length + 2;
}

} // namespace

void memo_remember(const char *dos_path, const char *host_path, std::size_t host_length,
                   dev_t device, ino_t inode) {
    char stale[1];
    MemoHit ignored;
    // Drops an earlier entry for this path, so a key is held at most once, and does so even if the
    // new one is then refused. With size 0 nothing fits, so neither stale nor ignored is written.
    memo_take(dos_path, stale, 0, &ignored);
    const std::size_t key_length = std::strlen(dos_path);
    const std::size_t size = entry_size(key_length, host_length);
    // Lengths above 0xFFFF would be cut short by the casts to unsigned short below.
    if (held + size > byte_limit || host_length > 0xFFFF || key_length > 0xFFFF) {
        return;
    }
    auto *entry = static_cast<MemoEntry *>(std::malloc(size));
    if (entry == nullptr) {
        return;
    }
    entry->hash = name_hash(dos_path, key_length);
    entry->device = device;
    entry->inode = inode;
    entry->key_length = static_cast<unsigned short>(key_length);
    entry->host_length = static_cast<unsigned short>(host_length);
    std::memcpy(entry->text, dos_path, key_length + 1);
    std::memcpy(entry->text + key_length + 1, host_path, host_length);
    entry->text[key_length + 1 + host_length] = '\0';
    MemoEntry *&head = buckets[entry->hash % bucket_count];
    entry->next = head;
    head = entry;
    held += size;
}

int memo_take(const char *dos_path, char *out, std::size_t size, MemoHit *hit) {
    const std::size_t key_length = std::strlen(dos_path);
    const unsigned hash = name_hash(dos_path, key_length);
    // link addresses the pointer that leads to the entry, so a bucket's head and a later entry are
    // unlinked alike.
    MemoEntry **link = &buckets[hash % bucket_count];
    while (*link != nullptr) {
        MemoEntry *entry = *link;
        if (entry->hash == hash && entry->key_length == key_length &&
            std::memcmp(entry->text, dos_path, key_length) == 0) {
            *link = entry->next;
            held -= entry_size(entry->key_length, entry->host_length);
            // Strictly less, to leave room for the NUL: a 10-byte path needs size 11. An entry
            // that does not fit is freed all the same, with out and hit left untouched.
            const bool fits = entry->host_length < size;
            if (fits) {
                std::memcpy(out, entry->text + key_length + 1, entry->host_length + 1u);
                hit->device = entry->device;
                hit->inode = entry->inode;
            }
            std::free(entry);
            return fits ? 1 : 0;
        }
        link = &entry->next;
    }
    return 0;
}

void memo_forget() {
    for (MemoEntry *&head : buckets) {
        while (head != nullptr) {
            MemoEntry *entry = head;
            // The next pointer is read before its block is freed.
            head = entry->next;
            std::free(entry);
        }
    }
    held = 0;
}
