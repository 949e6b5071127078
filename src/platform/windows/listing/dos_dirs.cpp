/*
 * Walks a DOS path from the drive's root, holding one directory handle at a time and opening each
 * component relative to it. Each DOS name is first looked up as the host name that bears it, then
 * opened by that host name. The walk goes on only through real directories, and can gather their
 * host names into a path on the way. The caller owns the handle returned; those opened on the way
 * are closed here.
 */
#include "platform/windows/listing/dos_dirs.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/windows/listing/entry_name.h"
#include "platform/windows/listing/name_lookup.h"

#include <cstring>

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Appends the long name's bytes to the host path, '/' before all but the first.
bool append_host_name(char *host_path, std::size_t room, std::size_t *used, const wchar_t *name,
                      std::size_t length) {
    if (*used > 0) {
        // Needs room for the slash and for the terminator after it.
        if (*used + 1 >= room) {
            return false;
        }
        host_path[(*used)++] = '/';
    }
    const long bytes = entry_host_bytes(name, length, host_path + *used, room - *used - 1);
    if (bytes < 0) {
        return false;
    }
    *used += static_cast<std::size_t>(bytes);
    host_path[*used] = '\0';
    return true;
}

} // namespace

HostOpenResult open_dos_name(HANDLE dir, const char *name, std::size_t length, HostOpen kind,
                             HANDLE *out) {
    *out = INVALID_HANDLE_VALUE;
    char dos_name[dos_name_room];
    // A name too long for the buffer is answered as not found, before anything is copied.
    if (length == 0 || length >= sizeof dos_name) {
        dos_errno = dos_file_not_found;
        return host_not_found;
    }
    std::memcpy(dos_name, name, length);
    dos_name[length] = '\0';
    dos_upcase(dos_name);
    wchar_t host_name[host_name_room];
    std::size_t host_length = 0;
    // The lookup's dos_errno is left as it stands, so an ambiguous name can still be told from a
    // missing one, though both return host_not_found.
    if (lookup_dos_name(dir, dos_name, host_name, &host_length) != 0) {
        return host_not_found;
    }
    const HostOpenResult result = open_relative(dir, host_name, host_length, kind, out);
    if (result == host_not_found) {
        dos_errno = dos_file_not_found;
    } else if (result == host_refused) {
        dos_errno = dos_access_denied;
    }
    return result;
}

HANDLE open_dos_directory(const char *path, std::size_t length, char *host_path,
                          std::size_t room) {
    const int drive = dos_drive_of_letter(path[0]);
    if (length < 3 || drive < 0 || path[1] != ':' || !is_separator(path[2])) {
        // Without a drive letter and colon the drive is at fault; "C:" or "C:A" has a drive but no
        // root separator, so the path is.
        dos_errno = length < 2 || drive < 0 || path[1] != ':' ? dos_invalid_drive
                                                              : dos_path_not_found;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE dir = open_drive_root(drive);
    if (dir == INVALID_HANDLE_VALUE) {
        dos_errno = dos_invalid_drive;
        return INVALID_HANDLE_VALUE;
    }
    std::size_t used = 0;
    if (host_path != nullptr && room > 0) {
        host_path[0] = '\0';
    }
    std::size_t at = 3;
    while (at < length) {
        std::size_t end = at;
        while (end < length && !is_separator(path[end])) {
            ++end;
        }
        // Doubled separators are skipped: in "C:\A\\B" the empty component at index 5 moves the
        // walk on to B at 6.
        if (end == at) {
            at = end + 1;
            continue;
        }
        HANDLE next = INVALID_HANDLE_VALUE;
        const HostOpenResult opened =
            open_dos_name(dir, path + at, end - at, host_open_directory, &next);
        HandleFacts facts{};
        // Judged on the opened handle itself, which becomes the parent of the next step if it
        // passes.
        const bool directory = opened == host_opened && handle_facts(next, &facts) == 0 &&
                               (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                               !is_name_surrogate(facts.attributes, facts.reparse_tag);
        bool named = directory;
        if (directory && host_path != nullptr) {
            wchar_t host_name[host_name_room];
            std::size_t host_length = 0;
            char dos_name[dos_name_room];
            // The copy fits, since open_dos_name has already refused any component of
            // dos_name_room bytes or more.
            std::memcpy(dos_name, path + at, end - at);
            dos_name[end - at] = '\0';
            dos_upcase(dos_name);
            named = lookup_dos_name(dir, dos_name, host_name, &host_length) == 0 &&
                    append_host_name(host_path, room, &used, host_name, host_length);
        }
        // The parent is needed until here, for the second lookup, and is closed whether the step
        // succeeded or not.
        CloseHandle(dir);
        if (!named) {
            // A link on the way is never a directory of the path.
            if (next != INVALID_HANDLE_VALUE) {
                CloseHandle(next);
            }
            // Replaces whatever the component's opening set: a real directory that gets here
            // failed while its host name was being added.
            dos_errno = directory ? dos_path_too_long : dos_path_not_found;
            return INVALID_HANDLE_VALUE;
        }
        dir = next;
        at = end + 1;
    }
    return dir;
}
