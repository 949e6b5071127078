// kv-command's command as it was written: the rest of Windows' command line after /C.
#include "platform/windows/process/program_start.h"

#include <cwchar>

namespace {

bool is_blank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

} // namespace

const wchar_t *command_tail(const wchar_t *line, std::size_t *length) {
    const wchar_t *at = line;
    // The name as the C library reads it: up to the closing quote, else to a blank.
    if (*at == L'"') {
        ++at;
        while (*at != L'\0' && *at != L'"') {
            ++at;
        }
        if (*at == L'"') {
            ++at;
        }
    }
    while (*at != L'\0' && !is_blank(*at)) {
        ++at;
    }
    while (is_blank(*at)) {
        ++at;
    }
    if (at[0] != L'/' || (at[1] != L'C' && at[1] != L'c') ||
        (at[2] != L'\0' && !is_blank(at[2]))) {
        return nullptr;
    }
    at += 2;
    while (is_blank(*at)) {
        ++at;
    }
    std::size_t count = std::wcslen(at);
    // cmd.exe's /C takes a command wrapped in one pair of quotes as the command; with any
    // other quote in it the text stays as written, for DEL and DIR to judge.
    if (count >= 2 && at[0] == L'"' && at[count - 1] == L'"' &&
        std::wmemchr(at + 1, L'"', count - 2) == nullptr) {
        ++at;
        count -= 2;
    }
    *length = count;
    return at;
}
