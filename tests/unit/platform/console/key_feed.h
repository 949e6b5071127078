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

// How long the link pauses between two reads, against the keyboard's waits: no pause a
// wait could see, one past the moment a lone Esc or a cut character is given, or one past
// the silence that ends a string too. A control sequence waits through any pause.
enum FeedPause { pause_none, pause_past_moment, pause_past_string };

// Every key code the reads give. The loop stops at the decoder's first fault.
FedKeys feed_keys(std::vector<std::string> reads, std::size_t room,
                  FeedPause pause = pause_none);
