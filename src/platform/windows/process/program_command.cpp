// kv-command's start on Windows: the command after /C as it was written.
#include "platform/windows/process/program_start.h"

extern "C" int wmain(int argc, wchar_t **argv) {
    return program_start(argc, argv, arguments_command_tail);
}
