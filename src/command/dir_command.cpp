// DIR's messages are DOS's own, on standard output.
#include "command/dir_command.h"

#include <cstdint>

#include "command/dir_listing.h"
#include "command/dir_pager.h"
#include "command/dir_target.h"
#include "command/text/dir_request.h"
#include "platform/console.h"
#include "platform/dos.h"

namespace {

// A path that is too long reads the same as one that is not there, and a code without a case of
// its own reads as "Access denied".
const char *message_of_error(int error) {
    switch (error) {
    case dos_invalid_drive:
        return "Invalid drive specification";
    case dos_path_not_found:
    case dos_path_too_long:
        return "Path not found";
    case dos_no_memory:
        return "Insufficient memory";
    default:
        return "Access denied";
    }
}

} // namespace

int refuse_request(const DirRequest &request) {
    switch (request.verdict) {
    case dir_listed:
        return 0;
    case dir_bad_switch:
        con_printf("Invalid switch - %s\n", request.offending);
        break;
    case dir_too_many:
        con_printf("Too many parameters - %s\n", request.offending);
        break;
    case dir_redirection:
        con_printf("Redirection and pipes are not supported\n");
        break;
    // A verdict without a case above is still refused, so only dir_listed lets a command go on.
    default:
        con_printf("Path not found\n");
        break;
    }
    return 1;
}

int run_dir_command(const char *parameters) {
    DirRequest request;
    parse_dir_parameters(parameters, &request);
    if (refuse_request(request) != 0) {
        return 1;
    }
    DirTarget target;
    // Bad parameters have been refused by now, before any path is looked up. When this fails, the
    // listing is skipped and the error is reported below.
    int error = find_dir_target(request.path, &target);
    std::uint64_t listed = 0;
    if (error == dos_ok) {
        error = list_directory_tree(target.dir, target.pattern, request.switches, &listed);
    }
    if (error != dos_ok) {
        con_printf("%s\n", message_of_error(error));
        return 1;
    }
    // Asked before the count, so a listing stopped ahead of its first match does not claim "File
    // not found". A stopped listing gives status 1 even when entries were shown.
    if (pager_stopped()) {
        return 1;
    }
    if (listed == 0) {
        // Under /S the volume lines stand alone; a blank sets the message apart.
        if ((request.switches & (dir_subdirectories | dir_bare)) == dir_subdirectories) {
            // Only /S without /B gets the blank: without /S the heading has already ended in one,
            // and bare output has no volume lines to stand apart from.
            pager_line("");
        }
        pager_line("File not found");
        return 1;
    }
    return 0;
}
