// DOS upper-casing: only the letters a to z change, whatever the host's locale says.
#include "platform/dos.h"

char *dos_upcase(char *text) {
    for (char *c = text; *c != '\0'; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
    return text;
}
