// kv-command's reading of its commands over any text: a known verdict, a path that fits its
// room, and a quoted path read back exactly as it was written, whatever it holds; for DEL
// and for DIR's parameters alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command/text/command_line.h"
#include "command/text/dir_request.h"
#include "fuzz_require.h"

namespace {

bool plain_word(const std::string &text) {
    if (text.empty() || text[0] == '/') {
        return false;
    }
    return text.find_first_of(" \t,;=<>|&\"") == std::string::npos;
}

constexpr unsigned known_switches = dir_subdirectories | dir_all | dir_bare | dir_wide | dir_pause;

void check_dir_parameters(const std::string &text) {
    DirRequest request;
    const int verdict = parse_dir_parameters(text.c_str(), &request);
    require(verdict >= dir_listed && verdict <= dir_path_too_long);
    require(request.verdict == verdict);
    require(strnlen(request.path, command_path_room) < command_path_room);
    require(strnlen(request.offending, command_path_room) < command_path_room);
    require((request.switches & ~known_switches) == 0);
    require(verdict == dir_listed || (request.switches == 0 && request.path[0] == '\0'));
    if (text.find('"') == std::string::npos && text.size() < command_path_room) {
        DirRequest quoted;
        require(parse_dir_parameters((" \"" + text + "\" /S").c_str(), &quoted) == dir_listed);
        require(text == quoted.path && quoted.switches == dir_subdirectories);
    }
    const char *parameters = nullptr;
    require(is_dir_command(("dir" + text).c_str(), &parameters) ==
            (text.empty() || text.find_first_of(" \t,;=\"/") == 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(
        reinterpret_cast<const char *>(data),
        std::strlen(std::string(reinterpret_cast<const char *>(data), size).c_str()));
    ParsedCommand parsed;
    const CommandVerdict verdict = parse_command_line(text.c_str(), &parsed);
    require(verdict >= command_delete && verdict <= command_path_too_long);
    require(parsed.verdict == verdict);
    if (verdict == command_delete) {
        const std::size_t length = strnlen(parsed.path, command_path_room);
        require(length > 0 && length < command_path_room);
    }

    // The same text as a path: quoted, it comes back whole; bare, when it holds nothing the
    // command reads as a separator, a redirection or a switch.
    if (text.find('"') == std::string::npos && !text.empty()) {
        ParsedCommand quoted;
        const CommandVerdict quoted_verdict =
            parse_command_line(("DEL \"" + text + "\"").c_str(), &quoted);
        if (text.size() < command_path_room) {
            require(quoted_verdict == command_delete);
            require(text == quoted.path);
        } else {
            require(quoted_verdict == command_path_too_long);
        }
    }
    if (plain_word(text) && text.size() < command_path_room) {
        ParsedCommand bare;
        require(parse_command_line(("erase " + text).c_str(), &bare) == command_delete);
        require(text == bare.path);
    }
    check_dir_parameters(text);
    return 0;
}
