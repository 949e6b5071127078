// DOS text: upper-casing changes only the letters a to z, whatever the host's locale says.
#include "platform/dos.h"

char *dos_upcase(char *text) {
    for (char *c = text; *c != '\0'; ++c) {
        *c = dos_upcase_char(*c);
    }
    return text;
}

char *dos_backslashes(char *text) {
    for (char *c = text; *c != '\0'; ++c) {
        if (*c == '/') {
            *c = '\\';
        }
    }
    return text;
}
