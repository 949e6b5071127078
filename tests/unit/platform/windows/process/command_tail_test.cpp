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
    const wchar_t *tail = command_tail(GetParam().line);
    if (GetParam().tail == nullptr) {
        EXPECT_EQ(tail, nullptr);
    } else {
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(std::wstring(tail), std::wstring(GetParam().tail));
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
        TailCase{"no switch", L"kv --help", nullptr},
        TailCase{"another switch", L"kv /K DEL X", nullptr},
        TailCase{"switch run on", L"kv /CDEL X", nullptr},
        TailCase{"name alone", L"kv", nullptr}),
    NamedBy<&TailCase::name>());

} // namespace
