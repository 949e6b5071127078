// The self-integrity check: the program's own executable must carry a seal whose digest
// matches every byte before it. Read through /proc/self/exe, since word 0 need not be a
// path at all.
#include "platform/dos.h"
#include "platform/seal_format.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the number from the highest byte down, so byte 0 ends up lowest whatever the host's byte
// order: bytes 2, 1 and then six zeros give 1 * 256 + 2 = 258.
std::uint64_t read_length(const std::uint8_t bytes[8]) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Digest of the first `length` bytes of the open file; 0 on success.
int digest_prefix(int handle, std::uint64_t length, unsigned char digest[seal_digest_size]) {
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // EVP_MD_CTX_free accepts null, so this one branch serves both a failed allocation and a
    // failed start.
    if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        return -1;
    }
    // Static, which keeps 64 KiB off the stack; calls share it, so two threads must not digest at
    // once.
    static unsigned char block[1 << 16];
    std::uint64_t done = 0;
    int result = 0;
    while (done < length && result == 0) {
        // With 70000 bytes to cover, the first pass asks for 65536 and the second for 4464, so the
        // trailer after them never enters the digest.
        std::size_t want = length - done < sizeof block ? length - done : sizeof block;
        ssize_t got = pread(handle, block, want, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 means the file ended before `length`; counting it as failure also keeps the
        // loop from spinning without progress.
        if (got <= 0 || EVP_DigestUpdate(context, block, static_cast<std::size_t>(got)) != 1) {
            result = -1;
        }
        done += got > 0 ? static_cast<std::uint64_t>(got) : 0;
    }
    unsigned int size = 0;
    if (result == 0 &&
        (EVP_DigestFinal_ex(context, digest, &size) != 1 || size != seal_digest_size)) {
        result = -1;
    }
    EVP_MD_CTX_free(context);
    return result;
}

int check_open_file(int handle) {
    struct stat info {};
    // A file shorter than the trailer would make `at` below negative.
    if (fstat(handle, &info) != 0 || info.st_size < static_cast<off_t>(sizeof(SealTrailer))) {
        return -1;
    }
    SealTrailer trailer{};
    off_t at = info.st_size - static_cast<off_t>(sizeof trailer);
    // The stored length must equal the trailer's own offset, so bytes added or removed ahead of
    // the trailer are refused before anything is hashed.
    if (pread(handle, &trailer, sizeof trailer, at) != static_cast<ssize_t>(sizeof trailer) ||
        std::memcmp(trailer.mark, seal_mark, sizeof seal_mark) != 0 ||
        read_length(trailer.covered_length) != static_cast<std::uint64_t>(at)) {
        return -1;
    }
    unsigned char digest[seal_digest_size];
    if (digest_prefix(handle, static_cast<std::uint64_t>(at), digest) != 0) {
        return -1;
    }
    return std::memcmp(digest, trailer.digest, seal_digest_size) == 0 ? 0 : -1;
}

} // namespace

int dos_check_program_seal() {
    int handle = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        return -1;
    }
    int result = check_open_file(handle);
    close(handle);
    return result;
}
