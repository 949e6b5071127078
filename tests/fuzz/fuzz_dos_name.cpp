// DOS names of any host name: always a valid 8.3 name that shows as what it is (no control
// or reordering character), the same on every call, and its own DOS name. A short name kept
// by the file system is taken exactly where the same bytes as a host name would be plain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_require.h"
#include "platform/names/dos_names.h"

namespace {

// Where the '~' before the four hash digits stands: after a stem of at most three
// characters, with the end or the extension's dot five places on. The stem may hold '~'.
std::size_t hash_tilde(const char *alias) {
    const std::size_t length = std::strlen(alias);
    std::size_t found = length;
    for (std::size_t i = 0; i <= 3 && i + 5 <= length; ++i) {
        if (alias[i] == '~' && (alias[i + 5] == '\0' || alias[i + 5] == '.')) {
            found = i;
        }
    }
    require(found < length);
    return found;
}

// Whether a plain name's stem is a device's, which would hide the host file behind it.
bool device_stem(const char *name) {
    static const char *const devices[] = {"NUL", "CON", "PRN", "AUX", "CLOCK$"};
    const std::size_t stem = std::strcspn(name, ".");
    for (const char *device : devices) {
        if (stem == std::strlen(device) && std::strncmp(name, device, stem) == 0) {
            return true;
        }
    }
    return stem == 4 && (std::strncmp(name, "COM", 3) == 0 || std::strncmp(name, "LPT", 3) == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The host name without a terminator, so a read past its end is seen.
    std::unique_ptr<char[]> host(new char[size == 0 ? 1 : size]);
    std::memcpy(host.get(), data, size);
    std::unique_ptr<char[]> first(new char[dos_name_room]);
    std::unique_ptr<char[]> again(new char[dos_name_room]);
    // Nothing is written after the name's NUL: listings compare every byte of its room.
    std::memset(first.get(), 0x7F, dos_name_room);
    const int kind = host_dos_name(host.get(), size, first.get());
    for (std::size_t i = std::strlen(first.get()) + 1; i < dos_name_room; ++i) {
        require(first[i] == 0x7F);
    }
    require(kind == name_plain || kind == name_alias);
    require(host_dos_name(host.get(), size, again.get()) == kind);
    require(std::strcmp(first.get(), again.get()) == 0);

    const std::size_t length = std::strlen(first.get());
    require(length >= 1 && length <= 12);
    require(name_valid_8_3(first.get()));
    require(dos_name_utf8_clean(first.get(), length));
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(first[i]);
        require(c >= 0x20 && c != 0x7F && !(c >= 'a' && c <= 'z'));
    }
    if (kind == name_plain) {
        require(length == size);
        require(!device_stem(first.get()));
        for (std::size_t i = 0; i < size; ++i) {
            const char c = host[i];
            require(first[i] == ((c >= 'a' && c <= 'z') ? c - 32 : c));
        }
    } else {
        hash_tilde(first.get());
    }

    // Letter case alone changes nothing but the hash: the same kind, the same stem and
    // extension, with the four hash digits after '~' aside.
    std::unique_ptr<char[]> capital(new char[size == 0 ? 1 : size]);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = host[i];
        capital[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    std::unique_ptr<char[]> capital_name(new char[dos_name_room]);
    require(host_dos_name(capital.get(), size, capital_name.get()) == kind);
    if (kind == name_plain) {
        require(std::strcmp(capital_name.get(), first.get()) == 0);
    } else {
        const std::size_t stem = hash_tilde(first.get());
        require(std::strlen(capital_name.get()) == length && capital_name[stem] == '~');
        require(std::memcmp(capital_name.get(), first.get(), stem) == 0);
        require(std::strcmp(capital_name.get() + stem + 5, first.get() + stem + 5) == 0);
    }

    // A DOS name is a host name too: it stays itself.
    std::unique_ptr<char[]> own(new char[dos_name_room]);
    require(host_dos_name(first.get(), length, own.get()) == name_plain);
    require(std::strcmp(own.get(), first.get()) == 0);

    std::unique_ptr<char[]> short_name(new char[dos_name_room]);
    const bool taken = short_dos_name(host.get(), size, short_name.get());
    require(taken == (kind == name_plain));
    require(!taken || std::strcmp(short_name.get(), first.get()) == 0);
    return 0;
}
