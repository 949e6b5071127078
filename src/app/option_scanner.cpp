#include "app/option_scanner.h"

#include <cstring>

#include "platform/dos.h"

std::int16_t option_index = 1;
const char *option_cursor = nullptr;
const char *option_argument = nullptr;
bool report_option_errors = true;
const char switch_char = '-';

namespace {

std::int16_t end_of_options() {
    option_cursor = nullptr;
    option_argument = nullptr;
    return option_end;
}

// The position and count do not move, so the next call reads on after the bad letter.
std::int16_t bad_letter() {
    option_argument = nullptr;
    dos_errno = dos_invalid_argument;
    if (report_option_errors) {
        dos_report_error("get command line option");
    }
    return option_bad_letter;
}

// Enters the word at option_index: 1 when it is an option word, 0 when reading ends.
int begin_word(const char *const *words) {
    const char *word = words[option_index];
    if (word == nullptr || word[0] != switch_char) {
        return 0;
    }
    if (word[1] == switch_char) {
        ++option_index;
        return 0;
    }
    option_cursor = word + 1;
    return 1;
}

// The argument follows the letter in its word or is the whole next word.
std::int16_t take_argument(std::int16_t word_count, const char *const *words, char letter) {
    ++option_index;
    const char *argument;
    if (*option_cursor != '\0') {
        argument = option_cursor;
    } else if (option_index >= word_count) {
        return bad_letter();
    } else {
        argument = words[option_index];
        ++option_index;
    }
    option_argument = argument;
    option_cursor = nullptr;
    return static_cast<unsigned char>(letter);
}

} // namespace

std::int16_t next_option(std::int16_t word_count, const char *const *words, const char *options) {
    if (option_index >= word_count) {
        return end_of_options();
    }
    if (option_cursor == nullptr && !begin_word(words)) {
        return end_of_options();
    }
    const char letter = *option_cursor++;
    if (letter == '\0') {
        ++option_index;
        return end_of_options();
    }
    const char *listed = letter == ':' ? nullptr : std::strchr(options, letter);
    if (listed == nullptr) {
        return bad_letter();
    }
    if (listed[1] == ':') {
        return take_argument(word_count, words, letter);
    }
    if (*option_cursor == '\0') {
        ++option_index;
        option_cursor = nullptr;
    }
    option_argument = nullptr;
    return static_cast<unsigned char>(letter);
}

void reset_option_scanner() {
    option_index = 1;
    option_cursor = nullptr;
    option_argument = nullptr;
    report_option_errors = true;
}
