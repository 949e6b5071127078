// kv-command: the small DOS command interpreter the program runs once per deleted file.
// It does the one command it is given and nothing else, so it starts fast: DEL (or ERASE)
// for the program, DIR and UNDELETE for its user.
#include <cstdlib>
#include <cstring>

#include "command/dir_command.h"
#include "command/messages.h"
#include "command/text/command_line.h"
#include "command/text/dir_request.h"
#include "command/text/undelete_request.h"
#include "command/undelete_command.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_delete.h"
#include "platform/dos_sentry.h"

namespace {

bool is_run_switch(const char *word) {
    return word[0] == '/' && (word[1] == 'C' || word[1] == 'c') && word[2] == '\0';
}

// The command text: the words after /C joined by single blanks; null without memory.
char *join_words(int count, char **words) {
    std::size_t length = 1;
    for (int i = 0; i < count; ++i) {
        length += std::strlen(words[i]) + 1;
    }
    char *text = static_cast<char *>(std::malloc(length));
    if (text == nullptr) {
        return nullptr;
    }
    text[0] = '\0';
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            std::strcat(text, " ");
        }
        std::strcat(text, words[i]);
    }
    return text;
}

// The message on standard output, and the status that says the same to the program.
int finish(const char *message, int status) {
    if (message != nullptr) {
        con_printf("%s\n", message);
    }
    con_flush();
    return status;
}

const char help_text[] =
    "KV-COMMAND /C DEL path\n"
    "KV-COMMAND /C ERASE path\n"
    "KV-COMMAND /C DIR [drive:][path][name] [/S] [/A] [/B] [/W] [/P]\n"
    "KV-COMMAND /C UNDELETE [drive:][path][name] [/LIST] [/ALL] [/PURGE]\n"
    "--help          Show this text and end.\n"
    "--version       Show the title and the license, and end.\n";

const char version_text[] = "KV-COMMAND, the command interpreter of KV-ZAPR(Purgomat) 5.0\n"
                            "License: MIT\n";

// As the only word, before the drive map is read, so that help needs no valid setting.
const char *help_word_text(int argc, char **argv) {
    if (argc != 2) {
        return nullptr;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        return help_text;
    }
    return std::strcmp(argv[1], "--version") == 0 ? version_text : nullptr;
}

} // namespace

int main(int argc, char **argv) {
    con_start_streams("KV-COMMAND");
    if (const char *text = help_word_text(argc, argv); text != nullptr) {
        con_printf("%s", text);
        con_flush();
        return con_write_failures() > 0 ? 1 : 0;
    }
    if (dos_start_drives(drives_from_starter, "KV-COMMAND") != 0) {
        return 1; // the one line on standard error says why; nothing was deleted
    }
    if (argc < 3 || !is_run_switch(argv[1])) {
        return finish(argc < 2 ? message_no_parameter : message_bad_command,
                      status_of_verdict(command_unknown));
    }
    char *text = join_words(argc - 2, argv + 2);
    if (text == nullptr) {
        return finish(dos_error_text(dos_no_memory), dos_no_memory);
    }
    const char *dir_parameters = nullptr;
    if (is_dir_command(text, &dir_parameters)) {
        const int status = run_dir_command(dir_parameters);
        std::free(text);
        con_flush();
        // A listing its reader never got has failed. A DEL's status stays the deletion's:
        // the file is gone or not whatever became of its message.
        return status == 0 && con_write_failures() > 0 ? 1 : status;
    }
    if (is_undelete_command(text, &dir_parameters)) {
        const int status = dos_start_sentry(sentry_setting_only, "KV-COMMAND") != 0
                               ? 1
                               : run_undelete_command(dir_parameters);
        std::free(text);
        con_flush();
        return status;
    }
    ParsedCommand parsed;
    const CommandVerdict verdict = parse_command_line(text, &parsed);
    std::free(text);
    if (verdict != command_delete) {
        return finish(message_of_verdict(verdict), status_of_verdict(verdict));
    }
    // Read only where it can matter, so that nothing else pays for it.
    if (dos_start_sentry(sentry_setting_only, "KV-COMMAND") != 0) {
        return 1;
    }
    const int outcome = dos_delete_file(parsed.path) == 0 ? dos_ok : dos_errno;
    return finish(message_of_delete(outcome), status_of_delete(outcome));
}
