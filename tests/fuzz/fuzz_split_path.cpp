// Path splitting over any text: every part fits the room DOS gives it (the buffers here
// are exactly that size, so the sanitizer sees any byte written past them), the flags
// agree with the parts, and an uncut split puts the text back together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_require.h"
#include "platform/dos.h"

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::unique_ptr<char[]> path(new char[size + 1]);
    std::memcpy(path.get(), data, size);
    path[size] = '\0';
    std::unique_ptr<char[]> drive(new char[dos_max_drive]);
    std::unique_ptr<char[]> dir(new char[dos_max_dir]);
    std::unique_ptr<char[]> name(new char[dos_max_name]);
    std::unique_ptr<char[]> ext(new char[dos_max_ext]);
    const int flags = dos_split_path(path.get(), drive.get(), dir.get(), name.get(), ext.get());

    const std::size_t drive_len = std::strlen(drive.get());
    const std::size_t dir_len = std::strlen(dir.get());
    const std::size_t name_len = std::strlen(name.get());
    const std::size_t ext_len = std::strlen(ext.get());
    require(drive_len == 0 || (drive_len == 2 && drive[1] == ':'));
    require(((flags & split_drive) != 0) == (drive_len != 0));
    require(((flags & split_directory) != 0) == (dir_len != 0));
    require(((flags & split_filename) != 0) == (name_len != 0));
    require(((flags & split_extension) != 0) == (ext_len != 0));
    // A cut directory no longer ends in its separator; the flag says it was cut.
    require(dir_len == 0 || is_separator(dir[dir_len - 1]) || (flags & split_path_cut) != 0);
    require(ext_len == 0 || ext[0] == '.');
    for (std::size_t i = 0; i < name_len; ++i) {
        require(!is_separator(name[i]));
    }
    for (std::size_t i = 0; i < ext_len; ++i) {
        require(!is_separator(ext[i]) && (i == 0 || ext[i] != '.'));
    }

    // A cut leaves the part it cut at its limit.
    require((flags & split_name_cut) == 0 || name_len == 8 || ext_len == 4);

    // When nothing was cut, the parts are the text (leading blanks aside), in order.
    const char *text = path.get() + std::strspn(path.get(), " ");
    if ((flags & (split_path_cut | split_name_cut)) == 0) {
        const std::string joined = std::string(drive.get()) + dir.get() + name.get() + ext.get();
        require(joined == text);
    }
    return 0;
}
