// The find services' own wildcards, as DOS matches them: both the pattern and the name are
// laid out in the 8 + 3 fields of a directory entry, '*' fills the rest of its field with
// '?', and '?' matches any character of the field or its blank end. No I/O here.
#pragma once

constexpr int fcb_width = 11;

// Lays a pattern (upper case) out in the fields; characters after a '*' in its field, and
// past the field's width, are dropped, as DOS drops them.
void fcb_pattern(const char *pattern, char out[fcb_width]);

// Lays a DOS name out in the fields; "." and ".." stand in the name field as they are.
void fcb_name(const char *name, char out[fcb_width]);

// Whether the laid-out name matches the laid-out pattern: 1 or 0.
int fcb_matches(const char pattern[fcb_width], const char name[fcb_width]);
