// The current directory of a drive is Windows' own: the process's for the current drive,
// the one Windows keeps for each other drive (GetFullPathNameW of "X:."). Its DOS form is
// made of the DOS names its directories bear: the volume's short names where they are
// valid 8.3 names, the alias of the long name elsewhere, as the listing gives them.
#include "platform/windows/drives/host_drives.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/names/path_append.h"
#include "platform/windows/listing/entry_name.h"

#include <cstring>
#include <cwchar>

#include <windows.h>

namespace {

constexpr DWORD path_room = 32768;

// The next component of a Windows path after *at ('\' between): its start and length.
bool next_component(const wchar_t *path, std::size_t *at, const wchar_t **start,
                    std::size_t *length) {
    while (path[*at] == L'\\') {
        ++*at;
    }
    if (path[*at] == L'\0') {
        return false;
    }
    *start = path + *at;
    while (path[*at] != L'\0' && path[*at] != L'\\') {
        ++*at;
    }
    *length = static_cast<std::size_t>(path + *at - *start);
    return true;
}

// The DOS form of the directory below "X:\" whose long and short forms are given.
int dos_form(const wchar_t *long_path, const wchar_t *short_path, char *out, std::size_t size) {
    std::size_t long_at = 3;
    std::size_t short_at = 3;
    std::size_t used = 0;
    const wchar_t *name = nullptr;
    std::size_t name_length = 0;
    while (next_component(long_path, &long_at, &name, &name_length)) {
        const wchar_t *short_name = nullptr;
        std::size_t short_length = 0;
        if (!next_component(short_path, &short_at, &short_name, &short_length) ||
            (short_length == name_length &&
             std::memcmp(short_name, name, name_length * sizeof(wchar_t)) == 0)) {
            short_length = 0;
        }
        char bytes[256 * 3];
        const long length = entry_host_bytes(name, name_length, bytes, sizeof bytes);
        if (length < 0) {
            dos_errno = dos_path_too_long;
            return -1;
        }
        char dos_name[dos_name_room];
        entry_dos_name(bytes, static_cast<std::size_t>(length), short_name, short_length,
                       dos_name);
        if (!path_append(out, size, &used, '\\', dos_name, std::strlen(dos_name))) {
            dos_errno = dos_path_too_long;
            return -1;
        }
    }
    out[used] = '\0';
    return 0;
}

} // namespace

bool host_drive_exists(int drive) {
    return drive >= 0 && drive < dos_drive_count && (GetLogicalDrives() & (1u << drive)) != 0;
}

int host_drive_current_dir(int drive, char *out, std::size_t size) {
    if (!host_drive_exists(drive)) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    const wchar_t asked[] = {static_cast<wchar_t>(L'A' + drive), L':', L'.', L'\0'};
    auto *full = static_cast<wchar_t *>(dos_malloc(3 * path_room * sizeof(wchar_t)));
    if (full == nullptr) {
        return -1;
    }
    wchar_t *long_path = full + path_room;
    wchar_t *short_path = long_path + path_room;
    int result = -1;
    const DWORD got = GetFullPathNameW(asked, path_room, full, nullptr);
    const bool on_letter = got > 2 && got < path_room && full[0] == asked[0] && full[1] == L':' &&
                           (full[2] == L'\\' || full[2] == L'\0');
    if (!on_letter) {
        dos_errno = dos_path_not_found;
    } else {
        // The names' own case and short forms, as the volume keeps them; where the way
        // cannot be read, the path as Windows keeps it.
        const DWORD long_got = GetLongPathNameW(full, long_path, path_room);
        if (long_got == 0 || long_got >= path_room) {
            std::memcpy(long_path, full, (got + 1) * sizeof(wchar_t));
        }
        const DWORD short_got = GetShortPathNameW(long_path, short_path, path_room);
        if (short_got == 0 || short_got >= path_room) {
            std::memcpy(short_path, long_path, (std::wcslen(long_path) + 1) * sizeof(wchar_t));
        }
        result = dos_form(long_path, short_path, out, size);
    }
    dos_free(full);
    return result;
}

int host_system_drive() {
    wchar_t windows[MAX_PATH];
    const UINT got = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (got < 2 || got >= MAX_PATH || windows[1] != L':') {
        return -1;
    }
    return dos_drive_of_letter(windows[0] < 0x80 ? static_cast<char>(windows[0]) : '\0');
}
