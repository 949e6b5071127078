/*
 * Turns the letters that next_option hands back into fields of run_options until option_end stops
 * the loop. The fields must hold their starting values beforehand, since a letter only ever
 * switches its field one way.
 */
#include "app/option_letters.h"

#include <cstdint>

#include "app/option_scanner.h"
#include "run/run_state.h"

namespace {

const char run_option_letters[] = "tTPpLlVvHh";

// The scanner counts words in 16 bits; words past its reach can only be masks.
std::int16_t scanner_word_count(int word_count) {
    // A count of 40000 becomes 32767; a plain cast would make it -25536, and next_option would end
    // before reading the first word.
    return word_count > INT16_MAX ? INT16_MAX : static_cast<std::int16_t>(word_count);
}

void take_letter(std::int16_t letter) {
    switch (letter) {
    case 'P':
    case 'p':
        run_options.prompt_each_file = false;
        break;
    case 'T':
    case 't':
        run_options.beep_on_exit = true;
        break;
    case 'L':
    case 'l':
        run_options.list_only = true;
        break;
    case 'V':
    case 'v':
        run_options.name_deleted = true;
        break;
    case 'H':
    case 'h':
        run_options.pass_dot_dirs = true;
        break;
    // The scanner's '?' for an unlisted letter ends here and changes nothing.
    default:
        break;
    }
}

} // namespace

void read_option_letters(int word_count, const char *const *words) {
    const std::int16_t count = scanner_word_count(word_count);
    std::int16_t letter;
    while ((letter = next_option(count, words, run_option_letters)) != option_end) {
        take_letter(letter);
    }
}
