/*
 * Works out which interpreter to start and checks the setting that can override it. The path comes
 * from DOSCOMSPEC if that holds a usable value, else from the program's own directory, and is
 * converted to WTF-8 last. The start-up check reads the setting separately and is stricter, as it
 * also wants an existing file.
 */
#include "platform/windows/process/interpreter.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/windows/text/wide_text.h"

#include <cstring>
#include <cwchar>

#include <windows.h>

namespace {

constexpr DWORD path_room = 32768;

// A full Windows path: a drive and its root ("X:\"), or a network or device path ("\\").
bool is_full_path(const wchar_t *path) {
    // The tests run left to right, so a short string is never read past its terminator. "C:kv.exe"
    // fails: without a root it depends on the drive's current directory.
    const bool letter = (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    return (letter && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
           (path[0] == L'\\' && path[1] == L'\\');
}

// The setting, when it is set: true with its value in out (room units).
bool setting(wchar_t *out, DWORD room) {
    const DWORD got = GetEnvironmentVariableW(L"DOSCOMSPEC", out, room);
    // Windows returns 0 for an unset or empty variable and the size needed when the buffer is too
    // small, so both count as not set here.
    return got > 0 && got < room;
}

bool bytes_of(const wchar_t *wide, char *out, std::size_t room) {
    // One byte is held back for the terminator, so room must be at least 1.
    const long length = wtf8_from_utf16(wide, std::wcslen(wide), out, room - 1);
    if (length < 0) {
        return false;
    }
    out[length] = '\0';
    return true;
}

} // namespace

InterpreterPath interpreter_path(char *out, std::size_t room) {
    auto *path = static_cast<wchar_t *>(dos_malloc(path_room * sizeof(wchar_t)));
    if (path == nullptr) {
        return interpreter_unknown;
    }
    InterpreterPath result = interpreter_found;
    if (setting(path, path_room)) {
        result = is_full_path(path) ? interpreter_found : interpreter_not_absolute;
    } else {
        const DWORD got = GetModuleFileNameW(nullptr, path, path_room);
        // A result equal to path_room means the path was cut short, so it is refused.
        wchar_t *slash = got > 0 && got < path_room ? std::wcsrchr(path, L'\\') : nullptr;
        static const wchar_t name[] = L"kv-command.exe";
        // The array's size includes its terminator, 15 units in all: with the last backslash at
        // index 10, 10 + 1 + 15 = 26 units are needed.
        if (slash == nullptr ||
            static_cast<std::size_t>(slash - path) + 1 + sizeof name / sizeof name[0] > path_room) {
            result = interpreter_unknown;
        } else {
            std::memcpy(slash + 1, name, sizeof name);
        }
    }
    if (result == interpreter_found && !bytes_of(path, out, room)) {
        result = interpreter_unknown;
    }
    dos_free(path);
    return result;
}

int interpreter_check_setting(const char *prefix) {
    wchar_t path[MAX_PATH];
    const DWORD got = GetEnvironmentVariableW(L"DOSCOMSPEC", path, MAX_PATH);
    if (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        return 0;
    }
    const char *fault = nullptr;
    // A value that does not fit MAX_PATH is a fault here, though interpreter_path has room for
    // longer ones.
    if (got == 0 || got >= MAX_PATH) {
        fault = got == 0 ? "empty" : "too long";
    } else if (!is_full_path(path)) {
        fault = "not a full path";
    } else {
        const DWORD attributes = GetFileAttributesW(path);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            fault = "no such program";
        }
    }
    if (fault == nullptr) {
        return 0;
    }
    con_eprintf("%s: DOSCOMSPEC: %s\n", prefix, fault);
    return -1;
}
