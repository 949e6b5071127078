// What the digest tests share: messages whose bytes follow no pattern a block could line
// up with, digests shown as hex, and a message fed to a digest whole or in uneven pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace digest_feeding {

using Bytes = std::vector<unsigned char>;

enum class Feeding { whole, uneven_pieces };

inline std::string hex(const unsigned char *bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

inline Bytes pseudo_random_message(std::size_t size, std::uint32_t seed) {
    Bytes message(size);
    std::uint32_t x = seed;
    for (unsigned char &byte : message) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<unsigned char>(x >> 24);
    }
    return message;
}

// Hands the message to add(bytes, size): whole, or in the pieces' sizes taken in turn.
template <typename Add>
void feed(const Bytes &message, Feeding feeding, std::initializer_list<std::size_t> pieces,
          Add add) {
    if (feeding == Feeding::whole) {
        add(message.data(), message.size());
        return;
    }
    std::size_t done = 0;
    for (auto next = pieces.begin(); done < message.size();) {
        const std::size_t piece = std::min(*next, message.size() - done);
        add(message.data() + done, piece);
        done += piece;
        if (++next == pieces.end()) {
            next = pieces.begin();
        }
    }
}

} // namespace digest_feeding
