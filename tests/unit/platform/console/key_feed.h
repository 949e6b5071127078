// The keyboard's loop over reads from a terminal, for the key decoder's unit test and its
// fuzz target alike: each read one string, taken into a buffer of `room` bytes when the
// buffer is empty or a sequence is unfinished; after the last read, nothing more follows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FedKeys {
    std::vector<int> codes; // each key's code, then its scan code; a typed character's bytes
    std::size_t characters; // how many typed characters (key_text) came out
    const char *fault;      // what the decoder did wrong, or nullptr
};

// Every key code the reads give. The loop stops at the decoder's first fault.
FedKeys feed_keys(std::vector<std::string> reads, std::size_t room);
