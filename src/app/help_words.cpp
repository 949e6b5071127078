// What a Linux user types first. Only as the only word: among others, a word of two
// hyphens ends the options as it always has.
#include "app/help_words.h"

#include <cstring>

#include "app/program_title.h"
#include "app/usage_pages.h"
#include "platform/console.h"

namespace {

const char *const more_lines[] = {
    "-L or -l        List the files a run would offer; delete nothing.\n",
    "-V or -v        With -P, name each file once it is deleted.\n",
    "-H or -h        Do not search subdirectories whose host name begins with a dot.\n",
    "--help          Show this text and end.\n",
    "--version       Show the title, the date and the license, and end.\n",
};

void print_help() {
    print_usage_text();
    for (const char *line : more_lines) {
        con_printf("%s", line);
    }
}

void print_version() {
    con_printf("%sDate last revised : %s \n", program_title_line, program_revision_date);
    con_printf("License: MIT\n");
}

} // namespace

bool answer_help_word(int word_count, const char *const *words) {
    if (word_count != 2) {
        return false;
    }
    if (std::strcmp(words[1], "--help") == 0) {
        print_help();
        return true;
    }
    if (std::strcmp(words[1], "--version") == 0) {
        print_version();
        return true;
    }
    return false;
}
