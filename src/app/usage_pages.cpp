/*
 * Prints the program's title and help pages on the console in two ways that share the same text.
 * One clears the screen and holds after each page for a key; the other runs the pages together, as
 * --help needs. The pages are lists of lines gathered in every_page, which both ways walk from
 * first to last.
 */
#include "app/usage_pages.h"

#include "app/program_title.h"
#include "platform/console.h"

namespace {

const char continue_prompt[] = "PRESS ANY KEY TO CONTINUE:\n";

// Each page is its lines in order; the prompt and the key wait are added by show_page.
const char *const purpose_page[] = {
    " KV-ZAPR will search for file(s) and deleted the file(s) \n",
    " KV-ZAPR can also search for file(s) on more then one\n",
    " drive at a time .\n",
    nullptr,
};

// The letters -L, -V and -H are not on this page; print_help adds their lines after
// print_usage_text.
const char *const options_page[] = {
    "OPTIONS\n",
    "-P or -p        The utility will NOT prompt you on each file.\n",
    "-T or -t        To beep on exit.\n",
    nullptr,
};

const char *const examples_1_2_page[] = {
    "EXAMPLE # 1\n",
    "KV-ZAPR A:\\*.EXE C:\\*.EXE\n",
    " Example # 1 tells KV-ZAPR to delete all *.exe file(s) from\n",
    "             drive a: and drive c:. You will be prompted to\n",
    "             confirm the delete of each file one at a time.\n",
    "EXAMPLE # 2\n",
    "KV-ZAPR -P  A:\\*.EXE C:\\*.EXE\n",
    " Example # 2 tells KV-ZAPR to delete all *.exe file(s) from\n",
    "             drive a: and drive c:, \n",
    "             But also the utility will NOT prompt you.\n",
    nullptr,
};

const char *const examples_3_4_page[] = {
    "EXAMPLE # 3\n",
    "KV-ZAPR -P A:\\*.EXE C:\\DOS\\*.COM\n",
    " Example # 3 tells KV-ZAPR to delete all the *.exe file(s) from\n",
    "             drive a: and than delete all the *.com file(s) from\n",
    "             drive c: dir DOS. The utility\n",
    "             will NOT prompt you .\n\n",
    "EXAMPLE # 4\n",
    "KV-ZAPR [M-O]*.*\n",
    "Example # 4  tells KV-ZAPR to delete all the files with\n",
    "             a 'M' or a 'N' or a 'O' as the first letter of its name.\n",
    "             You will be prompted to confirm the delete of each file \n",
    "             one at a time.\n",
    nullptr,
};

const char *const example_5_page[] = {
    "EXAMPLE # 5\n",
    "KV-ZAPR ?mirt.dat\n",
    "Example # 5  tells KV-ZAPR to delete all the files with\n",
    "             any character as the first letter of its name, but\n",
    "             the rest of the name must be mirt.dat.\n",
    "             You will be prompted to confirm the delete of each \n",
    "             file one at a time.\n",
    nullptr,
};

// The list must end in nullptr, the only thing that stops the loop.
void print_lines(const char *const *lines) {
    for (; *lines != nullptr; ++lines) {
        con_printf("%s", *lines);
    }
}

// The key's value does not matter; the end of input counts as a key too. A page that could
// not be written out is no question asked: it waits for no key.
void show_page(const char *const *lines) {
    // The count is taken anew for each page, so a failure on an earlier page does not cancel this
    // page's wait. With 2 before and 2 after, a key is read; with 3 after, the next page follows
    // at once.
    const unsigned failures = con_write_failures();
    print_lines(lines);
    con_printf("%s", continue_prompt);
    // The flush comes before the wait, so that the prompt is not left in a buffer while the
    // program sits reading a key.
    con_flush();
    if (con_write_failures() == failures) {
        con_read_key();
    }
}

// The order here is the order shown, and a page added here appears both in the paged form and
// under --help.
const char *const *const every_page[] = {purpose_page, options_page, examples_1_2_page,
                                         examples_3_4_page, example_5_page};

void show_title() {
    con_printf("\n");
    con_printf("%sDate Last Revised : %s \n", program_title_line, program_revision_date);
    con_printf("\n");
    con_printf("Example : KV-ZAPR [options] file mask .... \n");
}

} // namespace

void show_usage_pages() {
    // Clearing has to come before the title, which shares the first screen with purpose_page.
    con_clear_screen();
    show_title();
    for (const char *const *page : every_page) {
        show_page(page);
    }
}

void print_usage_text() {
    show_title();
    for (const char *const *page : every_page) {
        print_lines(page);
    }
}
