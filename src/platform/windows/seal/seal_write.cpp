// Writing the seal into a PE file, for the sealing tool (kv-seal, tools/seal.cpp) built on
// the build machine: the file read whole, its digest written at its .kv_seal section.
// Sealing a sealed file again writes the same digest, since the seal counts as zeros.
#include "platform/seal.h"
#include "platform/windows/seal/pe_layout.h"
#include "platform/windows/seal/pe_digest.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The whole file in a block of its own (std::free it), or null.
unsigned char *read_whole(std::FILE *file, std::size_t *size) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return nullptr;
    }
    const long length = std::ftell(file);
    if (length <= 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return nullptr;
    }
    auto *bytes = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(length)));
    if (bytes != nullptr &&
        std::fread(bytes, 1, static_cast<std::size_t>(length), file) != static_cast<std::size_t>(length)) {
        std::free(bytes);
        return nullptr;
    }
    *size = static_cast<std::size_t>(length);
    return bytes;
}

} // namespace

int seal_program_file(const char *path) {
    std::FILE *file = std::fopen(path, "r+b");
    if (file == nullptr) {
        return -1;
    }
    std::size_t size = 0;
    unsigned char *bytes = read_whole(file, &size);
    PeSealLayout layout{};
    unsigned char digest[pe_seal_digest_size];
    int result = -1;
    if (bytes != nullptr && pe_seal_layout(bytes, size, &layout) == 0 &&
        pe_seal_digest(bytes, layout, digest) == 0 &&
        std::fseek(file, static_cast<long>(layout.seal_offset), SEEK_SET) == 0 &&
        std::fwrite(digest, 1, sizeof digest, file) == sizeof digest) {
        result = 0;
    }
    std::free(bytes);
    if (std::fclose(file) != 0) {
        result = -1;
    }
    return result;
}
