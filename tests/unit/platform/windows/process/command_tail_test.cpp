// kv-command's command line on Windows: the command after /C as it was written, whatever
// quoting the program's name had.
#include "platform/windows/process/program_start.h"

#include <gtest/gtest.h>

#include <string>

#include "case_names.h"

namespace {

struct TailCase {
    const char *name;
    const wchar_t *line;
    const wchar_t *tail; // null: no /C after the name
};

class CommandTail : public testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, IsTheTextAfterTheSwitch) {
    std::size_t length = 0;
    const wchar_t *tail = command_tail(GetParam().line, &length);
    if (GetParam().tail == nullptr) {
        EXPECT_EQ(tail, nullptr);
    } else {
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(std::wstring(tail, length), std::wstring(GetParam().tail));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandTail,
    testing::Values(
        TailCase{"plain name", L"kv-command.exe /C DEL C:\\A\\X.TXT", L"DEL C:\\A\\X.TXT"},
        TailCase{"quoted name with a blank",
                 L"\"C:\\Program Files\\KV\\kv-command.exe\" /c DEL \"C:\\A\\X.TXT\"",
                 L"DEL \"C:\\A\\X.TXT\""},
        TailCase{"blanks and tabs kept inside", L"kv /C  DIR\tC:\\  /W", L"DIR\tC:\\  /W"},
        TailCase{"wildcards unexpanded", L"kv /C DEL *.*", L"DEL *.*"},
        TailCase{"nothing after the switch", L"kv /C", L""},
        // As cmd.exe takes it: a command in one pair of quotes and no others is the command.
        TailCase{"command in outer quotes", L"kv /C \"DEL C:\\A\\X.TXT\"", L"DEL C:\\A\\X.TXT"},
        TailCase{"outer quotes with blanks kept", L"kv /C \"DIR  C:\\ \"", L"DIR  C:\\ "},
        TailCase{"quotes inside too kept whole", L"kv /C \"DEL\" \"X.TXT\"",
                 L"\"DEL\" \"X.TXT\""},
        TailCase{"a quoted path alone kept", L"kv /C DEL \"X.TXT\"", L"DEL \"X.TXT\""},
        TailCase{"one quote kept", L"kv /C \"DEL X.TXT", L"\"DEL X.TXT"},
        TailCase{"a pair of quotes alone", L"kv /C \"\"", L""},
        TailCase{"no switch", L"kv --help", nullptr},
        TailCase{"another switch", L"kv /K DEL X", nullptr},
        TailCase{"switch run on", L"kv /CDEL X", nullptr},
        TailCase{"name alone", L"kv", nullptr}),
    NamedBy<&TailCase::name>());

} // namespace
