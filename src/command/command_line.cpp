// The interpreter's parameter rules, as DOS reads a command line: separators end a
// parameter, double quotes keep them; we run no redirections or pipelines, so their
// characters are refused rather than taken as part of a name.
#include "command/command_line.h"

#include "platform/dos.h"

#include <cstring>

namespace {

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

bool is_joiner(char c) {
    return c == '<' || c == '>' || c == '|' || c == '&';
}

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

// Whether the verb at text (length bytes) is DEL or ERASE, in any case.
bool is_delete_verb(const char *text, std::size_t length) {
    static const char *const verbs[] = {"DEL", "ERASE"};
    for (const char *verb : verbs) {
        if (std::strlen(verb) != length) {
            continue;
        }
        std::size_t i = 0;
        while (i < length && dos_upcase_char(text[i]) == verb[i]) {
            ++i;
        }
        if (i == length) {
            return true;
        }
    }
    return false;
}

// Reads one parameter from *at into out (quotes taken away). Returns its length, or
// command_path_room when it does not fit; *at moves past it.
std::size_t take_parameter(const char **at, char *out, bool *switch_like) {
    const char *p = *at;
    std::size_t length = 0;
    bool quoted = false;
    *switch_like = *p == '/';
    for (; *p != '\0' && (quoted || !is_separator(*p)); ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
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

const char *skip_separators(const char *p) {
    while (is_separator(*p)) {
        ++p;
    }
    return p;
}

int settle(ParsedCommand *out, int verdict) {
    out->verdict = verdict;
    if (verdict != command_delete) {
        out->path[0] = '\0';
    }
    return verdict;
}

} // namespace

int parse_command_line(const char *text, ParsedCommand *out) {
    out->path[0] = '\0';
    if (has_joiner_outside_quotes(text)) {
        return settle(out, command_redirection);
    }
    const char *p = skip_separators(text);
    const char *verb = p;
    while (*p != '\0' && !is_separator(*p) && *p != '"' && *p != '/') {
        ++p;
    }
    if (!is_delete_verb(verb, static_cast<std::size_t>(p - verb))) {
        return settle(out, command_unknown);
    }
    int count = 0;
    int verdict = command_delete;
    char scratch[command_path_room];
    for (p = skip_separators(p); *p != '\0'; p = skip_separators(p)) {
        bool switch_like = false;
        const std::size_t length =
            take_parameter(&p, count == 0 ? out->path : scratch, &switch_like);
        if (switch_like && verdict == command_delete) {
            verdict = command_switch;
        } else if (length == command_path_room && verdict == command_delete) {
            verdict = command_path_too_long;
        }
        ++count;
    }
    if (verdict == command_switch) {
        return settle(out, verdict); // we take no switches, whatever follows
    }
    if (count == 0 || (count == 1 && verdict == command_delete && out->path[0] == '\0')) {
        return settle(out, command_no_parameter);
    }
    if (count > 1) {
        return settle(out, command_too_many);
    }
    return settle(out, verdict);
}
