// The interpreter's side of the handover: the entry the program confirmed, found by its
// host name instead of by reading the whole directory. Every step that resolution takes
// is kept but that read: the directory is reached as ever, from the root, each directory
// on the way looked up by DOS name, and the name's own uniqueness is the program's word
// (it watched the directory from before its listing). The entry must bear the DOS name
// of the path and be the very inode the program listed; anything else falls back to
// resolution by listing.
#include "platform/handover.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct Handover {
    std::uint64_t device;
    std::uint64_t inode;
    const char *host_name;
    std::size_t host_length;
};

// Reads a decimal number up to the next '|': the text after it, or null.
const char *number_field(const char *text, std::uint64_t *value) {
    if (*text < '0' || *text > '9') {
        return nullptr;
    }
    errno = 0;
    char *end = nullptr;
    *value = std::strtoull(text, &end, 10);
    return errno == 0 && end != nullptr && *end == '|' ? end + 1 : nullptr;
}

// The handover when it names full_path; false for any other path, or a malformed one.
bool handover_for(const char *full_path, Handover *out) {
    const char *text = std::getenv(handover_variable);
    if (text == nullptr) {
        return false;
    }
    const std::size_t path_length = std::strlen(full_path);
    if (std::strncmp(text, full_path, path_length) != 0 || text[path_length] != '|') {
        return false;
    }
    const char *rest = number_field(text + path_length + 1, &out->device);
    rest = rest == nullptr ? nullptr : number_field(rest, &out->inode);
    if (rest == nullptr) {
        return false;
    }
    out->host_name = rest;
    out->host_length = std::strlen(rest);
    const bool dots = std::strcmp(rest, ".") == 0 || std::strcmp(rest, "..") == 0;
    return out->host_length > 0 && out->host_length < host_name_room && !dots &&
           std::strchr(rest, '/') == nullptr;
}

} // namespace

int handover_entry(const char *full_path, ReachedEntry *out) {
    Handover handover;
    char dir[dos_max_path];
    const char *name = resolve_split_last(full_path, dir, sizeof dir);
    if (name == nullptr || resolve_is_null_device(name) != 0 ||
        !handover_for(full_path, &handover)) {
        return 0;
    }
    char bearer[dos_name_room];
    dos_name_of(handover.host_name, handover.host_length, bearer);
    if (std::strcmp(bearer, name) != 0) {
        return 0;
    }
    if (resolve_directory(dir, &out->parent) != 0) {
        return -1;
    }
    struct stat status;
    if (fstatat(out->parent.fd, handover.host_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        static_cast<std::uint64_t>(status.st_dev) != handover.device ||
        static_cast<std::uint64_t>(status.st_ino) != handover.inode) {
        return 0;
    }
    std::memcpy(out->host_name, handover.host_name, handover.host_length + 1);
    out->kind = S_ISDIR(status.st_mode) ? entry_directory : entry_file;
    out->mode = status.st_mode;
    return 1;
}
