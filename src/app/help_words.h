// --help and --version, each as the only word after the program's name.
#pragma once

// Writes the text the word asks for on standard output and answers true; false, with
// nothing written, for every other command line.
bool answer_help_word(int word_count, const char *const *words);
