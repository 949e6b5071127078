// The parameter rules as DOS reads a command line.
#include "command/text/command_words.h"

#include <cstring>

#include "platform/dos.h"

namespace {

// strchr also finds the terminating zero, so the end of the text must be ruled out first, or
// skip_separators would run past it.
bool is_separator(char c) {
    return c != '\0' && std::strchr(dos_command_separators, c) != nullptr;
}

bool is_joiner(char c) {
    return c != '\0' && std::strchr(dos_command_joiners, c) != nullptr;
}

} // namespace

// A quote that is never closed hides every joiner after it, up to the end of the text.
bool has_joiner_outside_quotes(const char *text) {
    bool quoted = false;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && is_joiner(*p)) {
            return true;
        }
    }
    return false;
}

const char *skip_separators(const char *text) {
    while (is_separator(*text)) {
        ++text;
    }
    return text;
}

// Stopping at '/' lets "DEL/P" give the verb "DEL" and leaves "/P" to be read as the first
// parameter.
std::size_t take_verb(const char *text, const char **verb) {
    const char *p = skip_separators(text);
    *verb = p;
    while (*p != '\0' && !is_separator(*p) && *p != '"' && *p != '/') {
        ++p;
    }
    return static_cast<std::size_t>(p - *verb);
}

// Only the typed verb is upcased, so word must be given in capitals. Comparing lengths first keeps
// "DELX" from matching "DEL".
bool verb_is(const char *verb, std::size_t length, const char *word) {
    if (std::strlen(word) != length) {
        return false;
    }
    std::size_t i = 0;
    while (i < length && dos_upcase_char(verb[i]) == word[i]) {
        ++i;
    }
    return i == length;
}

std::size_t take_parameter(const char **at, char *out, bool *switch_like) {
    const char *p = *at;
    std::size_t length = 0;
    bool quoted = false;
    *switch_like = *p == '/';
    // Quotes only switch the state and are not copied, so A"B C"D is one parameter, AB CD.
    for (; *p != '\0' && (quoted || !is_separator(*p)); ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        // Bytes beyond the room are counted but not stored. Reading on to the parameter's real end
        // lets the caller continue with the next one. 127 bytes still fit with the terminator; 128
        // do not.
        if (length + 1 < command_path_room) {
            out[length] = *p;
        }
        ++length;
    }
    *at = p;
    if (length + 1 > command_path_room) {
        out[0] = '\0';
        return command_path_room;
    }
    out[length] = '\0';
    return length;
}
