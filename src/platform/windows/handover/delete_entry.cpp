#include "platform/windows/handover/delete_entry.h"
#include "platform/dos_delete.h"
#include "platform/dos_listing.h"
#include "platform/windows/handover/handover_text.h"
#include "platform/windows/listing/dos_dirs.h"
#include "platform/windows/resolve/host_files.h"

#include <cstdlib>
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

// Checks the open entry and deletes it through its handle.
int check_and_delete(HANDLE entry, const HostIdentity *expected) {
    HandleFacts facts{};
    if (handle_facts(entry, &facts) != 0) {
        dos_errno = dos_access_denied;
        return -1;
    }
    if (expected != nullptr && !same_host_identity(facts.identity, *expected)) {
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

int delete_entry(const char *dos_path, const HostIdentity *expected) {
    char path[dos_max_path];
    if (std::strlen(dos_path) >= dos_max_path ||
        dos_full_path_text(dos_path, path, sizeof path) != 0) {
        if (std::strlen(dos_path) >= dos_max_path) {
            dos_errno = dos_path_too_long;
        }
        return -1;
    }
    const char *last = path + std::strlen(path);
    while (last > path && !is_separator(last[-1])) {
        --last;
    }
    if (last == path) {
        dos_errno = dos_path_not_found;
        return -1;
    }
    HANDLE dir = open_dos_directory(path, static_cast<std::size_t>(last - path), nullptr, 0);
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
    const HostOpenResult opened = open_dos_name(dir, last, length, host_open_for_delete, &entry);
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

// The interpreter's DEL: the entry the program handed over, when the variable names this
// very path, else the entry the path names now. A hand-over for this path that cannot be
// read is refused, never taken for no hand-over.
int dos_delete_file(const char *path) {
    char full[dos_max_path];
    if (std::strlen(path) >= dos_max_path || dos_full_path_text(path, full, sizeof full) != 0) {
        return delete_entry(path, nullptr);
    }
    HostIdentity handed{};
    const HandoverReading reading =
        handover_read(std::getenv("DOSDELETE"), full, &handed);
    if (reading == handover_malformed) {
        dos_errno = dos_access_denied;
        return -1;
    }
    return delete_entry(path, reading == handover_taken ? &handed : nullptr);
}
