// kv-seal FILE: writes the seal that kv-zapr checks at start into its .kv_seal section.
#include "platform/seal.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv-seal FILE\n");
        return 2;
    }
    if (seal_program_file(argv[1]) != 0) {
        std::fprintf(stderr, "kv-seal: cannot seal %s\n", argv[1]);
        return 1;
    }
    return 0;
}
