// Text from outside made safe to show, the same on every host.
#include "platform/console/shown_text.h"

#include "platform/dos_listing.h"

// A text from outside, such as a mask as typed, may hold bytes a terminal or console would
// act on rather than show: ENQ makes some terminals answer with text that comes back as
// keys, and escape sequences and 8-bit controls move, retitle or query it. Each byte that
// does not show as the character it is becomes '?'; the line break is the one control
// printed.
void con_show_as_text(char *text, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t size = 1;
        bool shows = byte == '\n' || (byte >= 0x20 && byte < 0x7F);
        if (byte >= 0x80) {
            const auto character = static_cast<std::size_t>(dos_utf8_length(byte));
            shows = character > 1 && character <= length - at &&
                    dos_name_utf8_clean(text + at, character);
            size = shows ? character : 1;
        }
        if (!shows) {
            text[at] = '?';
        }
        at += size;
    }
}
