// Starting the interpreter on Windows and awaiting it. The child gets only what is meant
// for it: its three standard handles (standard output on the null device when it is to be
// quiet), listed one by one (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), so no other handle the
// program holds, inheritable or not, reaches it; and the program's environment, with any
// hand-over of the program's own replaced by the one made for this child.
#include "platform/dos.h"
#include "platform/dos_handover.h"
#include "platform/process/child.h"
#include "platform/windows/text/wide_text.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <windows.h>

namespace {

int last_exit = -1;

// Wide text in a block of its own (dos_free it), or null.
wchar_t *wide_of(const char *text) {
    const std::size_t length = std::strlen(text);
    auto *wide = static_cast<wchar_t *>(dos_malloc((length + 1) * sizeof(wchar_t)));
    if (wide == nullptr) {
        return nullptr;
    }
    const long units = utf16_from_wtf8(text, length, wide, length);
    if (units < 0) {
        dos_free(wide);
        dos_errno = dos_invalid_argument;
        return nullptr;
    }
    wide[units] = L'\0';
    return wide;
}

// "path" /C command: the interpreter reads what follows /C as it stands.
wchar_t *command_line_of(const wchar_t *path, const wchar_t *command) {
    const std::size_t length = std::wcslen(path) + std::wcslen(command) + 8;
    auto *line = static_cast<wchar_t *>(dos_malloc(length * sizeof(wchar_t)));
    if (line != nullptr) {
        std::swprintf(line, length, L"\"%ls\" /C %ls", path, command);
    }
    return line;
}

bool is_handover(const wchar_t *entry) {
    char bytes[64];
    std::size_t length = std::wcslen(entry);
    length = length < 20 ? length : 20;
    const long used = wtf8_from_utf16(entry, length, bytes, sizeof bytes - 1);
    if (used < 0) {
        return false;
    }
    bytes[used] = '\0';
    // Windows' variable names have no case.
    dos_upcase(bytes);
    return dos_is_handover_entry(bytes);
}

// The environment block for the child: the program's, less any hand-over, and the one
// made for it.
wchar_t *environment_of(const char *handover) {
    wchar_t *own = GetEnvironmentStringsW();
    if (own == nullptr) {
        return nullptr;
    }
    std::size_t length = 0;
    for (const wchar_t *entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        length += std::wcslen(entry) + 1;
    }
    wchar_t *handed = handover != nullptr ? wide_of(handover) : nullptr;
    const std::size_t handed_length = handed != nullptr ? std::wcslen(handed) + 1 : 0;
    auto *block = static_cast<wchar_t *>(dos_malloc((length + handed_length + 2) * sizeof(wchar_t)));
    if (block != nullptr) {
        wchar_t *at = block;
        for (const wchar_t *entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
            if (!is_handover(entry)) {
                const std::size_t size = std::wcslen(entry) + 1;
                std::memcpy(at, entry, size * sizeof(wchar_t));
                at += size;
            }
        }
        if (handed != nullptr) {
            std::memcpy(at, handed, handed_length * sizeof(wchar_t));
            at += handed_length;
        }
        *at = L'\0';
        if (at == block) {
            at[1] = L'\0';
        }
    }
    dos_free(handed);
    FreeEnvironmentStringsW(own);
    return block;
}

// An inheritable copy of a standard handle for the child, or null where there is none.
HANDLE child_copy(DWORD standard_handle) {
    HANDLE own = GetStdHandle(standard_handle);
    HANDLE copy = nullptr;
    if (own == nullptr || own == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

HANDLE inheritable_null_device() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                nullptr);
    return device == INVALID_HANDLE_VALUE ? nullptr : device;
}

int error_of_start(DWORD error) {
    switch (error) {
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
        return dos_bad_format;
    case ERROR_ACCESS_DENIED:
        return dos_access_denied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return dos_no_memory;
    case ERROR_ENVVAR_NOT_FOUND:
        return dos_bad_environment;
    default:
        return dos_file_not_found;
    }
}

// Starts the child with the handles listed and waits for it: its run.
ChildRun start_and_wait(wchar_t *path, wchar_t *line, wchar_t *environment, HANDLE standard[3]) {
    HANDLE listed[3];
    DWORD count = 0;
    for (int i = 0; i < 3; ++i) {
        bool again = standard[i] == nullptr;
        for (DWORD j = 0; j < count && !again; ++j) {
            again = listed[j] == standard[i];
        }
        if (!again) {
            listed[count++] = standard[i];
        }
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    auto *attributes = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(dos_malloc(size));
    if (attributes == nullptr) {
        return child_not_started;
    }
    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = standard[0];
    start.StartupInfo.hStdOutput = standard[1];
    start.StartupInfo.hStdError = standard[2];
    PROCESS_INFORMATION process{};
    const bool listed_ok =
        InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
        (count == 0 || UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                 listed, count * sizeof(HANDLE), nullptr, nullptr));
    start.lpAttributeList = attributes;
    const bool started =
        listed_ok && CreateProcessW(path, line, nullptr, nullptr, count > 0 ? TRUE : FALSE,
                                    EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                                    environment, nullptr, &start.StartupInfo, &process);
    const DWORD error = GetLastError();
    if (listed_ok) {
        DeleteProcThreadAttributeList(attributes);
    }
    dos_free(attributes);
    if (!started) {
        dos_errno = error_of_start(error);
        return child_not_started;
    }
    CloseHandle(process.hThread);
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (!ended) {
        return child_lost;
    }
    // A code past 255 is an end the child did not choose (an exception, Ctrl-C's default).
    last_exit = code <= 255 ? static_cast<int>(code) : -1;
    return child_ran;
}

} // namespace

ChildRun host_run_child(const char *path, char *const argv[], const ChildSetup &setup) {
    last_exit = -1;
    wchar_t *wide_path = wide_of(path);
    wchar_t *command = argv[1] != nullptr && argv[2] != nullptr ? wide_of(argv[2]) : wide_of("");
    wchar_t *line = wide_path != nullptr && command != nullptr ? command_line_of(wide_path, command)
                                                                : nullptr;
    wchar_t *environment = environment_of(setup.handover);
    HANDLE standard[3] = {child_copy(STD_INPUT_HANDLE),
                          setup.output == child_output_discarded ? inheritable_null_device()
                                                                 : child_copy(STD_OUTPUT_HANDLE),
                          child_copy(STD_ERROR_HANDLE)};
    ChildRun run = child_not_started;
    if (line != nullptr && environment != nullptr) {
        run = start_and_wait(wide_path, line, environment, standard);
    } else if (dos_errno != dos_invalid_argument) {
        dos_errno = dos_no_memory;
    }
    for (HANDLE handle : standard) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
    dos_free(environment);
    dos_free(line);
    dos_free(command);
    dos_free(wide_path);
    return run;
}

int host_child_exit() {
    return last_exit;
}
