/*
 * Walks the format once from left to right, appending to a single Output: plain_format copies each
 * literal stretch up to the next '%', and convert renders the conversion after it. Every byte goes
 * through put, which alone checks the space left. The first piece refused ends the walk with -1;
 * what was written before it stays in the buffer with no ending zero byte, so the buffer counts as
 * text only after a result of 0 or more.
 */
#include "platform/console/plain_format.h"

#include <cstring>

namespace {

struct Output {
    char *out;
    std::size_t room; // bytes that may be written, the ending zero byte not counted
    std::size_t used;
};

bool put(Output *to, const char *text, std::size_t length) {
    // used never exceeds room, so the subtraction cannot wrap, as used + length could. With room 7
    // and used 5, a 3-byte piece is refused whole, not cut.
    if (length > to->room - to->used) {
        return false;
    }
    std::memcpy(to->out + to->used, text, length);
    to->used += length;
    return true;
}

bool put_unsigned(Output *to, unsigned long long value, bool negative) {
    // A 64-bit value has at most 20 digits, 21 bytes with the sign. They are filled from the end,
    // since the lowest digit comes first.
    char digits[24];
    std::size_t at = sizeof digits;
    // The body runs before the test so that 0 still gives one digit.
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative) {
        digits[--at] = '-';
    }
    return put(to, digits + at, sizeof digits - at);
}

bool put_signed(Output *to, long long value) {
    // The magnitude taken in unsigned arithmetic, which holds that of the least value too.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    return put_unsigned(to, magnitude, value < 0);
}

enum class Size { plain, wide, wider }; // int, long, long long

// One conversion from `at`, just past its '%'; the byte after it, or null when the
// conversion is not one of the plain ones or its text does not fit.
const char *convert(Output *to, const char *at, va_list &arguments) {
    Size size = Size::plain;
    // "ll" is tested before "l"; otherwise "%lld" would leave the second 'l' as the kind and be
    // refused.
    if (at[0] == 'l' && at[1] == 'l') {
        size = Size::wider;
        at += 2;
    } else if (at[0] == 'l') {
        size = Size::wide;
        ++at;
    }
    // A format that ends just after '%' or its size gives the zero byte here, which matches no
    // kind, so the walk never steps past the terminator.
    const char kind = *at;
    bool fitted = false;
    if ((kind == 'd' || kind == 'i') && size == Size::plain) {
        fitted = put_signed(to, va_arg(arguments, int));
    } else if (kind == 'd' || kind == 'i') {
        fitted = put_signed(to, size == Size::wide ? va_arg(arguments, long)
                                                   : va_arg(arguments, long long));
    } else if (kind == 'u') {
        const unsigned long long value = size == Size::plain ? va_arg(arguments, unsigned)
                                         : size == Size::wide
                                             ? va_arg(arguments, unsigned long)
                                             : va_arg(arguments, unsigned long long);
        fitted = put_unsigned(to, value, false);
    } else if (kind == 'c' && size == Size::plain) {
        const char byte = static_cast<char>(va_arg(arguments, int));
        // A zero byte is written and counted like any other, so the result can exceed strlen of
        // the text.
        fitted = put(to, &byte, 1);
    } else if (kind == 's' && size == Size::plain) {
        const char *text = va_arg(arguments, const char *);
        fitted = text != nullptr && put(to, text, std::strlen(text));
    } else if (kind == '%' && size == Size::plain) {
        fitted = put(to, "%", 1);
    }
    return fitted ? at + 1 : nullptr;
}

} // namespace

int plain_format(char *out, std::size_t room, const char *format, va_list arguments) {
    // Without this, room - 1 below would wrap to a huge size.
    if (room == 0) {
        return -1;
    }
    Output to{out, room - 1, 0};
    va_list own;
    va_copy(own, arguments);
    const char *at = format;
    bool plain = true;
    while (plain && *at != '\0') {
        const char *mark = std::strchr(at, '%');
        const std::size_t length =
            mark == nullptr ? std::strlen(at) : static_cast<std::size_t>(mark - at);
        plain = put(&to, at, length);
        at += length;
        if (plain && mark != nullptr) {
            // own is passed by reference, so each conversion goes on from the argument after the
            // last one taken.
            at = convert(&to, mark + 1, own);
            plain = at != nullptr;
        }
    }
    va_end(own);
    if (!plain || to.used > static_cast<std::size_t>(__INT_MAX__)) {
        return -1;
    }
    out[to.used] = '\0';
    return static_cast<int>(to.used);
}
