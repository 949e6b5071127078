// The handover's reading over any text, given as it is or after the path and '|': what is
// taken has every field in its range and a host path within the text, and written again
// it is read back the same; the path alone or its fields cut short are never absent.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_require.h"
#include "platform/handover/handover.h"
#include "platform/handover/handover_text.h"

namespace {

constexpr char path[] = "D:\\W\\A.BAK";

bool same(const HandedEntry &a, const HandedEntry &b) {
    const DosFileIdentity &f = a.file;
    const DosFileIdentity &g = b.file;
    return a.dir_device == b.dir_device && a.dir_inode == b.dir_inode && a.alone == b.alone &&
           f.device == g.device && f.inode == g.inode && f.kind == g.kind &&
           f.handle_type == g.handle_type && f.handle_length == g.handle_length &&
           std::memcmp(f.handle, g.handle, f.handle_length) == 0 &&
           f.changed.seconds == g.changed.seconds &&
           f.changed.nanoseconds == g.changed.nanoseconds && f.born_kept == g.born_kept &&
           f.born.seconds == g.born.seconds && f.born.nanoseconds == g.born.nanoseconds &&
           f.size == g.size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool after_path = (data[0] & 1) != 0;
    std::string text = after_path ? std::string(path) + "|" : std::string();
    text.append(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.c_str(); // as an environment variable holds it
    HandedEntry entry{};
    const char *host_path = nullptr;
    const HandoverReading reading = handover_read(text.c_str(), path, &entry, &host_path);
    require(!after_path || reading != handover_absent);
    if (reading != handover_taken) {
        require(host_path == nullptr);
        return 0;
    }
    require(host_path > text.c_str() && host_path < text.c_str() + text.size());
    require(entry.alone <= 1 && entry.file.kind <= handed_other);
    require(entry.file.handle_length <= dos_handle_room);
    require(entry.file.changed.nanoseconds < 1000000000U && entry.file.born.nanoseconds < 1000000000U);

    const std::string host(host_path);
    const std::size_t slash = host.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : host.substr(0, slash);
    const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    static char out[handover_room];
    if (dir.empty() && slash != std::string::npos) {
        return 0; // "/name": the writer joins no separator to the root's empty path
    }
    require(handover_write(path, entry, dir.c_str(), name.data(), name.size(), out, sizeof out));
    const char *written = std::strchr(out, '=');
    require(written != nullptr);
    HandedEntry again{};
    const char *host_again = nullptr;
    require(handover_read(written + 1, path, &again, &host_again) == handover_taken);
    require(same(entry, again) && host == host_again);
    return 0;
}
