// Reading DEL and ERASE by the interpreter's parameter rules (command_words.h).
#include "command/text/command_line.h"

#include "command/text/command_words.h"

namespace {

// Whether the verb at text (length bytes) is DEL or ERASE, in any case.
bool is_delete_verb(const char *text, std::size_t length) {
    return verb_is(text, length, "DEL") || verb_is(text, length, "ERASE");
}

// The parser returns only through here, so path is left filled for command_delete alone: a path
// already read is emptied when a later parameter spoils the command.
CommandVerdict settle(ParsedCommand *out, CommandVerdict verdict) {
    out->verdict = verdict;
    if (verdict != command_delete) {
        out->path[0] = '\0';
    }
    return verdict;
}

} // namespace

CommandVerdict parse_command_line(const char *text, ParsedCommand *out) {
    out->path[0] = '\0';
    // The whole text is checked before the verb is looked at, so a joiner gives
    // command_redirection even after an unknown verb.
    if (has_joiner_outside_quotes(text)) {
        return settle(out, command_redirection);
    }
    const char *verb = nullptr;
    const std::size_t verb_length = take_verb(text, &verb);
    const char *p = verb + verb_length;
    if (!is_delete_verb(verb, verb_length)) {
        return settle(out, command_unknown);
    }
    int count = 0;
    CommandVerdict verdict = command_delete;
    char scratch[command_path_room];
    for (p = skip_separators(p); *p != '\0'; p = skip_separators(p)) {
        bool switch_like = false;
        // Only the first parameter is read into the result. Later ones go to scratch, so they are
        // counted and checked without overwriting the path.
        const std::size_t length =
            take_parameter(&p, count == 0 ? out->path : scratch, &switch_like);
        // The first fault met is kept and later ones do not replace it, though the count goes on.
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
    // A lone pair of quotes counts as one parameter but leaves the path empty, so it is treated as
    // none. An overlong path is empty as well, and the test of verdict keeps it from being
    // reported as missing.
    if (count == 0 || (count == 1 && verdict == command_delete && out->path[0] == '\0')) {
        return settle(out, command_no_parameter);
    }
    if (count > 1) {
        return settle(out, command_too_many);
    }
    return settle(out, verdict);
}
