// Full paths of any text on the default drive C: (the host root): a result fits the room
// it was given, is a drive, ':' and '\' followed by components that are neither empty, "."
// nor "..", holds no lower-case letter, and is its own full path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_require.h"
#include "platform/dos.h"

namespace {

void check_components(const char *full) {
    require(full[0] >= 'A' && full[0] <= 'Z' && full[1] == ':' && full[2] == '\\');
    const char *p = full + 3;
    while (*p != '\0') {
        const char *end = std::strchr(p, '\\');
        const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        const std::string part(p, length);
        require(end == nullptr || length > 0 || end[1] == '\0');
        require(part != "." && part != "..");
        p += length + (end ? 1 : 0);
    }
    for (const char *c = full; *c != '\0'; ++c) {
        require(!(*c >= 'a' && *c <= 'z') && *c != '/');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t room = 1 + data[0] % dos_max_path;
    std::unique_ptr<char[]> path(new char[size]);
    std::memcpy(path.get(), data + 1, size - 1);
    path[size - 1] = '\0';
    std::unique_ptr<char[]> out(new char[room]);
    const char *full = dos_full_path(out.get(), path.get(), room);
    if (full == nullptr) {
        return 0;
    }
    require(full == out.get());
    require(std::strlen(full) < room);
    check_components(full);
    std::unique_ptr<char[]> again(new char[room]);
    require(dos_full_path(again.get(), full, room) != nullptr);
    require(std::strcmp(again.get(), full) == 0);
    return 0;
}
