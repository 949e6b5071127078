// kv-zapr's start on Windows: its arguments word by word.
#include "platform/windows/process/program_start.h"

extern "C" int wmain(int argc, wchar_t **argv) {
    return program_start(argc, argv, arguments_as_words);
}
