#include "platform/windows/process/program_start.h"
#include "platform/windows/text/wide_text.h"

#include <cstdlib>
#include <cwchar>

#include <windows.h>

namespace {

// The arguments' bytes in one block, each ended by a zero, and the table of their starts.
char **arguments_of(int count, const wchar_t *const *words) {
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        bytes += std::wcslen(words[i]) * 3 + 1;
    }
    auto *table = static_cast<char **>(
        std::malloc(sizeof(char *) * static_cast<std::size_t>(count + 1) + bytes));
    if (table == nullptr) {
        return nullptr;
    }
    char *at = reinterpret_cast<char *>(table + count + 1);
    for (int i = 0; i < count; ++i) {
        const std::size_t length = std::wcslen(words[i]);
        const long used = wtf8_from_utf16(words[i], length, at, length * 3);
        table[i] = at;
        at += used < 0 ? 0 : used;
        *at++ = '\0';
    }
    table[count] = nullptr;
    return table;
}

} // namespace

int program_start(int argc, wchar_t **argv, ArgumentsForm form) {
    const wchar_t *tail = form == arguments_command_tail && argc > 0
                              ? command_tail(GetCommandLineW())
                              : nullptr;
    char **arguments = nullptr;
    int count = argc;
    if (tail != nullptr) {
        const wchar_t *words[3] = {argv[0], L"/C", tail};
        count = tail[0] == L'\0' ? 2 : 3;
        arguments = arguments_of(count, words);
    } else {
        arguments = arguments_of(argc, argv);
    }
    if (arguments == nullptr) {
        return 1;
    }
    return kv_program_main(count, arguments);
}
