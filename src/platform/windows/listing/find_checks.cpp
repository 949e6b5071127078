// The checks made on what find reported, and on DOS paths, before a deletion: whether the
// listed directory's path still leads to it, whether the entry still stands under its
// listed name as the same file, whether a path names a directory or any entry now.
#include "platform/dos.h"
#include "platform/windows/listing/dos_dirs.h"
#include "platform/windows/listing/find_listing.h"
#include "platform/windows/listing/name_lookup.h"

#include <cstring>

namespace {

// Whether the directory the listing's DOS path leads to now is the one listed.
bool dir_path_unchanged(const OpenFind &find) {
    HANDLE now = open_dos_directory(find.dos_dir, std::strlen(find.dos_dir), nullptr, 0);
    if (now == INVALID_HANDLE_VALUE) {
        return false;
    }
    HandleFacts facts{};
    const bool same = handle_facts(now, &facts) == 0 &&
                      same_host_identity(facts.identity, find.dir_identity);
    CloseHandle(now);
    return same;
}

// The directory part of a full DOS path, with its trailing '\', and where the last
// component starts.
std::size_t parent_length(const char *full) {
    const char *last = std::strrchr(full, '\\');
    return last == nullptr ? 0 : static_cast<std::size_t>(last - full) + 1;
}

} // namespace

bool dos_find_dir_unchanged(const FindRecord *record) {
    const OpenFind *find = find_open_of(record);
    return find != nullptr && dir_path_unchanged(*find);
}

bool find_entry_unchanged(const FindRecord *record) {
    const OpenFind *find = nullptr;
    const WindowsEntry *entry = find_entry_of(record, &find);
    if (entry == nullptr || entry->shared || !entry->identity_known ||
        !dir_path_unchanged(*find)) {
        return false;
    }
    HANDLE opened = INVALID_HANDLE_VALUE;
    if (open_dos_name(find->dir, entry->dos_name, std::strlen(entry->dos_name),
                      host_open_to_look, &opened) != host_opened) {
        return false;
    }
    HandleFacts facts{};
    const bool same = handle_facts(opened, &facts) == 0 &&
                      same_host_identity(facts.identity, entry->identity) &&
                      ((facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                       !is_name_surrogate(facts.attributes, facts.reparse_tag)) ==
                          entry->directory_entry;
    CloseHandle(opened);
    return same;
}

int dos_path_is_directory(const char *path) {
    char full[dos_max_path];
    if (dos_full_path_text(path, full, sizeof full) != 0) {
        return -1;
    }
    std::size_t length = std::strlen(full);
    if (length > 3 && full[length - 1] == '\\') {
        full[--length] = '\0';
    }
    if (length == 3) {
        HANDLE root = open_dos_directory(full, length, nullptr, 0);
        if (root == INVALID_HANDLE_VALUE) {
            return -1;
        }
        CloseHandle(root);
        return 1;
    }
    const std::size_t parent = parent_length(full);
    HANDLE dir = open_dos_directory(full, parent, nullptr, 0);
    if (dir == INVALID_HANDLE_VALUE) {
        return -1;
    }
    HANDLE opened = INVALID_HANDLE_VALUE;
    const HostOpenResult result =
        open_dos_name(dir, full + parent, length - parent, host_open_to_look, &opened);
    CloseHandle(dir);
    if (result != host_opened) {
        return 0;
    }
    HandleFacts facts{};
    const bool directory = handle_facts(opened, &facts) == 0 &&
                           (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                           !is_name_surrogate(facts.attributes, facts.reparse_tag);
    CloseHandle(opened);
    return directory ? 1 : 0;
}

int dos_entry_exists(const char *path) {
    char full[dos_max_path];
    if (dos_full_path_text(path, full, sizeof full) != 0) {
        return -1;
    }
    const std::size_t parent = parent_length(full);
    HANDLE dir = open_dos_directory(full, parent, nullptr, 0);
    if (dir == INVALID_HANDLE_VALUE) {
        return -1;
    }
    wchar_t name[host_name_room];
    std::size_t length = 0;
    const int found = lookup_dos_name(dir, full + parent, name, &length);
    CloseHandle(dir);
    // An ambiguous name counts: none of its entries is gone.
    return found == 0 || dos_errno == dos_ambiguous_name ? 1 : 0;
}
