// Streams by DOS name. The program opens only devices: "NUL", in any directory and with
// any extension, is the null device.
#include "platform/dos.h"
#include "platform/resolve/resolve.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Hands out streams from a fixed table of four slots, each holding one handle on /dev/null. An
// open checks the path's name part first, then looks for a free slot, and only then opens the
// host's device. Closing gives the slot back. A failed open returns null with dos_errno set.
struct DosStream {
    int handle;
};

namespace {

constexpr int stream_slots = 4;
DosStream streams[stream_slots] = {{-1}, {-1}, {-1}, {-1}};

bool names_null_device(const char *path) {
    char drive[dos_max_drive + 1];
    char dir[dos_max_dir];
    char name[dos_max_name];
    char ext[dos_max_ext];
    int parts = dos_split_path(path, drive, dir, name, ext);
    if ((parts & split_path_cut) != 0) {
        return false;
    }
    return resolve_is_null_device(dos_upcase(name));
}

DosStream *free_slot() {
    for (DosStream &stream : streams) {
        if (stream.handle < 0) {
            return &stream;
        }
    }
    return nullptr;
}

} // namespace

DosStream *dos_open_stream(const char *path, const char *mode) {
    if (!names_null_device(path)) {
        dos_errno = dos_access_denied;
        return nullptr;
    }
    DosStream *stream = free_slot();
    if (stream == nullptr) {
        dos_errno = dos_too_many_open;
        return nullptr;
    }
    // Only the first letter counts: "rb" opens for reading, "w" and "a" for writing.
    int access = mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    int handle = open("/dev/null", access | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        dos_errno = errno == EMFILE ? dos_too_many_open : dos_access_denied;
        return nullptr;
    }
    // The slot is taken only now, so a failed open leaves it free.
    stream->handle = handle;
    return stream;
}

int dos_stream_handle(DosStream *stream) {
    return stream->handle;
}

int dos_close_stream(DosStream *stream) {
    int result = dos_close(stream->handle);
    // Freed whatever dos_close returned; a later open may hand out the same pointer.
    stream->handle = -1;
    return result;
}
