// Reads the option letters at the front of the command line, one letter per call.
#pragma once

#include <cstdint>

// The scanner's state, kept once for the whole program.
extern std::int16_t option_index;   // the word read next; the first mask once done
extern const char *option_cursor;   // the next letter inside an option word, or null
extern const char *option_argument; // the argument of the letter returned last, or null
extern bool report_option_errors;   // a bad letter is reported on standard error
extern const char switch_char;      // always '-', whatever DOS is set to

constexpr std::int16_t option_end = -1;
constexpr std::int16_t option_bad_letter = '?';

// Returns the next option letter (1 to 255), option_bad_letter, or option_end. A letter
// followed by ':' in `options` takes an argument, left in option_argument.
std::int16_t next_option(std::int16_t word_count, const char *const *words, const char *options);

// Puts the scanner back at its start; the program itself never needs this.
void reset_option_scanner();
