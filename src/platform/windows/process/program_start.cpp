/*
 * Turns the wide command line into the byte arguments the program's main expects. In the
 * command-tail form the words are rebuilt as name, "/C" and the untouched tail; if no tail is
 * found, the words Windows split are used instead.
 */
#include "platform/windows/process/program_start.h"
#include "platform/windows/text/wide_text.h"

#include <cstdlib>
#include <cwchar>

#include <windows.h>

namespace {

// The arguments' bytes in one block, each ended by a zero, and the table of their starts.
// lengths: each word's, or null where each ends with a zero.
char **arguments_of(int count, const wchar_t *const *words, const std::size_t *lengths) {
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        // A UTF-16 unit takes at most three bytes in WTF-8, plus one for the terminator: a word of
        // 5 units reserves 16.
        bytes += (lengths != nullptr ? lengths[i] : std::wcslen(words[i])) * 3 + 1;
    }
    auto *table = static_cast<char **>(
        std::malloc(sizeof(char *) * static_cast<std::size_t>(count + 1) + bytes));
    if (table == nullptr) {
        return nullptr;
    }
    char *at = reinterpret_cast<char *>(table + count + 1);
    for (int i = 0; i < count; ++i) {
        const std::size_t length = lengths != nullptr ? lengths[i] : std::wcslen(words[i]);
        const long used = wtf8_from_utf16(words[i], length, at, length * 3);
        table[i] = at;
        // A word that cannot be converted becomes an empty argument, so those after it keep their
        // positions.
        at += used < 0 ? 0 : used;
        *at++ = '\0';
    }
    table[count] = nullptr;
    return table;
}

} // namespace

int program_start(int argc, wchar_t **argv, ArgumentsForm form) {
    std::size_t tail_length = 0;
    const wchar_t *tail = form == arguments_command_tail && argc > 0
                              ? command_tail(GetCommandLineW(), &tail_length)
                              : nullptr;
    char **arguments = nullptr;
    int count = argc;
    if (tail != nullptr) {
        const wchar_t *words[3] = {argv[0], L"/C", tail};
        // The tail needs an explicit length because a closing quote that command_tail left out may
        // still follow it.
        const std::size_t lengths[3] = {std::wcslen(argv[0]), 2, tail_length};
        // With nothing after /C the third argument is dropped, not passed as empty.
        count = tail_length == 0 ? 2 : 3;
        arguments = arguments_of(count, words, lengths);
    } else {
        arguments = arguments_of(argc, argv, nullptr);
    }
    if (arguments == nullptr) {
        return 1;
    }
    return kv_program_main(count, arguments);
}
