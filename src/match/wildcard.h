// Matching of one file name against the file-name part of a mask.
#pragma once

#include <cstddef>

// Answer of match_pattern and match_star_run; only matched means a match.
enum MatchOutcome {
    matched = 1,
    text_left_over = 2,
    text_ended_first = 3,
    class_failed = 4,
    literal_failed = 5,
    bad_pattern = 6,
};

// The full matcher over two NUL-terminated byte strings, both only read.
MatchOutcome match_pattern(const char *pattern, const char *text);

// A "*" and the text after it: pattern stands on a "*", text has at least one character.
// Answers only matched, text_ended_first or bad_pattern.
MatchOutcome match_star_run(const char *pattern, const char *text);

// True exactly when match_pattern answers matched; a malformed class gives false.
bool wildcard_matches(const char *pattern, const char *name);

// A mask read once for the many names one walk matches against it. Stars followed only by
// ordinary characters ("*.BAK") ask no more than whether a name ends in those characters,
// which is what the full matcher answers for them too.
struct PreparedMask {
    const char *pattern; // the caller's, which must outlive the prepared mask
    const char *tail;    // the ordinary characters after the stars; null for any other mask
    std::size_t tail_length;
};

PreparedMask wildcard_prepare(const char *pattern);

// Exactly wildcard_matches(mask.pattern, name); length is the name's (NUL-terminated) own.
bool wildcard_prepared_matches(const PreparedMask &mask, const char *name, std::size_t length);
