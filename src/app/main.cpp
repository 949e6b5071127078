// The program's entry: start-up, the usage pages or the run over the masks, the report.
#include "app/help_words.h"
#include "app/option_letters.h"
#include "app/option_scanner.h"
#include "app/program_title.h"
#include "app/run_end.h"
#include "app/usage_pages.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_sentry.h"
#include "run/run_report.h"
#include "run/run_state.h"
#include "search/walker.h"

namespace {

void check_program_file() {
    if (dos_check_program_seal() == -1) {
        con_printf("KV-ZAPR: program file has been altered.\n");
        dos_abort();
    }
}

void start_run_state() {
    run_options.prompt_each_file = true;
    run_options.beep_on_exit = false;
    run_options.list_only = false;
    run_options.name_deleted = false;
    run_options.pass_dot_dirs = false;
    run_totals.files_deleted = 0;
    run_totals.files_bypassed = 0;
    run_totals.subdirs_searched = 0;
}

void print_banner() {
    con_printf("\n");
    con_printf("%sDate last revised : %s \n", program_title_line, program_revision_date);
    con_printf("Please Wait ....\n\n");
}

// The full path only tells whether DOS can name the word; the walker gets it as typed. A
// word it cannot name is searched for nothing, and the run has failed.
void search_masks(int word_count, const char *const *words) {
    for (int index = option_index; index < word_count; ++index) {
        char full_path[dos_max_path];
        if (dos_full_path(full_path, words[index], sizeof full_path) == nullptr) {
            con_printf("Unable to obtain full path of %s\n", words[index]);
            mark_run_failed();
        }
        search_and_delete(words[index]);
    }
}

} // namespace

int main(int word_count, char **words) {
    con_start_streams("KV-ZAPR");
    dos_set_interrupt_handler(handle_ctrl_break);
    check_program_file();
    // Before the drive map is read: help is there for a user whose setting is wrong.
    if (answer_help_word(word_count, words)) {
        dos_exit(0);
    }
    // A drive map the setting does not give is no run at all: nothing but the one line.
    if (dos_start_drives(drives_fixed_here, "KV-ZAPR") != 0 ||
        dos_start_sentry(sentry_trashes_checked, "KV-ZAPR") != 0) {
        dos_exit(1);
    }
    dos_atexit(sign_off_at_exit);
    start_run_state();
    if (word_count < 2) {
        show_usage_pages();
        dos_exit(run_exit_status());
    }
    read_option_letters(word_count, words);
    print_banner();
    search_masks(word_count, words);
    print_run_report();
    dos_exit(run_exit_status());
}
