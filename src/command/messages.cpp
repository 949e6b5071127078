// DOS's own messages for each refusal.
#include "command/messages.h"

#include "command/text/command_line.h"
#include "platform/dos.h"

const char *message_of_verdict(CommandVerdict verdict) {
    switch (verdict) {
    case command_delete:
        return nullptr;
    case command_no_parameter:
        return message_no_parameter;
    case command_too_many:
        return "Too many parameters";
    case command_redirection:
        return "Redirection and pipes are not supported";
    case command_switch:
        return "Invalid switch";
    case command_path_too_long:
        return "Path not found";
    // command_unknown lands here, as would a verdict added without a case of its own.
    default:
        return message_bad_command;
    }
}

// Null keeps finish in main silent, so a successful deletion prints nothing. The cases must be
// grouped as in status_of_delete, or the text and the exit status would tell of different errors.
const char *message_of_delete(int error) {
    switch (error) {
    case dos_ok:
        return nullptr;
    case dos_file_not_found:
        return "File not found";
    case dos_invalid_drive:
        return "Invalid drive specification";
    case dos_path_not_found:
    case dos_path_too_long:
        return "Path not found";
    default:
        return "Access denied";
    }
}

int status_of_delete(int error) {
    switch (error) {
    case dos_ok:
    case dos_file_not_found:
    case dos_invalid_drive:
    case dos_path_not_found:
        return error;
    // Folded into the error whose text message_of_delete shows for it.
    case dos_path_too_long:
        return dos_path_not_found;
    default:
        return dos_access_denied;
    }
}

// command_delete would get 1 here too, so main asks only after ruling it out.
int status_of_verdict(CommandVerdict verdict) {
    constexpr int invalid_function = 1;
    return verdict == command_path_too_long ? dos_path_not_found : invalid_function;
}
