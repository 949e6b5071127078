// DOS names of host names: plain 8.3 where the host name already is one and names no
// device, else an alias STE~WXYZ.EXT whose four digits come from a hash of the whole host
// name; and the DOS names of short names a file system keeps.
#include "platform/names/dos_names.h"

#include "platform/dos.h"

#include <cstring>

namespace {

constexpr unsigned fnv_offset = 2166136261u;
constexpr unsigned fnv_prime = 16777619u;
constexpr unsigned alias_space = 36u * 36u * 36u * 36u;
constexpr std::size_t alias_digits = 4;
constexpr std::size_t stem_room = 3;
constexpr std::size_t ext_room = 3;

} // namespace

int dos_utf8_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

namespace {

// Decodes one sequence at text; the code point, or -1 when it is not valid UTF-8.
long decode(const unsigned char *text, std::size_t available, int *used) {
    const int length = dos_utf8_length(text[0]);
    if (length == 0 || static_cast<std::size_t>(length) > available) {
        return -1;
    }
    long point = length == 1 ? text[0] : text[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return -1;
        }
        point = (point << 6) | (text[i] & 0x3F);
    }
    static const long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return -1;
    }
    *used = length;
    return point;
}

// Unicode's Default_Ignorable_Code_Point set: characters that show as nothing at all (the
// zero-width ones, the Hangul fillers, the soft hyphen, variation selectors and tags) and
// the marks that reorder text, so a name holding one would look like another name.
constexpr long shown_as_nothing[][2] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
    {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

// The C1 controls and the line and paragraph separators a terminal acts on, and every
// character that shows as nothing.
bool shows_as_itself(long point) {
    if ((point >= 0x80 && point <= 0x9F) || point == 0x2028 || point == 0x2029) {
        return false;
    }
    for (const auto &range : shown_as_nothing) {
        if (point >= range[0] && point <= range[1]) {
            return false;
        }
    }
    return true;
}

// Whether a stem (upper case, stem bytes) is a DOS device's name: a host file of that
// name would hide behind the device.
bool stem_names_a_device(const char *name, std::size_t stem) {
    // Every device's stem is three, four or six bytes long.
    if (stem != 3 && stem != 4 && stem != 6) {
        return false;
    }
    if (stem == 6) {
        return std::memcmp(name, "CLOCK$", 6) == 0;
    }
    if (stem == 4) {
        return (std::memcmp(name, "COM", 3) == 0 || std::memcmp(name, "LPT", 3) == 0) &&
               name[3] >= '1' && name[3] <= '9';
    }
    static const char devices[][4] = {"NUL", "CON", "PRN", "AUX"};
    for (const char *device : devices) {
        if (std::memcmp(name, device, 3) == 0) {
            return true;
        }
    }
    return false;
}

// The same for a plain name, whose stem ends at its dot.
bool names_a_device(const char *name, std::size_t length) {
    const char *dot = static_cast<const char *>(std::memchr(name, '.', length));
    const std::size_t stem = dot == nullptr ? length : static_cast<std::size_t>(dot - name);
    return stem_names_a_device(name, stem);
}

bool legal_in(unsigned char byte, bool high_allowed) {
    return byte >= 0x80 ? high_allowed : name_char_legal(byte);
}

// Whether the upper-cased host name is a valid 8.3 name.
bool is_plain(const char *name, std::size_t length, bool high_allowed) {
    std::size_t dot = length;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte == '.') {
            if (dot != length) {
                return false;
            }
            dot = i;
        } else if (!legal_in(byte, high_allowed)) {
            return false;
        }
    }
    const std::size_t ext_length = dot == length ? 0 : length - dot - 1;
    if (dot < 1 || dot > 8) {
        return false;
    }
    return dot == length || (ext_length >= 1 && ext_length <= 3);
}

// Appends the legal bytes of text to out, upper-cased, up to room bytes, never splitting
// a UTF-8 sequence: a cut character would reach the screen as a broken one.
std::size_t take_legal(const char *text, std::size_t length, bool high_allowed, char *out,
                       std::size_t room) {
    std::size_t taken = 0;
    std::size_t i = 0;
    while (i < length && taken < room) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 || !high_allowed) {
            const char letter = dos_upcase_char(text[i]);
            if (letter != '.' && legal_in(static_cast<unsigned char>(letter), high_allowed)) {
                out[taken++] = letter;
            }
            ++i;
            continue;
        }
        const std::size_t sequence = static_cast<std::size_t>(dos_utf8_length(byte));
        if (taken + sequence > room) {
            break;
        }
        std::memcpy(out + taken, text + i, sequence);
        taken += sequence;
        i += sequence;
    }
    return taken;
}

} // namespace

namespace {

// The bytes a DOS name may hold besides letters and digits.
constexpr char legal_marks[] = "!#$%&'()-@^_`{}~";

struct LegalTable {
    bool legal[256];
};

constexpr LegalTable make_legal_table() {
    LegalTable table = {};
    for (int byte = 'A'; byte <= 'Z'; ++byte) {
        table.legal[byte] = true;
    }
    for (int byte = '0'; byte <= '9'; ++byte) {
        table.legal[byte] = true;
    }
    for (const char *mark = legal_marks; *mark != '\0'; ++mark) {
        table.legal[static_cast<unsigned char>(*mark)] = true;
    }
    return table;
}

// Looked up once per byte of every name listed.
constexpr LegalTable legal_table = make_legal_table();

} // namespace

bool name_char_legal(unsigned char byte) {
    return legal_table.legal[byte];
}

bool dos_name_utf8_clean(const char *text, std::size_t length) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    std::size_t i = 0;
    while (i < length) {
        int used = 0;
        const long point = decode(bytes + i, length - i, &used);
        if (point < 0 || !shows_as_itself(point)) {
            return false;
        }
        i += static_cast<std::size_t>(used);
    }
    return true;
}

bool name_valid_8_3(const char *text) {
    const std::size_t length = std::strlen(text);
    return is_plain(text, length, dos_name_utf8_clean(text, length));
}

bool short_dos_name(const char *short_name, std::size_t length, char out[dos_name_room]) {
    if (length == 0 || length >= dos_name_room) {
        return false;
    }
    char upper[dos_name_room];
    for (std::size_t i = 0; i < length; ++i) {
        upper[i] = dos_upcase_char(short_name[i]);
    }
    upper[length] = '\0';
    // A NUL inside the value would end the name early: no such name is valid.
    if (std::strlen(upper) != length || !name_valid_8_3(upper) || names_a_device(upper, length)) {
        return false;
    }
    std::memcpy(out, upper, length + 1);
    return true;
}

unsigned name_hash(const char *bytes, std::size_t length) {
    unsigned hash = fnv_offset;
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= fnv_prime;
    }
    return hash;
}

namespace {

// Whether any byte is 0x80 or above: only those depend on the name being clean UTF-8.
bool has_high_byte(const char *text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// Each byte of a host name as a plain name holds it: upper-cased where it is legal, '.'
// for the dot, and 0 where no plain ASCII name may hold it (high bytes too: they are legal
// only in a name that is clean UTF-8 as a whole).
struct PlainTable {
    char byte[256];
};

constexpr PlainTable make_plain_table() {
    PlainTable table = {};
    for (int byte = 0; byte < 0x80; ++byte) {
        const char letter = dos_upcase_char(static_cast<char>(byte));
        if (legal_table.legal[static_cast<unsigned char>(letter)]) {
            table.byte[byte] = letter;
        }
    }
    table.byte[static_cast<unsigned char>('.')] = '.';
    return table;
}

constexpr PlainTable plain_table = make_plain_table();

// Copies length bytes (at most dos_name_room) by whole overlapping words, and nothing
// beyond them: a listing's names are compared by every byte of their room.
void copy_short(char *out, const char *from, std::size_t length) {
    if (length >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + length - 8, from + length - 8, 8);
    } else if (length >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + length - 4, from + length - 4, 4);
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            out[i] = from[i];
        }
    }
}

// The common case in one pass: an ASCII host name that, upper-cased, is a valid 8.3 name
// and no device's. False when it is anything else, which the whole reading below decides.
// The loop takes no branch on the bytes: what they are is gathered and judged at the end.
bool plain_ascii(const char *host_name, std::size_t length, char out[dos_name_room]) {
    if (length == 0 || length >= dos_name_room) {
        return false;
    }
    char upper[dos_name_room];
    std::size_t dot = length;
    std::size_t dots = 0;
    bool illegal = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char letter = plain_table.byte[static_cast<unsigned char>(host_name[i])];
        const bool is_dot = letter == '.';
        illegal |= letter == '\0';
        dots += is_dot ? 1 : 0;
        dot = is_dot ? i : dot;
        upper[i] = letter;
    }
    if (illegal || dots > 1) {
        return false;
    }
    const std::size_t ext_length = dot == length ? 0 : length - dot - 1;
    if ((dot == length ? length > 8 : dot == 0 || dot > 8 || ext_length < 1 || ext_length > 3) ||
        stem_names_a_device(upper, dot)) {
        return false;
    }
    copy_short(out, upper, length);
    out[length] = '\0';
    return true;
}

} // namespace

NameKind host_dos_name(const char *host_name, std::size_t length, char out[dos_name_room]) {
    if (plain_ascii(host_name, length, out)) {
        return name_plain;
    }
    // Most names are ASCII: their decoding as UTF-8 would decide nothing.
    const bool high_allowed =
        has_high_byte(host_name, length) && dos_name_utf8_clean(host_name, length);
    char upper_name[dos_name_room] = {}; // read only up to length; zeroed for the optimiser
    if (length < dos_name_room) {
        for (std::size_t i = 0; i < length; ++i) {
            upper_name[i] = dos_upcase_char(host_name[i]);
        }
        if (is_plain(upper_name, length, high_allowed) && !names_a_device(upper_name, length)) {
            std::memcpy(out, upper_name, length);
            out[length] = '\0';
            return name_plain;
        }
    }
    std::size_t stem_length = length;
    // By hand, not memrchr: this text code builds on every host, Windows' C library too.
    std::size_t after_last_dot = length;
    while (after_last_dot > 0 && host_name[after_last_dot - 1] != '.') {
        --after_last_dot;
    }
    if (after_last_dot > 1) {
        stem_length = after_last_dot - 1;
    }
    std::size_t at = take_legal(host_name, stem_length, high_allowed, out, stem_room);
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    unsigned code = name_hash(host_name, length) % alias_space;
    out[at++] = '~';
    for (std::size_t i = alias_digits; i-- > 0;) {
        out[at + i] = digits[code % 36];
        code /= 36;
    }
    at += alias_digits;
    if (stem_length < length) {
        char ext[ext_room];
        const std::size_t ext_length =
            take_legal(host_name + stem_length + 1, length - stem_length - 1, high_allowed, ext, ext_room);
        if (ext_length > 0) {
            out[at++] = '.';
            std::memcpy(out + at, ext, ext_length);
            at += ext_length;
        }
    }
    out[at] = '\0';
    return name_alias;
}
