// The key decoder over a stream that the input describes: typed keys mixed with well-formed
// terminal sequences (control sequences of any length, SS3, mouse reports, strings with
// each terminator, Alt with a key) in any of their introducer forms, cut into reads at any
// point, held in a small buffer. Whatever the cuts, the keys that come out are exactly
// the keys typed, plus at most one extended key (0 and a scan code) per sequence: no byte of
// a sequence ever comes out as a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_require.h"
#include "platform/console/key_feed.h"

namespace {

struct Source {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at;

    unsigned next() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
    // A byte from [low, high].
    unsigned char in_range(unsigned low, unsigned high) {
        return static_cast<unsigned char>(low + next() % (high - low + 1));
    }
};

// A mouse report's coordinate: ASCII, or a two-byte UTF-8 character (mode 1005). Raw X10
// bytes above 127 are left out: a lead byte and a continuation byte there read as one
// UTF-8 character, a known ambiguity of the two forms.
void mouse_character(Source *source, std::string *out) {
    if (source->next() % 2 == 0) {
        out->push_back(static_cast<char>(source->in_range(0x20, 0x7F)));
        return;
    }
    out->push_back(static_cast<char>(source->in_range(0xC2, 0xDF)));
    out->push_back(static_cast<char>(source->in_range(0x80, 0xBF)));
}

void introducer(Source *source, unsigned char after_escape, unsigned char c1, std::string *out) {
    switch (source->next() % 3) {
    case 0:
        out->push_back('\x1b');
        out->push_back(static_cast<char>(after_escape));
        break;
    case 1:
        out->push_back(static_cast<char>(c1));
        break;
    default:
        out->push_back('\xc2');
        out->push_back(static_cast<char>(c1));
        break;
    }
}

void control_sequence(Source *source, std::string *out) {
    introducer(source, '[', 0x9B, out);
    unsigned parameters = source->next() % 4 == 0 ? source->next() * 2 : source->next() % 8;
    for (unsigned i = 0; i < parameters; ++i) {
        out->push_back(static_cast<char>(source->in_range(0x30, 0x3F)));
    }
    unsigned intermediates = source->next() % 3;
    for (unsigned i = 0; i < intermediates; ++i) {
        out->push_back(static_cast<char>(source->in_range(0x20, 0x2F)));
    }
    unsigned char final = source->in_range(0x40, 0x7E);
    out->push_back(static_cast<char>(final));
    if (parameters + intermediates > 0) {
        return;
    }
    int payload = final == 'M' ? 3 : final == 't' ? 2 : final == 'T' ? 6 : 0;
    for (int i = 0; i < payload; ++i) {
        mouse_character(source, out);
    }
    if (final == '[') { // the Linux console's function keys: one more letter
        out->push_back(static_cast<char>(source->in_range(0x40, 0x7E)));
    }
}

void single_shift(Source *source, std::string *out) {
    introducer(source, 'O', 0x8F, out);
    if (source->next() % 4 == 0) { // a modifier, which only a key letter follows
        static const char letters[] = "ABCDFHPQRS";
        out->push_back(static_cast<char>(source->in_range('1', '9')));
        out->push_back(letters[source->next() % 10]);
        return;
    }
    // A digit alone would read as a modifier when a key letter follows: left out.
    unsigned char shifted = source->in_range(0x20, 0x7E);
    out->push_back(static_cast<char>(shifted >= '1' && shifted <= '9' ? 'y' : shifted));
}

void control_string(Source *source, std::string *out) {
    static const unsigned char kinds[][2] = {
        {']', 0x9D}, {'P', 0x90}, {'X', 0x98}, {'^', 0x9E}, {'_', 0x9F}};
    const unsigned char *kind = kinds[source->next() % 5];
    introducer(source, kind[0], kind[1], out);
    unsigned length = source->next() % 4 == 0 ? source->next() * 4 : source->next() % 16;
    for (unsigned i = 0; i < length; ++i) {
        if (source->next() % 4 == 0) { // a UTF-8 character, whose last byte may be 9C
            out->push_back(static_cast<char>(source->in_range(0xC3, 0xDF)));
            out->push_back(static_cast<char>(source->in_range(0x80, 0xBF)));
        } else {
            out->push_back(static_cast<char>(source->in_range(0x20, 0x7E)));
        }
    }
    static const char *const ends[] = {"\x07", "\x1b\\", "\x9c", "\xc2\x9c", "\x18", "\x1a"};
    *out += ends[source->next() % 6];
}

// Esc and a printable byte that begins no sequence, in one read.
void alt_key(Source *source, std::string *out) {
    unsigned char key = source->in_range(0x20, 0x7E);
    for (char begins : std::string("[O]PX^_")) {
        if (key == static_cast<unsigned char>(begins)) {
            key = 'y';
        }
    }
    out->push_back('\x1b');
    out->push_back(static_cast<char>(key));
}

struct Stream {
    std::string bytes;
    std::vector<bool> may_cut_before; // a read may begin at this byte
    std::vector<int> typed;
};

void add(Stream *stream, const std::string &item, bool cut_inside) {
    for (std::size_t i = 0; i < item.size(); ++i) {
        stream->bytes.push_back(item[i]);
        stream->may_cut_before.push_back(i == 0 || cut_inside);
    }
}

Stream make_stream(Source *source) {
    Stream stream;
    while (stream.bytes.size() < 4096 && source->more()) {
        std::string item;
        switch (source->next() % 6) {
        case 0: {
            unsigned char key = source->in_range(0x20, 0x7E);
            stream.typed.push_back(key);
            item.push_back(static_cast<char>(key));
            break;
        }
        case 1:
            control_sequence(source, &item);
            break;
        case 2:
            single_shift(source, &item);
            break;
        case 3:
            control_string(source, &item);
            break;
        case 4:
            alt_key(source, &item);
            add(&stream, item, false);
            continue;
        default:
            item = "\x1b[M";
            for (int i = 0; i < 3; ++i) {
                mouse_character(source, &item);
            }
            break;
        }
        add(&stream, item, true);
    }
    return stream;
}

// The stream cut into reads where a cut may fall, as the input says.
std::vector<std::string> reads_of(const Stream &stream, Source *cuts) {
    std::vector<std::string> reads;
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= stream.bytes.size(); ++i) {
        if (i == stream.bytes.size() || (stream.may_cut_before[i] && cuts->next() % 3 == 0)) {
            reads.push_back(stream.bytes.substr(begin, i - begin));
            begin = i;
        }
    }
    return reads;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // At least the longest sequence held whole, as the keyboard's own buffer is.
    std::size_t room = 40 + data[0] % 217;
    Source source{data + 1, size - 1, 0};
    Stream stream = make_stream(&source);
    Source cuts{data, size, 0};
    FedKeys fed = feed_keys(reads_of(stream, &cuts), room);
    require(fed.fault == nullptr);
    require(fed.characters == 0); // no UTF-8 character is typed here
    const std::vector<int> &codes = fed.codes;
    // Take out the extended keys; what is left must be what was typed.
    std::vector<int> plain;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == 0) {
            require(i + 1 < codes.size());
            ++i;
        } else {
            plain.push_back(codes[i]);
        }
    }
    require(plain == stream.typed);
    return 0;
}
