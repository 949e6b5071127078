#include "platform/windows/handover/delete_entry.h"
#include "platform/dos_delete.h"
#include "platform/dos_listing.h"
#include "platform/windows/listing/name_lookup.h"
#include "platform/windows/resolve/host_files.h"

#include <cstring>

namespace {

// FileDispositionInfoEx, which mingw-w64's headers declare only for a Windows version
// number written in another form than the one they are given.
constexpr auto disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool has_wildcard(const char *text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '*' || text[i] == '?') {
            return true;
        }
    }
    return false;
}

// Deletes through the handle, as POSIX does: the name goes at once, even while another
// handle holds the file open. Where the volume refuses that, the entry goes as its last
// handle closes. Never with IGNORE_READONLY_ATTRIBUTE: a read-only file stays.
int delete_by_handle(HANDLE handle) {
    FILE_DISPOSITION_INFO_EX posix{};
    posix.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
    if (SetFileInformationByHandle(handle, disposition_info_ex, &posix, sizeof posix)) {
        return 0;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_INVALID_FUNCTION) {
        FILE_DISPOSITION_INFO plain{};
        plain.DeleteFile = TRUE;
        if (SetFileInformationByHandle(handle, FileDispositionInfo, &plain, sizeof plain)) {
            return 0;
        }
    }
    dos_errno = dos_access_denied;
    return -1;
}

// Opens the component's entry in dir; the component is a DOS name, upper-cased here.
HostOpenResult open_component(HANDLE dir, const char *component, std::size_t length,
                              HostOpen kind, HANDLE *out) {
    char dos_name[dos_name_room];
    if (length == 0 || length >= sizeof dos_name) {
        dos_errno = dos_file_not_found;
        return host_not_found;
    }
    std::memcpy(dos_name, component, length);
    dos_name[length] = '\0';
    dos_upcase(dos_name);
    wchar_t name[host_name_room];
    std::size_t name_length = 0;
    if (lookup_dos_name(dir, dos_name, name, &name_length) != 0) {
        return host_not_found;
    }
    const HostOpenResult result = open_relative(dir, name, name_length, kind, out);
    if (result == host_not_found) {
        dos_errno = dos_file_not_found;
    } else if (result == host_refused) {
        dos_errno = dos_access_denied;
    }
    return result;
}

// The directory that holds the path's last component, reached from the drive's root by
// handle: its handle, or INVALID_HANDLE_VALUE with dos_errno set; *last is the last
// component.
HANDLE open_parent(const char *path, const char **last) {
    const int drive = dos_drive_of_letter(path[0]);
    if (drive < 0 || path[1] != ':' || !is_separator(path[2])) {
        dos_errno = drive < 0 || path[1] != ':' ? dos_invalid_drive : dos_path_not_found;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE dir = open_drive_root(drive);
    if (dir == INVALID_HANDLE_VALUE) {
        dos_errno = dos_invalid_drive;
        return INVALID_HANDLE_VALUE;
    }
    const char *at = path + 3;
    for (;;) {
        const char *end = at;
        while (*end != '\0' && !is_separator(*end)) {
            ++end;
        }
        if (*end == '\0') {
            *last = at;
            return dir;
        }
        HANDLE next = INVALID_HANDLE_VALUE;
        const HostOpenResult opened = open_component(
            dir, at, static_cast<std::size_t>(end - at), host_open_directory, &next);
        CloseHandle(dir);
        HandleFacts facts{};
        if (opened != host_opened || handle_facts(next, &facts) != 0 ||
            (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            is_name_surrogate(facts.attributes, facts.reparse_tag)) {
            // A link on the way is never a directory of the path.
            if (next != INVALID_HANDLE_VALUE) {
                CloseHandle(next);
            }
            dos_errno = dos_path_not_found;
            return INVALID_HANDLE_VALUE;
        }
        dir = next;
        at = end + 1;
    }
}

// Checks the open entry and deletes it through its handle.
int check_and_delete(HANDLE entry, const DosIdentity *expected) {
    HandleFacts facts{};
    if (handle_facts(entry, &facts) != 0) {
        dos_errno = dos_access_denied;
        return -1;
    }
    if (expected != nullptr && (facts.identity.device != expected->device ||
                                facts.identity.inode != expected->inode)) {
        dos_errno = dos_file_not_found;
        return -1;
    }
    const bool directory = (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                           !is_name_surrogate(facts.attributes, facts.reparse_tag);
    if (directory || (facts.attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        dos_errno = dos_access_denied;
        return -1;
    }
    return delete_by_handle(entry);
}

} // namespace

int delete_entry(const char *path, const DosIdentity *expected) {
    const char *last = nullptr;
    HANDLE dir = open_parent(path, &last);
    if (dir == INVALID_HANDLE_VALUE) {
        return -1;
    }
    const std::size_t length = std::strlen(last);
    if (length == 0 || has_wildcard(last, length)) {
        CloseHandle(dir);
        dos_errno = length == 0 ? dos_file_not_found : dos_access_denied;
        return -1;
    }
    HANDLE entry = INVALID_HANDLE_VALUE;
    const HostOpenResult opened = open_component(dir, last, length, host_open_for_delete, &entry);
    CloseHandle(dir);
    if (opened == host_delete_pending) {
        return 0;
    }
    if (opened != host_opened) {
        return -1;
    }
    const int result = check_and_delete(entry, expected);
    CloseHandle(entry);
    return result;
}

int dos_delete_file(const char *path) {
    return delete_entry(path, nullptr);
}
