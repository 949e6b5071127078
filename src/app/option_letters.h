// The run's option letters: -P or -p turns prompting off, -T or -t the beep at the end on.
// Letters may share one word (-Pt); the first word that is no option is the first mask.
#pragma once

// Reads the option words at the front of the command line into run_options, and leaves
// option_index at the first mask. A letter that is no option is reported and passed over.
void read_option_letters(int word_count, const char *const *words);
