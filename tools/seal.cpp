// kv-seal FILE: appends the seal that kv-zapr checks at start (its digest over every byte
// of the file as linked). A file that already carries a valid seal is left as it is.
#include "platform/seal_format.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <openssl/evp.h>
#include <vector>

namespace {

bool sha256(const std::vector<unsigned char> &bytes, std::size_t length, unsigned char *digest) {
    unsigned int size = 0;
    return EVP_Digest(bytes.data(), length, digest, &size, EVP_sha256(), nullptr) == 1 &&
           size == seal_digest_size;
}

bool carries_valid_seal(const std::vector<unsigned char> &bytes) {
    if (bytes.size() < sizeof(SealTrailer)) {
        return false;
    }
    SealTrailer trailer{};
    std::size_t body = bytes.size() - sizeof trailer;
    std::memcpy(&trailer, bytes.data() + body, sizeof trailer);
    unsigned char digest[seal_digest_size];
    return std::memcmp(trailer.mark, seal_mark, sizeof seal_mark) == 0 &&
           sha256(bytes, body, digest) &&
           std::memcmp(digest, trailer.digest, seal_digest_size) == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv-seal FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "kv-seal: cannot read %s\n", argv[1]);
        return 1;
    }
    if (carries_valid_seal(bytes)) {
        return 0;
    }
    SealTrailer trailer{};
    std::memcpy(trailer.mark, seal_mark, sizeof seal_mark);
    std::uint64_t length = bytes.size();
    for (std::uint8_t &byte : trailer.covered_length) {
        byte = static_cast<std::uint8_t>(length & 0xFF);
        length >>= 8;
    }
    if (!sha256(bytes, bytes.size(), trailer.digest)) {
        std::fprintf(stderr, "kv-seal: digest failed\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char *>(&trailer), sizeof trailer);
    out.close();
    if (!out) {
        std::fprintf(stderr, "kv-seal: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
