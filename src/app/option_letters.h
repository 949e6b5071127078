// The run's option letters, each in either case: -P turns prompting off, -T the beep at
// the end on, -L lists what a run would offer and deletes nothing, -V names each file a
// run without prompts deletes, -H passes over subdirectories whose host name begins with
// a dot. Letters may share one word (-Pt); the first word that is no option is the first
// mask.
#pragma once

// Reads the option words at the front of the command line into run_options, and leaves
// option_index at the first mask. A letter that is no option is reported and passed over.
void read_option_letters(int word_count, const char *const *words);
