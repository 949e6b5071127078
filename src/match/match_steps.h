// Work counter of the matcher, present only in the build made with KV_MATCH_COUNT_STEPS
// (tests and fuzzing); the shipped library has neither the counter nor these symbols.
#pragma once

// Clears the step count and the deepest nesting seen.
void reset_match_steps();

// Steps taken since the last reset: one per position examined in either string.
unsigned long match_steps_taken();

// Deepest nesting of match_pattern and match_star_run calls since the last reset.
unsigned match_deepest_nesting();
