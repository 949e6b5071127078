// A prompt that shows only an alias ("A:\GIT~Q96N\CONFIG") asks the user to confirm a
// deletion without being able to know which file it is. Paths that need no alias are
// named as ever, byte for byte.
#include "search/offered_path.h"

#include <cstring>

#include "platform/console.h"
#include "platform/dos_listing.h"
#include "search/walker_level.h"

namespace {

struct HostSide {
    const char *dir; // the listed directory below the drive's root, "" at the root
    FoundHostName name;
};

// The length of the name at text, up to the separator or the end.
std::size_t name_length(const char *text, char separator) {
    const char *end = std::strchr(text, separator);
    return end == nullptr ? std::strlen(text) : static_cast<std::size_t>(end - text);
}

// Whether the directories of full_dir below its root ("X:\A\B\") are the host's names
// below the drive's root ("a/b"), each with a-z upper-cased.
bool dirs_plain(const char *dos_rest, const char *host_dir) {
    while (dos_rest[0] != '\0' && host_dir[0] != '\0') {
        const std::size_t dos_length = name_length(dos_rest, '\\');
        const std::size_t host_length = name_length(host_dir, '/');
        char dos_name[dos_max_dir];
        if (dos_length >= sizeof dos_name) {
            return false;
        }
        std::memcpy(dos_name, dos_rest, dos_length);
        dos_name[dos_length] = '\0';
        if (dos_host_name_differs(host_dir, host_length, dos_name)) {
            return false;
        }
        dos_rest += dos_length + (dos_rest[dos_length] == '\\' ? 1 : 0);
        host_dir += host_length + (host_dir[host_length] == '/' ? 1 : 0);
    }
    return dos_rest[0] == '\0' && host_dir[0] == '\0';
}

bool path_aliased(const FindRecord &record, const HostSide &host) {
    return !dirs_plain(mask_pieces.full_dir + 3, host.dir) ||
           dos_host_name_differs(host.name.bytes, host.name.length, record.name);
}

void print_shown(const char *bytes, std::size_t length) {
    char shown[dos_shown_name_room];
    dos_show_host_name(bytes, length, shown);
    con_printf("%s", shown);
}

// Name by name, each at most 255 bytes on the host, so no name is ever cut.
void print_host_path(const HostSide &host) {
    for (const char *dir = host.dir; dir[0] != '\0';) {
        const std::size_t length = name_length(dir, '/');
        print_shown(dir, length);
        con_printf("/");
        dir += length + (dir[length] == '/' ? 1 : 0);
    }
    print_shown(host.name.bytes, host.name.length);
}

} // namespace

// Where the host side cannot be had, the DOS path is all there is to show.
void print_offered_path(const FindRecord &record, const char *tail) {
    con_printf("\n%s%s", mask_pieces.dir_prefix, record.name);
    HostSide host = {"", {"", 0, 0}};
    if (dos_find_host_dir(&record, &host.dir) == 0 &&
        dos_find_host_name(&record, &host.name) == 0 && path_aliased(record, host)) {
        con_printf(" (");
        print_host_path(host);
        con_printf(")");
    }
    con_printf("%s", tail);
}
