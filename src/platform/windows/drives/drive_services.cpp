// The DOS services of drives and full paths on Windows: the current drive, a drive's
// current directory, full paths made from them, the volume's serial and free space.
#include "platform/dos.h"
#include "platform/drives/drives.h"
#include "platform/names/dos_paths.h"
#include "platform/windows/drives/host_drives.h"
#include "platform/windows/process/interpreter.h"

#include <cstring>

#include <windows.h>

namespace {

constexpr std::size_t work_room = 1024;

} // namespace

int drive_current() {
    wchar_t here[4];
    const DWORD got = GetCurrentDirectoryW(4, here);
    // A longer directory does not fit, and GetCurrentDirectoryW then gives only its length.
    wchar_t letter = here[0];
    if (got == 0 || got >= 4) {
        wchar_t whole[MAX_PATH];
        if (got == 0 || GetFullPathNameW(L".", MAX_PATH, whole, nullptr) < 2) {
            return 2;
        }
        letter = whole[0];
        if (whole[1] != L':') {
            return 2;
        }
    } else if (got < 2 || here[1] != L':') {
        return 2;
    }
    const int drive = dos_drive_of_letter(letter < 0x80 ? static_cast<char>(letter) : '\0');
    // A network path as the current directory lies on no drive: C: stands for it.
    return drive < 0 ? 2 : drive;
}

int dos_start_drives(DriveStart start, const char *prefix) {
    // Windows' own drives need no setting; each is looked at when it is used. The program
    // checks the setting of the interpreter it will start, before it does anything.
    return start == drives_fixed_here ? interpreter_check_setting(prefix) : 0;
}

bool dos_drive_is_default_host_root(int drive) {
    // The drive Windows runs from, whose root a run without prompts never searches.
    return drive >= 0 && drive == host_system_drive();
}

int dos_current_directory(int drive, char *buffer) {
    const int index = drive == 0 ? drive_current() : drive - 1;
    char text[dos_max_curdir];
    if (host_drive_current_dir(index, text, sizeof text) != 0) {
        return -1;
    }
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return 0;
}

int dos_full_path_text(const char *path, char *out, std::size_t size) {
    int drive = dos_drive_of_letter(path[0]);
    const char *rest = path;
    if (drive >= 0 && path[1] == ':') {
        rest = path + 2;
    } else {
        drive = drive_current();
    }
    if (!host_drive_exists(drive)) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    char here[work_room];
    here[0] = '\0';
    if (!path_from_root(rest) && host_drive_current_dir(drive, here, sizeof here) != 0) {
        return -1;
    }
    return path_make_full(drive, here, rest, out, size);
}

char *dos_full_path(char *buffer, const char *path, std::size_t size) {
    return dos_full_path_text(path, buffer, size) == 0 ? buffer : nullptr;
}

int dos_volume_serial(int drive, std::uint32_t *serial) {
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\\', L'\0'};
    DWORD number = 0;
    if (!host_drive_exists(drive) ||
        !GetVolumeInformationW(root, nullptr, 0, &number, nullptr, nullptr, nullptr, 0)) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    *serial = number;
    return 0;
}

int dos_disk_free(int drive, std::uint64_t *bytes) {
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\\', L'\0'};
    ULARGE_INTEGER free_to_caller{};
    if (!host_drive_exists(drive) ||
        !GetDiskFreeSpaceExW(root, &free_to_caller, nullptr, nullptr)) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    *bytes = free_to_caller.QuadPart;
    return 0;
}
