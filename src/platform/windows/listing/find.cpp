// Find first and find next on Windows. The directory is reached by handle and read once,
// whole, at find first; entries come sorted by DOS name, "." and ".." first below a root;
// find next walks that listing from the position kept in the caller's record, so
// deletions made meanwhile change nothing in what comes back. The directory's handle is
// kept while the listing is open, for the checks a deletion makes on what was reported.
#include "platform/common/find_record.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/windows/listing/dos_dirs.h"
#include "platform/windows/listing/entry_name.h"
#include "platform/windows/listing/find_listing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int always_listed = attr_read_only | attr_archive;

OpenFind *open_finds = nullptr;
std::uint32_t last_serial = 0;

void release(OpenFind *find) {
    for (OpenFind **link = &open_finds; *link != nullptr; link = &(*link)->next) {
        if (*link == find) {
            *link = find->next;
            break;
        }
    }
    if (find->dir != INVALID_HANDLE_VALUE) {
        CloseHandle(find->dir);
    }
    windows_listing_free(&find->listing);
    std::free(find);
}

bool wanted(const OpenFind *find, const WindowsEntry &entry) {
    if ((entry.attribute & ~(find->attribute_mask | always_listed)) != 0) {
        return false;
    }
    char name[fcb_width];
    fcb_lay_out(entry.dos_name, name);
    return fcb_matches(find->pattern, name);
}

FoundEntry found(const WindowsEntry &entry) {
    return {entry.attribute, entry.time, entry.date, entry.size, entry.dos_name};
}

// Reports the first wanted entry from position on; at the end the listing is released.
// A take that refuses a file passes over it as find next would have reported it: counted,
// then an interrupt delivered before the next, after which the find is looked up again,
// since a handler that returns may have ended it.
int report_from(OpenFind *find, std::size_t position, FindFileFilter take, const void *context,
                std::uint32_t *passed, FindRecord *record) {
    for (std::size_t i = position; i < find->listing.count; ++i) {
        const WindowsEntry &entry = find->listing.entries[i];
        if (!wanted(find, entry)) {
            continue;
        }
        if (find_take_reports(take, context, found(entry), std::strlen(entry.dos_name))) {
            find_record_report(record, find->serial, i + 1, found(entry));
            return 0;
        }
        ++*passed;
        dos_deliver_interrupt();
        find = find_open_of(record);
        if (find == nullptr) {
            dos_errno = dos_no_more_files;
            return -1;
        }
    }
    find_record_end(record);
    release(find);
    dos_errno = dos_no_more_files;
    return -1;
}

// Splits the full path into the directory (with its trailing '\') and the pattern.
int take_pattern(const char *path, OpenFind *find) {
    if (std::strlen(path) >= dos_max_path) {
        dos_errno = dos_path_too_long;
        return -1;
    }
    if (dos_full_path_text(path, find->dos_dir, sizeof find->dos_dir) != 0) {
        return -1;
    }
    char *last = std::strrchr(find->dos_dir, '\\');
    const char *pattern = last + 1;
    if (*pattern == '\0') {
        dos_errno = dos_no_more_files;
        return -1;
    }
    fcb_lay_out(pattern, find->pattern);
    last[1] = '\0';
    return 0;
}

int find_first(const char *path, int attribute_mask, const DosIdentity *identity,
               FindRecord *record) {
    dos_deliver_interrupt();
    auto *find = static_cast<OpenFind *>(std::calloc(1, sizeof(OpenFind)));
    if (find == nullptr) {
        dos_errno = dos_no_memory;
        return -1;
    }
    find->dir = INVALID_HANDLE_VALUE;
    if (take_pattern(path, find) != 0) {
        std::free(find);
        return -1;
    }
    find->dir = open_dos_directory(find->dos_dir, std::strlen(find->dos_dir), find->host_dir,
                                   sizeof find->host_dir);
    HandleFacts facts{};
    if (find->dir == INVALID_HANDLE_VALUE || handle_facts(find->dir, &facts) != 0) {
        release(find);
        return -1;
    }
    // Checked on the handle that is listed next, so nothing can come in between.
    const DosIdentity listed = dos_identity_of(facts.identity);
    if (identity != nullptr &&
        (listed.device != identity->device || listed.inode != identity->inode)) {
        release(find);
        dos_errno = dos_directory_changed;
        return -1;
    }
    find->dir_identity = facts.identity;
    const bool root = std::strlen(find->dos_dir) == 3;
    if (windows_listing_read(find->dir, find->dir_identity, root, &find->listing) != 0) {
        release(find);
        return -1;
    }
    find->attribute_mask = attribute_mask & 0xFF;
    find->serial = ++last_serial;
    find->next = open_finds;
    open_finds = find;
    return report_from(find, 0, nullptr, nullptr, nullptr, record);
}

} // namespace

OpenFind *find_open_of(const FindRecord *record) {
    std::uint32_t serial = 0;
    if (!find_record_serial(record, &serial)) {
        return nullptr;
    }
    for (OpenFind *find = open_finds; find != nullptr; find = find->next) {
        if (find->serial == serial) {
            return find;
        }
    }
    return nullptr;
}

const WindowsEntry *find_entry_of(const FindRecord *record, const OpenFind **find) {
    const OpenFind *open = find_open_of(record);
    const std::size_t next = find_record_next(record);
    if (open == nullptr || next == 0 || next > open->listing.count) {
        return nullptr;
    }
    *find = open;
    return &open->listing.entries[next - 1];
}

int dos_find_first(const char *path, int attribute_mask, FindRecord *record) {
    return find_first(path, attribute_mask, nullptr, record);
}

int dos_find_first_of(const char *path, int attribute_mask, const DosIdentity *dir,
                      FindRecord *record) {
    return find_first(path, attribute_mask, dir, record);
}

int dos_find_next(FindRecord *record) {
    return dos_find_next_taking(record, nullptr, nullptr, nullptr);
}

int dos_find_next_taking(FindRecord *record, FindFileFilter take, const void *context,
                         std::uint32_t *passed) {
    dos_deliver_interrupt();
    OpenFind *find = find_open_of(record);
    if (find == nullptr) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    return report_from(find, find_record_next(record), take, context, passed, record);
}

int dos_find_identity(const FindRecord *record, DosIdentity *entry) {
    const OpenFind *find = nullptr;
    const WindowsEntry *listed = find_entry_of(record, &find);
    if (listed == nullptr) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    // An entry whose identity could not be had is given one no handle's is, so that a
    // directory among them is told as changed rather than passed over unseen.
    *entry = listed->identity_known ? dos_identity_of(listed->identity)
                                    : DosIdentity{find->dir_identity.volume, listed_id_none};
    return 0;
}

int dos_find_host_name(const FindRecord *record, FoundHostName *out) {
    const OpenFind *find = nullptr;
    const WindowsEntry *listed = find_entry_of(record, &find);
    if (listed == nullptr) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    *out = {listed->host_name, listed->host_length, listed->shared ? 1 : 0};
    return 0;
}

int dos_find_host_dir(const FindRecord *record, const char **host_dir) {
    const OpenFind *find = find_open_of(record);
    if (find == nullptr) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    *host_dir = find->host_dir;
    return 0;
}

bool find_names_entry(const FindRecord *record, const char *full_path) {
    const OpenFind *find = nullptr;
    const WindowsEntry *entry = find_entry_of(record, &find);
    if (entry == nullptr || entry->shared) {
        return false;
    }
    const std::size_t dir_length = std::strlen(find->dos_dir);
    return std::strncmp(full_path, find->dos_dir, dir_length) == 0 &&
           std::strcmp(full_path + dir_length, entry->dos_name) == 0;
}
