// The interpreter's parameter rules, shared by its commands: separators end a parameter,
// double quotes keep them. Pure: no I/O.
#pragma once

#include <cstddef>

// Room for one parameter; a longer one is reported, never cut.
constexpr std::size_t command_path_room = 128;

// Whether the text holds '<', '>', '|' or '&' outside double quotes: we run no
// redirections or pipelines, so their characters are refused rather than taken as a name.
bool has_joiner_outside_quotes(const char *text);

// The text past any blanks, tabs, ',', ';' and '='.
const char *skip_separators(const char *text);

// The verb at the start of text (after separators): its start in *verb and its length. A
// verb ends at a separator, a double quote or a '/'.
std::size_t take_verb(const char *text, const char **verb);

// Whether the verb (length bytes) is word, in any case.
bool verb_is(const char *verb, std::size_t length, const char *word);

// Reads one parameter from *at into out (quotes taken away). Returns its length, or
// command_path_room when it does not fit (out then empty); *at moves past it.
// *switch_like says whether it began with '/' outside quotes.
std::size_t take_parameter(const char **at, char *out, bool *switch_like);
