// Both strings are walked forward in place; nothing is copied or allocated. Recursion
// happens only at a star run: the scan tries each text position for the rest of the
// pattern and commits to the first one that answers matched, text_ended_first or
// bad_pattern. A call that reaches a later star run always answers one of those three,
// so each star run is scanned at most once and the work stays within text length times
// pattern length, with no backtracking and no memo table. Class ranges compare bytes as
// signed 8-bit values, so 0x80 to 0xFF order below 0x00 to 0x7F.
#include "match/wildcard.h"

#include <cstring>

#ifdef KV_MATCH_COUNT_STEPS
#include "match/match_steps.h"

namespace {
unsigned long steps_taken;
unsigned nesting, deepest_nesting;

struct NestingGuard {
    NestingGuard() {
        if (++nesting > deepest_nesting)
            deepest_nesting = nesting;
    }
    ~NestingGuard() { --nesting; }
};
} // namespace

void reset_match_steps() {
    steps_taken = 0;
    deepest_nesting = 0;
}
unsigned long match_steps_taken() {
    return steps_taken;
}
unsigned match_deepest_nesting() {
    return deepest_nesting;
}

#define COUNT_STEP() (++steps_taken)
#define COUNT_NESTING() NestingGuard nesting_guard
#else
#define COUNT_STEP() ((void)0)
#define COUNT_NESTING() ((void)0)
#endif

namespace {

bool in_range(signed char x, signed char bound1, signed char bound2) {
    if (bound1 < bound2)
        return bound1 <= x && x <= bound2;
    return bound2 <= x && x <= bound1;
}

// Reads one member (single or range, either bound possibly escaped) into its two bounds.
// Returns the position after it, or null for a malformed member.
const char *read_member(const char *p, signed char *start, signed char *end) {
    if (*p == '\\')
        ++p;
    if (*p == '\0')
        return nullptr;
    *start = *end = static_cast<signed char>(*p++);
    if (*p != '-')
        return p;
    ++p;
    if (*p == '\0' || *p == ']')
        return nullptr;
    if (*p == '\\' && *++p == '\0')
        return nullptr;
    *end = static_cast<signed char>(*p);
    return p + 1;
}

// After the accepting member the rest is only stepped over, not read as ranges.
const char *skip_to_close(const char *p) {
    while (*p != ']') {
        COUNT_STEP();
        if (*p == '\0')
            return nullptr;
        if (*p == '\\' && *++p == '\0')
            return nullptr;
        ++p;
    }
    return p;
}

// Examines members until one accepts x or the list ends. Returns the position of the
// member list's end or just past the accepting member, or null for a malformed member.
const char *find_member(const char *p, signed char x, bool *found) {
    *found = false;
    while (*p != ']') {
        COUNT_STEP();
        signed char start, end;
        p = read_member(p, &start, &end);
        if (p == nullptr)
            return nullptr;
        if (in_range(x, start, end)) {
            *found = true;
            return p;
        }
    }
    return p;
}

// p stands on the "[", x is a text character. On acceptance returns the position of the
// closing "]"; otherwise null with the reason in *failure.
const char *evaluate_class(const char *p, char x, MatchOutcome *failure) {
    ++p;
    const bool negated = *p == '!' || *p == '^';
    if (negated)
        ++p;
    *failure = bad_pattern;
    if (*p == ']')
        return nullptr;
    bool found;
    p = find_member(p, static_cast<signed char>(x), &found);
    if (p == nullptr)
        return nullptr;
    if (found == negated) {
        *failure = class_failed;
        return nullptr;
    }
    return found ? skip_to_close(p) : p;
}

bool ends_scan(MatchOutcome answer) {
    return answer == matched || answer == text_ended_first || answer == bad_pattern;
}

// rest begins with an ordinary character or "[". Its first character is tested here so
// that positions where rest cannot begin cost no call.
MatchOutcome scan_for_rest(const char *rest, const char *text) {
    const char first = *rest;
    for (;; ++text) {
        COUNT_STEP();
        MatchOutcome answer = literal_failed;
        if (*text == first || first == '[')
            answer = match_pattern(rest, text);
        if (*text == '\0')
            return text_ended_first;
        if (ends_scan(answer))
            return answer;
    }
}

} // namespace

MatchOutcome match_pattern(const char *pattern, const char *text) {
    COUNT_NESTING();
    for (; *pattern != '\0'; ++pattern, ++text) {
        COUNT_STEP();
        if (*text == '\0')
            return pattern[0] == '*' && pattern[1] == '\0' ? matched : text_ended_first;
        if (*pattern == '*')
            return match_star_run(pattern, text);
        if (*pattern == '[') {
            MatchOutcome failure;
            pattern = evaluate_class(pattern, *text, &failure);
            if (pattern == nullptr)
                return failure;
        } else if (*pattern != '?' && *pattern != *text) {
            return literal_failed;
        }
    }
    return *text == '\0' ? matched : text_left_over;
}

MatchOutcome match_star_run(const char *pattern, const char *text) {
    COUNT_NESTING();
    for (; *pattern == '*' || *pattern == '?'; ++pattern) {
        COUNT_STEP();
        if (*pattern == '?') {
            if (*text == '\0')
                return text_ended_first;
            ++text;
        }
    }
    if (*pattern == '\0')
        return matched;
    return scan_for_rest(pattern, text);
}

bool wildcard_matches(const char *pattern, const char *name) {
    return match_pattern(pattern, name) == matched;
}

PreparedMask wildcard_prepare(const char *pattern) {
    const char *tail = pattern;
    while (*tail == '*')
        ++tail;
    if (tail == pattern || std::strpbrk(tail, "*?[") != nullptr)
        return {pattern, nullptr, 0};
    return {pattern, tail, std::strlen(tail)};
}

// An empty name is left to the full matcher: there "**" differs from "*". File names are
// short, so the tail is compared here rather than by a call into the C library.
bool wildcard_prepared_matches(const PreparedMask &mask, const char *name, std::size_t length) {
    if (mask.tail == nullptr || length == 0)
        return wildcard_matches(mask.pattern, name);
    if (length < mask.tail_length)
        return false;
    const char *end = name + length - mask.tail_length;
    for (std::size_t i = 0; i < mask.tail_length; ++i) {
        if (end[i] != mask.tail[i])
            return false;
    }
    return true;
}
