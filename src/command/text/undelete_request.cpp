// UNDELETE's parameters.
#include "command/text/undelete_request.h"

namespace {

// Gives the shared reader UNDELETE's own switch table, so "/LIST/ALL" leaves 1 | 2 = 3 in the
// request's switches; the null word is what stops the search for an unknown switch.
constexpr SwitchWord undelete_switch_words[] = {
    {"LIST", undelete_list}, {"ALL", undelete_all}, {"PURGE", undelete_purge}, {nullptr, 0}};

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

DirVerdict parse_undelete_parameters(const char *parameters, DirRequest *out) {
    return parse_switched_parameters(parameters, undelete_switch_words, out);
}
