// Running a command through the interpreter on Windows: the interpreter is DOSCOMSPEC's
// or kv-command.exe beside the program, never COMSPEC's; the child gets its command as
// written, its standard handles and nothing else, and no hand-over of the program's own.
#include "platform/windows/process/interpreter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "case_names.h"
#include "platform/dos.h"
#include "stdout_capture.h"
#include "test_platform.h"

namespace {

// Keeps the test program's path up to and including its last backslash and adds the name:
// C:\t\tests.exe has that backslash at 4, so the first five characters, C:\t\, are kept.
std::string beside_the_tests(const char *name) {
    char path[MAX_PATH];
    const DWORD got = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string whole(path, got);
    return whole.substr(0, whole.rfind('\\') + 1) + name;
}

// Points DOSCOMSPEC at the probe, whose output and exit status show what a child was given. The
// environment belongs to the whole process, so TearDown removes each variable a test may have set,
// or the next test would inherit it.
class RunCommand : public testing::Test {
  protected:
    void SetUp() override {
        test_platform_reset();
        probe = beside_the_tests("windows_child_probe.exe");
        SetEnvironmentVariableA("DOSCOMSPEC", probe.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA("DOSCOMSPEC", nullptr);
        SetEnvironmentVariableA("COMSPEC", nullptr);
        SetEnvironmentVariableA("DOSDELETE", nullptr);
    }
    std::string probe;
};

TEST_F(RunCommand, HandsTheCommandAsWrittenAndTakesItsStatus) {
    std::string out;
    // Neither 0 nor -1, so a call that never happened cannot pass for a result.
    int ran = -2;
    out = capture_stdout([&] { ran = dos_run_command("DEL \"A:\\X Y\\*.*\" STATUS=7"); });
    // Whether the command ran and how it ended are told apart: the call gives 0 even though the
    // child's status is 7.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(dos_last_command_exit(), 7);
    EXPECT_NE(out.find("tail=DEL \"A:\\X Y\\*.*\" STATUS=7\n"), std::string::npos) << out;
}

TEST_F(RunCommand, AQuietCommandWritesNothingOnStandardOutput) {
    int ran = -2;
    // The probe prints its tail on every run, so empty output together with status 1 shows that it
    // ran and was kept quiet.
    const std::string out = capture_stdout([&] { ran = dos_run_command_quietly("DEL X STATUS=1"); });
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(dos_last_command_exit(), 1);
    EXPECT_EQ(out, "");
}

TEST_F(RunCommand, TheChildGetsNoHandleButItsStandardOnes) {
    // The handle is made inheritable on purpose. An inherited handle keeps its value in the child,
    // so the probe could look it up by the number in the command if it had been passed on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE held = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string command =
        "DIR HANDLE=" + std::to_string(reinterpret_cast<std::uintptr_t>(held));
    const std::string out = capture_stdout([&] { dos_run_command(command.c_str()); });
    CloseHandle(held);
    EXPECT_NE(out.find("handle=absent\n"), std::string::npos) << out;
}

TEST_F(RunCommand, TheProgramsOwnHandOverIsNotPassedOn) {
    SetEnvironmentVariableA("DOSDELETE", "C:\\X.TXT|1|2");
    const std::string out = capture_stdout([&] { dos_run_command("DEL C:\\X.TXT"); });
    // The probe prints a dash where the variable is not set.
    EXPECT_NE(out.find("handover=-\n"), std::string::npos) << out;
}

TEST_F(RunCommand, WindowsCOMSPECIsNeverTheInterpreter) {
    // SetUp has set this to the probe; it must go, or it would be used before the default is
    // looked for.
    SetEnvironmentVariableA("DOSCOMSPEC", nullptr);
    SetEnvironmentVariableA("COMSPEC", probe.c_str());
    char path[MAX_PATH * 3];
    ASSERT_EQ(interpreter_path(path, sizeof path), interpreter_found);
    EXPECT_EQ(std::string(path), beside_the_tests("kv-command.exe"));
    // The interpreter built beside the tests runs, never the probe that COMSPEC names.
    const std::string out = capture_stdout([] { dos_run_command("DEL A:\\X STATUS=3"); });
    EXPECT_EQ(out.find("tail="), std::string::npos) << out;
    // The probe would have ended with the 3 named in the command, so another status is a second
    // sign that it did not run.
    EXPECT_NE(dos_last_command_exit(), 3);
}

TEST_F(RunCommand, ACommandTooLongForDosStartsNothing) {
    // Four characters and 120 more make 124, which is refused before a child starts; the probe
    // would otherwise have printed its tail.
    const std::string command = "DEL " + std::string(120, 'X');
    std::string out;
    int ran = 0;
    out = capture_stdout([&] { ran = dos_run_command(command.c_str()); });
    EXPECT_EQ(ran, -1);
    EXPECT_EQ(dos_errno, dos_invalid_argument);
    EXPECT_EQ(out, "");
}

struct SettingCase {
    const char *name;
    const char *value; // null: unset; "PROBE": the probe's full path
    int result;
};

// Takes the probe's path and the clearing of the variables from RunCommand, and adds a row of
// settings.
class InterpreterSetting : public RunCommand, public testing::WithParamInterface<SettingCase> {};

TEST_P(InterpreterSetting, IsCheckedAtTheStart) {
    const char *value = GetParam().value;
    // The probe's path is known only at run time, so the table holds the word PROBE and it is
    // replaced here.
    const std::string text = value != nullptr && std::string(value) == "PROBE" ? probe
                             : value != nullptr                                 ? value
                                                                                : "";
    SetEnvironmentVariableA("DOSCOMSPEC", value != nullptr ? text.c_str() : nullptr);
    EXPECT_EQ(interpreter_check_setting("KV-ZAPR"), GetParam().result);
}

// Passing takes either no setting or the full path of an existing file. C:kv-command.exe names a
// drive but still depends on that drive's current directory, so it fails like a relative path.
INSTANTIATE_TEST_SUITE_P(
    Settings, InterpreterSetting,
    testing::Values(SettingCase{"unset", nullptr, 0}, SettingCase{"the probe", "PROBE", 0},
                    SettingCase{"relative", "kv-command.exe", -1},
                    SettingCase{"drive relative", "C:kv-command.exe", -1},
                    SettingCase{"no such program", "C:\\no\\such\\kv-command.exe", -1},
                    SettingCase{"a directory", "C:\\windows", -1}),
    NamedBy<&SettingCase::name>());

} // namespace
