// The self-integrity check on Windows: the program reads its own file (the module's path,
// opened for reading and shared so), and the digest over it, as pe_layout.h says, must be
// the one its .kv_seal section holds in the file.
#include "platform/dos.h"
#include "platform/windows/seal/pe_layout.h"
#include "platform/windows/seal/pe_digest.h"

#include <cstring>

#include <windows.h>

// Reserved at link time as zeros, so an unsealed file is refused; the build writes the
// digest into the file after linking.
extern const unsigned char kv_program_seal[pe_seal_digest_size];
[[gnu::section(".kv_seal"), gnu::used]] const unsigned char kv_program_seal[pe_seal_digest_size] = {};

namespace {

constexpr DWORD path_room = 32768;
constexpr DWORD most_bytes = 256u * 1024 * 1024;

// The program's own file, whole, in a block of its own (dos_free it), or null.
unsigned char *own_file(std::size_t *size) {
    auto *path = static_cast<wchar_t *>(dos_malloc(path_room * sizeof(wchar_t)));
    if (path == nullptr) {
        return nullptr;
    }
    const DWORD got = GetModuleFileNameW(nullptr, path, path_room);
    HANDLE file = got > 0 && got < path_room
                      ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr)
                      : INVALID_HANDLE_VALUE;
    dos_free(path);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    LARGE_INTEGER length{};
    unsigned char *bytes = nullptr;
    if (GetFileSizeEx(file, &length) && length.QuadPart > 0 && length.QuadPart <= most_bytes) {
        const auto total = static_cast<DWORD>(length.QuadPart);
        bytes = static_cast<unsigned char *>(dos_malloc(total));
        DWORD read = 0;
        if (bytes != nullptr && (!ReadFile(file, bytes, total, &read, nullptr) || read != total)) {
            dos_free(bytes);
            bytes = nullptr;
        }
        *size = total;
    }
    CloseHandle(file);
    return bytes;
}

} // namespace

int dos_check_program_seal() {
    std::size_t size = 0;
    unsigned char *file = own_file(&size);
    if (file == nullptr) {
        return -1;
    }
    PeSealLayout layout{};
    unsigned char digest[pe_seal_digest_size];
    const bool holds = pe_seal_layout(file, size, &layout) == 0 &&
                       pe_seal_digest(file, layout, digest) == 0 &&
                       std::memcmp(digest, file + layout.seal_offset, sizeof digest) == 0;
    dos_free(file);
    return holds ? 0 : -1;
}
