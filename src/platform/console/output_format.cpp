// The console's printf: libc's formatting, or the plain conversions' own where they do.
#include "platform/console/output_format.h"

#include "platform/console/plain_format.h"
#include "platform/console/progress_line.h"
#include "platform/console/shown_text.h"

#include <cstdio>
#include <cstdlib>

int con_format_list_to(ConsolePut put, const char *format, va_list arguments) {
    char local[1024];
    va_list again;
    // A va_list that vsnprintf has read cannot be read again, so the second pass below needs its
    // own copy, taken before the first.
    va_copy(again, arguments);
    int length = plain_format(local, sizeof local, format, arguments);
    if (length < 0) {
        length = std::vsnprintf(local, sizeof local, format, arguments);
    }
    char *text = local;
    // The length leaves out the closing zero byte: 1023 characters still fit in local, while 1024
    // were cut short and are formatted again on the heap.
    if (length >= static_cast<int>(sizeof local)) {
        text = static_cast<char *>(std::malloc(static_cast<std::size_t>(length) + 1));
        if (text != nullptr) {
            std::vsnprintf(text, static_cast<std::size_t>(length) + 1, format, again);
        }
    }
    va_end(again);
    // A failed format or allocation returns before the progress line is touched, so that line
    // stays up when nothing is written.
    if (length < 0 || text == nullptr) {
        return -1;
    }
    con_show_as_text(text, static_cast<std::size_t>(length));
    progress_take_down();
    const int result = put(text, static_cast<std::size_t>(length)) == 0 ? length : -1;
    if (text != local) {
        std::free(text);
    }
    return result;
}

// The variadic form keeps no logic of its own, so both forms give the same result.
int con_format_to(ConsolePut put, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = con_format_list_to(put, format, arguments);
    va_end(arguments);
    return result;
}
