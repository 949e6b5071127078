// Runs the console services named on its command line, one step per word, and prints what
// they give on standard output, so a test in a pseudo-terminal can watch them:
//   key, echo           read a key without / with echo; prints "key N" / "echo N"
//   cursor              prints "cursor COLUMN ROW" or "cursor unknown"
//   move C R            sets the cursor
//   clear, beep         clears the screen; sounds one tone of 100 ms
//   delay MS            waits
//   say WORD            prints the word and a newline
//   fill N              prints N bytes of 'x'
//   flush               writes standard output out
//   break               Ctrl-Break prints "break" and ends with status 7
#include "platform/console.h"
#include "platform/dos.h"

#include <cstdlib>
#include <cstring>

namespace {

void on_break(int) {
    con_printf("break\n");
    dos_exit(7);
}

int number(const char *text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

void show_cursor() {
    int column = 0;
    int row = 0;
    if (con_get_cursor(&column, &row) == 0) {
        con_printf("cursor %d %d\n", column, row);
    } else {
        con_printf("cursor unknown\n");
    }
}

void fill(int count) {
    for (int i = 0; i < count; ++i) {
        con_printf("x");
    }
}

// One step; the count of words it took, or 0 for a word it does not know.
int run_step(char **words, int left) {
    const char *step = words[0];
    bool has_argument = left > 1;
    if (std::strcmp(step, "key") == 0) {
        con_printf("key %d\n", con_read_key());
    } else if (std::strcmp(step, "echo") == 0) {
        int code = con_read_key_echo();
        con_printf("echo %d\n", code);
    } else if (std::strcmp(step, "cursor") == 0) {
        show_cursor();
    } else if (std::strcmp(step, "move") == 0 && left > 2) {
        con_set_cursor(number(words[1]), number(words[2]));
        return 3;
    } else if (std::strcmp(step, "clear") == 0) {
        con_clear_screen();
    } else if (std::strcmp(step, "beep") == 0) {
        con_speaker_on(440);
        con_delay(100);
        con_speaker_off();
    } else if (std::strcmp(step, "delay") == 0 && has_argument) {
        con_delay(static_cast<unsigned>(number(words[1])));
        return 2;
    } else if (std::strcmp(step, "say") == 0 && has_argument) {
        con_printf("%s\n", words[1]);
        return 2;
    } else if (std::strcmp(step, "fill") == 0 && has_argument) {
        fill(number(words[1]));
        return 2;
    } else if (std::strcmp(step, "flush") == 0) {
        con_flush();
    } else if (std::strcmp(step, "break") == 0) {
        dos_set_interrupt_handler(on_break);
    } else {
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    for (int at = 1; at < argc;) {
        int taken = run_step(argv + at, argc - at);
        if (taken == 0) {
            con_eprintf("console_probe: unknown step %s\n", argv[at]);
            dos_exit(2);
        }
        at += taken;
    }
    dos_exit(0);
}
