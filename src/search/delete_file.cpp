// The system never removes a file itself: the interpreter's DEL does, and afterwards the
// file is looked for, since the command's own outcome is not visible from here.
#include "search/delete_file.h"

#include <cstring>

#include "platform/dos.h"

namespace {

constexpr std::size_t command_room = 128;

DeleteFailure last_failure = delete_path_refused;

int failed(DeleteFailure failure) {
    last_failure = failure;
    return 0;
}

bool present(const char *text) {
    return text != nullptr && text[0] != '\0';
}

char last_char(const char *text) {
    const std::size_t length = std::strlen(text);
    return length == 0 ? '\0' : text[length - 1];
}

void append_char(char *out, char c) {
    const std::size_t length = std::strlen(out);
    out[length] = c;
    out[length + 1] = '\0';
}

// The length merge_path gives for a directory and a name.
std::size_t merged_length(const char *dir, const char *name) {
    const std::size_t dir_length = std::strlen(dir);
    const std::size_t separator =
        dir_length > 0 && dir[dir_length - 1] != '\\' && dir[dir_length - 1] != '/' ? 1 : 0;
    return dir_length + separator + std::strlen(name);
}

// Outside double quotes the interpreter splits parameters at its separators and refuses
// its joiners; controls, high bytes and "^%!()" are quoted too, as other interpreters read
// them, and quoting costs nothing.
bool needs_quotes(const char *path) {
    for (const char *p = path; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte <= ' ' || byte >= 0x7F || std::strchr(dos_command_separators, byte) != nullptr ||
            std::strchr(dos_command_joiners, byte) != nullptr ||
            std::strchr("^%!()", byte) != nullptr) {
            return true;
        }
    }
    return false;
}

// 1 with the command line built; 0 for a path with a '"', which no DOS path holds and
// which no quoting could keep inside one parameter.
int build_delete_command(char *command, const char *path) {
    if (std::strchr(path, '"') != nullptr) {
        return 0;
    }
    std::strcpy(command, "DEL ");
    if (needs_quotes(path)) {
        std::strcat(command, "\"");
        std::strcat(command, path);
        std::strcat(command, "\"");
    } else {
        std::strcat(command, path);
    }
    return 1;
}

} // namespace

void merge_path(char *out, const char *drive, const char *dir, const char *name, const char *ext) {
    out[0] = '\0';
    if (present(drive)) {
        std::strcat(out, drive);
        if (last_char(out) != ':') {
            append_char(out, ':');
        }
    }
    if (present(dir)) {
        std::strcat(out, dir);
        dos_backslashes(out);
        if (last_char(out) != '\\') {
            append_char(out, '\\');
        }
    }
    if (!present(name)) {
        return;
    }
    std::strcat(out, name);
    if (present(ext)) {
        if (ext[0] != '.') {
            append_char(out, '.');
        }
        std::strcat(out, ext);
    }
}

// A path too long for DOS is refused whole rather than cut, since a cut path names
// another file. The command's standard output goes to the null device in the child alone,
// so the program's own is where it was after every call, and a Ctrl-Break during the
// command, handed on at the next service call, is told where the user sees it.
int delete_file_via_shell(const char *dir, const char *name) {
    if (!present(dir) || !present(name) || merged_length(dir, name) >= dos_max_path) {
        return failed(delete_path_refused);
    }
    char path[dos_max_path];
    merge_path(path, nullptr, dir, name, nullptr);
    char command[command_room];
    if (build_delete_command(command, path) == 0) {
        return failed(delete_path_refused);
    }
    const int ran = dos_run_delete_quietly(command, path);
    const int exists = dos_entry_exists(path);
    if (exists == 0) {
        return 1;
    }
    return failed(ran != 0 ? delete_not_run : exists < 0 ? delete_unseen : delete_ran);
}

DeleteFailure last_delete_failure() {
    return last_failure;
}
