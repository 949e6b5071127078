// The line of progress a long run without prompts (-P, or -L) shows on the terminal, so
// that a walk of a big tree is seen to go on.
#pragma once

#include <cstddef>
#include <cstdint>

// Called by the walker at each directory it lists and each entry it handles. Once the run
// has gone on for a second, redraws the line at most four times a second.
void note_progress();

// Counts a file -L named, for the line (the run's totals count it as passed over).
void count_listed_file();

enum ProgressCount { progress_deleted, progress_listed };

// "1234 subdirectories searched, 56 file(s) deleted  A:\SRC\": what the line says.
void format_progress(char *out, std::size_t room, std::uint32_t searched, std::uint32_t done,
                     ProgressCount count, const char *dir);
