// DIR's parameters, and the reader it shares with UNDELETE. The first fault found is the
// one reported, as DOS reports one.
#include "command/text/dir_request.h"

#include <cstring>

#include "platform/dos.h"

namespace {

// Turns the text after a command's verb into a DirRequest. parse_switched_parameters splits it
// into words, checks switch words against the caller's table through take_switches and switch_bit,
// and keeps the one other word as the path. It returns through settle, so a refused request holds
// no switches or path. The reader knows only the table passed in, which must end with a null word.
constexpr SwitchWord dir_switch_words[] = {
    {"S", dir_subdirectories}, {"A", dir_all}, {"B", dir_bare}, {"W", dir_wide}, {"P", dir_pause},
    {nullptr, 0},
};

// The bit of one switch ("S" of "/S") in any case, or 0 for one the command does not know.
unsigned switch_bit(const SwitchWord *words, const char *text, std::size_t length) {
    for (const SwitchWord *entry = words; entry->word != nullptr; ++entry) {
        if (verb_is(text, length, entry->word)) {
            return entry->bit;
        }
    }
    return 0;
}

// The caller keeps length below command_path_room, since the NUL goes at offending[length].
void name_offending(DirRequest *out, const char *text, std::size_t length) {
    std::memcpy(out->offending, text, length);
    out->offending[length] = '\0';
}

// Takes a word of switches ("/S", "/s/b"); false with the unknown one named.
bool take_switches(const SwitchWord *words, const char *word, DirRequest *out) {
    const char *p = word;
    // For "/s/b" the first turn reads "s" and leaves p on the second '/'; the next reads "b" and
    // leaves it on the NUL, which ends the loop.
    while (*p == '/') {
        const char *start = p + 1;
        const char *end = std::strchr(start, '/');
        const std::size_t length =
            end == nullptr ? std::strlen(start) : static_cast<std::size_t>(end - start);
        const unsigned bit = switch_bit(words, start, length);
        if (bit == 0) {
            name_offending(out, p, length + 1);
            return false;
        }
        out->switches |= bit;
        p = start + length;
    }
    return true;
}

DirVerdict settle(DirRequest *out, DirVerdict verdict) {
    out->verdict = verdict;
    // A fault can come after good words, as in "/S /Q", so what they stored is cleared; offending
    // stays for the message.
    if (verdict != dir_listed) {
        out->switches = 0;
        out->path[0] = '\0';
    }
    return verdict;
}

} // namespace

bool is_dir_command(const char *text, const char **parameters) {
    const char *verb = nullptr;
    const std::size_t length = take_verb(text, &verb);
    if (!verb_is(verb, length, "DIR")) {
        return false;
    }
    *parameters = verb + length;
    return true;
}

DirVerdict parse_dir_parameters(const char *parameters, DirRequest *out) {
    return parse_switched_parameters(parameters, dir_switch_words, out);
}

DirVerdict parse_switched_parameters(const char *parameters, const SwitchWord *words,
                                     DirRequest *out) {
    out->switches = 0;
    out->path[0] = '\0';
    out->offending[0] = '\0';
    // Checked over the whole text first, so "/Q >F" is reported as a redirection and not as a bad
    // switch.
    if (has_joiner_outside_quotes(parameters)) {
        return settle(out, dir_redirection);
    }
    bool have_path = false;
    char word[command_path_room];
    for (const char *p = skip_separators(parameters); *p != '\0'; p = skip_separators(p)) {
        bool switch_like = false;
        const std::size_t length = take_parameter(&p, word, &switch_like);
        // A length equal to the room marks a word that did not fit; going on would let the copy of
        // length + 1 bytes below overrun path.
        if (length == command_path_room) {
            return settle(out, dir_path_too_long);
        }
        if (switch_like) {
            if (!take_switches(words, word, out)) {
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
