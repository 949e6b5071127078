// Fuzzes the matcher over (pattern, text) pairs: the input up to its first NUL byte is
// the pattern, the rest up to the next NUL the text. Each string sits in a heap buffer of
// exactly its size, so any read past a terminator is an overread that ASan reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "match/match_steps.h"
#include "match/wildcard.h"

namespace {

// Work allowed per (text position, pattern position) pair.
constexpr unsigned long steps_per_pair = 4;

char *exact_copy(const uint8_t *bytes, size_t length) {
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy == nullptr)
        std::abort();
    std::memcpy(copy, bytes, length);
    copy[length] = '\0';
    return copy;
}

size_t length_to_nul(const uint8_t *bytes, size_t size) {
    const void *nul = std::memchr(bytes, 0, size);
    return nul == nullptr ? size : static_cast<const uint8_t *>(nul) - bytes;
}

bool is_outcome(MatchOutcome outcome) {
    return outcome >= matched && outcome <= bad_pattern;
}

bool is_star_run_outcome(MatchOutcome outcome) {
    return outcome == matched || outcome == text_ended_first || outcome == bad_pattern;
}

size_t count_stars(const char *pattern) {
    size_t stars = 0;
    for (; *pattern != '\0'; ++pattern)
        stars += *pattern == '*';
    return stars;
}

// The whole-pattern answer with its work and nesting checked.
MatchOutcome checked_match(const char *pattern, size_t pattern_length, const char *text,
                           size_t text_length) {
    reset_match_steps();
    const MatchOutcome outcome = match_pattern(pattern, text);
    if (!is_outcome(outcome))
        std::abort();
    const unsigned long bound = steps_per_pair * (text_length + 1) * (pattern_length + 1);
    if (match_steps_taken() > bound)
        std::abort();
    if (match_deepest_nesting() > 1 + 2 * count_stars(pattern))
        std::abort();
    return outcome;
}

// match_star_run called directly from every "*" of the pattern, where its caller would.
void check_star_runs(const char *pattern, const char *text) {
    if (*text == '\0')
        return;
    for (const char *p = pattern; *p != '\0'; ++p) {
        if (*p == '*' && !is_star_run_outcome(match_star_run(p, text)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const size_t pattern_length = length_to_nul(data, size);
    const uint8_t *rest = data + pattern_length + (pattern_length < size);
    const size_t rest_size = size - (rest - data);
    const size_t text_length = length_to_nul(rest, rest_size);

    char *pattern = exact_copy(data, pattern_length);
    char *text = exact_copy(rest, text_length);

    const MatchOutcome outcome = checked_match(pattern, pattern_length, text, text_length);
    if (wildcard_matches(pattern, text) != (outcome == matched))
        std::abort();
    if (wildcard_prepared_matches(wildcard_prepare(pattern), text, text_length) !=
        (outcome == matched))
        std::abort();
    if (pattern[0] == '*' && text[0] != '\0' && match_star_run(pattern, text) != outcome)
        std::abort();
    check_star_runs(pattern, text);

    std::free(text);
    std::free(pattern);
    return 0;
}
