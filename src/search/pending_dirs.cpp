// The list keeps its last entry, so appends are linked behind it at once: the order and the
// entries are those of a walk from the first entry, in constant time.
#include "search/pending_dirs.h"

#include <cstring>

#include "platform/dos.h"

namespace {

char *append_text(char *to, const char *text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(to, text, length);
    return to + length;
}

} // namespace

int add_pending_dir(PendingDirList *list, const char *drive, const char *dir, const char *pattern,
                    const char *name, const DosIdentity &identity) {
    auto *entry = static_cast<PendingDir *>(dos_malloc(sizeof(PendingDir)));
    if (entry == nullptr) {
        return 0;
    }
    const std::size_t length =
        std::strlen(drive) + std::strlen(dir) + std::strlen(name) + 1 + std::strlen(pattern);
    auto *mask = static_cast<char *>(dos_malloc(length + 1));
    if (mask == nullptr) {
        dos_free(entry);
        return 0;
    }
    char *end = append_text(mask, drive);
    end = append_text(end, dir);
    end = append_text(end, name);
    *end++ = '\\';
    end = append_text(end, pattern);
    *end = '\0';
    entry->next = nullptr;
    entry->mask = mask;
    entry->identity = identity;
    if (list->last == nullptr) {
        list->first = entry;
    } else {
        list->last->next = entry;
    }
    list->last = entry;
    return 1;
}

void free_pending_dirs(PendingDirList *list) {
    PendingDir *entry = list->first;
    while (entry != nullptr) {
        PendingDir *next = entry->next;
        dos_free(entry->mask);
        dos_free(entry);
        entry = next;
    }
    *list = {nullptr, nullptr};
}
