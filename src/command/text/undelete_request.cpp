// UNDELETE's parameters. The first fault found is the one reported, as DOS reports one.
#include "command/text/undelete_request.h"

#include <cstring>

#include "platform/dos.h"

namespace {

struct SwitchWord {
    const char *word;
    UndeleteSwitch bit;
};

constexpr SwitchWord switch_words[] = {
    {"LIST", undelete_list}, {"ALL", undelete_all}, {"PURGE", undelete_purge}};

unsigned switch_bit(const char *text, std::size_t length) {
    for (const SwitchWord &entry : switch_words) {
        if (verb_is(text, length, entry.word)) {
            return entry.bit;
        }
    }
    return 0;
}

void name_offending(UndeleteRequest *out, const char *text, std::size_t length) {
    std::memcpy(out->offending, text, length);
    out->offending[length] = '\0';
}

bool take_switches(const char *word, UndeleteRequest *out) {
    const char *p = word;
    while (*p == '/') {
        const char *start = p + 1;
        const char *end = std::strchr(start, '/');
        const std::size_t length =
            end == nullptr ? std::strlen(start) : static_cast<std::size_t>(end - start);
        const unsigned bit = switch_bit(start, length);
        if (bit == 0) {
            name_offending(out, p, length + 1);
            return false;
        }
        out->switches |= bit;
        p = start + length;
    }
    return true;
}

DirVerdict settle(UndeleteRequest *out, DirVerdict verdict) {
    out->verdict = verdict;
    if (verdict != dir_listed) {
        out->switches = 0;
        out->path[0] = '\0';
    }
    return verdict;
}

} // namespace

bool is_undelete_command(const char *text, const char **parameters) {
    const char *verb = nullptr;
    const std::size_t length = take_verb(text, &verb);
    if (!verb_is(verb, length, "UNDELETE")) {
        return false;
    }
    *parameters = verb + length;
    return true;
}

DirVerdict parse_undelete_parameters(const char *parameters, UndeleteRequest *out) {
    out->switches = 0;
    out->path[0] = '\0';
    out->offending[0] = '\0';
    if (has_joiner_outside_quotes(parameters)) {
        return settle(out, dir_redirection);
    }
    bool have_path = false;
    char word[command_path_room];
    for (const char *p = skip_separators(parameters); *p != '\0'; p = skip_separators(p)) {
        bool switch_like = false;
        const std::size_t length = take_parameter(&p, word, &switch_like);
        if (length == command_path_room) {
            return settle(out, dir_path_too_long);
        }
        if (switch_like) {
            if (!take_switches(word, out)) {
                return settle(out, dir_bad_switch);
            }
            continue;
        }
        if (have_path) {
            name_offending(out, word, length);
            return settle(out, dir_too_many);
        }
        std::memcpy(out->path, word, length + 1);
        have_path = true;
    }
    return settle(out, dir_listed);
}
