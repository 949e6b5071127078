// The option scanner over any argument vector: it ends, returns only the program's letters
// or the bad-letter mark, and stops at a word that is no option.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/option_scanner.h"
#include "fuzz_require.h"

namespace {

constexpr char program_letters[] = "tTPp";
constexpr std::size_t most_words = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Words are separated by NUL bytes; word 0 is the program's name.
    std::vector<std::string> texts{"KV-ZAPR"};
    std::string current;
    for (std::size_t i = 0; i < size && texts.size() < most_words; ++i) {
        if (data[i] == 0) {
            texts.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty() && texts.size() < most_words) {
        texts.push_back(current);
    }
    std::vector<const char *> words;
    for (const std::string &t : texts) {
        words.push_back(t.c_str());
    }
    words.push_back(nullptr);
    const auto count = static_cast<std::int16_t>(texts.size());

    reset_option_scanner();
    report_option_errors = false;
    std::size_t calls = 0;
    std::int16_t letter;
    while ((letter = next_option(count, words.data(), program_letters)) != option_end) {
        require(++calls <= size + 2);
        require(letter == option_bad_letter ||
                (letter > 0 && std::strchr(program_letters, letter) != nullptr));
    }
    require(option_index >= 1 && option_index <= count);
    for (std::int16_t i = 1; i < option_index; ++i) {
        require(words[i][0] == '-');
    }
    return 0;
}
