// A stand-in interpreter for the process room's tests: it writes on standard output what
// it was given (the command after /C, the hand-over variable, whether a handle named in
// the command reached it) and ends with the status the command names.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

int main() {
    // The bytes as written, as the interpreter writes them.
    _setmode(_fileno(stdout), _O_BINARY);
    const wchar_t *line = GetCommandLineW();
    const wchar_t *tail = std::wcsstr(line, L" /C ");
    tail = tail != nullptr ? tail + 4 : L"";
    std::printf("tail=%ls\n", tail);
    const char *handover = std::getenv("DOSDELETE");
    std::printf("handover=%s\n", handover != nullptr ? handover : "-");
    const wchar_t *named = std::wcsstr(tail, L"HANDLE=");
    if (named != nullptr) {
        const auto value = static_cast<std::uintptr_t>(std::wcstoull(named + 7, nullptr, 10));
        DWORD flags = 0;
        std::printf("handle=%s\n",
                    GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? "present"
                                                                                   : "absent");
    }
    const wchar_t *status = std::wcsstr(tail, L"STATUS=");
    std::fflush(stdout);
    return status != nullptr ? static_cast<int>(std::wcstol(status + 7, nullptr, 10)) : 0;
}
