// The system never removes a file itself: the interpreter's DEL does, on the file offered,
// and the platform judges by that file whether it went.
#include "search/delete_file.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/dos_offer.h"

namespace {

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
// another file.
int delete_command(const char *dir, const char *name, char path[dos_max_path],
                   char command[delete_command_room]) {
    if (!present(dir) || !present(name) || merged_length(dir, name) >= dos_max_path) {
        return 0;
    }
    merge_path(path, nullptr, dir, name, nullptr);
    return build_delete_command(command, path);
}

int delete_file_via_shell(const char *dir, const char *name, const FindRecord &record,
                          const DosOffer &offer) {
    char path[dos_max_path];
    char command[delete_command_room];
    if (delete_command(dir, name, path, command) == 0) {
        return failed(delete_path_refused);
    }
    switch (dos_delete_offered(command, path, &record, &offer)) {
    case deletion_done:
        return 1;
    case deletion_changed:
        return failed(delete_changed);
    case deletion_unsettled:
        return failed(delete_unsettled);
    case deletion_not_run:
        return failed(delete_not_run);
    case deletion_ran:
        return failed(delete_ran);
    case deletion_unseen:
        return failed(delete_unseen);
    case deletion_denied:
        return failed(delete_denied);
    }
    return failed(delete_unseen);
}

DeleteFailure last_delete_failure() {
    return last_failure;
}
