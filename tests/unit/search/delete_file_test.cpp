// Deleting one file through DEL: the command line as built and recorded, the answer told
// by whether the file offered is gone afterwards, and standard output on the null device
// for the command's run only, whatever fails.
#include "app/run_end.h"
#include "search/delete_file.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_offer.h"
#include "search_drive.h"
#include "stdout_capture.h"

namespace {

using Commands = std::vector<std::string>;

bool is_null_device(int handle) {
    struct stat device, null_device;
    return fstat(handle, &device) == 0 && stat("/dev/null", &null_device) == 0 &&
           S_ISCHR(device.st_mode) && device.st_rdev == null_device.st_rdev;
}

// What the interpreter saw as its standard output.
bool child_output_on_null = false;

void interpreter_notes_output(const char *command_line) {
    child_output_on_null = is_null_device(1);
    interpreter_deletes(command_line);
}

// The command line for dir + name, or "" where none is built.
std::string command_for(const char *dir, const char *name) {
    char path[dos_max_path];
    char command[delete_command_room];
    return delete_command(dir, name, path, command) == 1 ? std::string(command) : "";
}

// Lists dir, offers name as the walk does, and deletes it: delete_file_via_shell's answer,
// or -1 where the listing does not report the name.
int offered_delete(const std::string &dir, const char *name) {
    const std::string pattern = dir + "*.*";
    FindRecord record;
    int found = dos_find_first(pattern.c_str(), attr_hidden | attr_system, &record);
    while (found == 0 && std::string(record.name) != name) {
        found = dos_find_next(&record);
    }
    if (found != 0) {
        return -1;
    }
    DosOffer offer;
    dos_find_offer(&record, &offer);
    const int result = delete_file_via_shell(dir.c_str(), name, record, offer);
    dos_offer_release(&offer);
    while (dos_find_next(&record) == 0) {
    }
    return result;
}

class DeleteFile : public SearchTest {};

TEST_F(DeleteFile, RunsDelOnTheDirectoryAndName) {
    EXPECT_EQ(command_for("C:\\DOS\\", "OLD.BAK"), "DEL C:\\DOS\\OLD.BAK");
    make_host_file(host_dir + "/OLD.BAK");
    EXPECT_EQ(offered_delete(dos_dir, "OLD.BAK"), 1);
    EXPECT_EQ(test_platform_commands(), Commands{"DEL " + dos_dir + "OLD.BAK"});
}

TEST_F(DeleteFile, ABareDriveNamesItsRoot) {
    make_host_file(drive_a_root() + "/X.TXT");
    EXPECT_EQ(offered_delete("A:", "X.TXT"), 1);
    EXPECT_EQ(test_platform_commands(), Commands{"DEL A:\\X.TXT"});
    EXPECT_FALSE(host_exists(drive_a_root() + "/X.TXT"));
}

TEST_F(DeleteFile, AnswersOneOnlyWhenTheFileIsGone) {
    make_host_file(host_dir + "/OLD.BAK");
    EXPECT_EQ(offered_delete(dos_dir, "OLD.BAK"), 1);
    EXPECT_FALSE(host_exists(host_dir + "/OLD.BAK"));
}

// Our interpreter ends with 0 only once its unlink of the file offered succeeded: any
// other status is no deletion, though the name is gone (the file renamed away meanwhile).
void interpreter_renames_it_away(const char *command_line) {
    const std::string file = host_path_of(path_of_command(command_line));
    ASSERT_EQ(std::rename(file.c_str(), (file + ".AWAY").c_str()), 0);
}

TEST_F(DeleteFile, AnswersZeroWhenTheInterpreterEndsWithAnError) {
    test_platform_on_child(interpreter_renames_it_away);
    test_platform_set_child_exit(2);
    make_host_file(host_dir + "/GONE.BAK");
    EXPECT_EQ(offered_delete(dos_dir, "GONE.BAK"), 0);
    EXPECT_TRUE(host_exists(host_dir + "/GONE.BAK.AWAY"));
}

// With 0, the file must also have lost its link: renamed away, it kept it.
TEST_F(DeleteFile, AnswersZeroWhenTheFileKeptItsLink) {
    test_platform_on_child(interpreter_renames_it_away);
    make_host_file(host_dir + "/KEPT.BAK");
    EXPECT_EQ(offered_delete(dos_dir, "KEPT.BAK"), 0);
    EXPECT_TRUE(host_exists(host_dir + "/KEPT.BAK.AWAY"));
}

// A file put in the offered file's place before the DEL is never handed to any interpreter.
TEST_F(DeleteFile, RunsNothingWhenTheNameNoLongerBearsTheFileOffered) {
    make_host_file(host_dir + "/SWAP.BAK");
    FindRecord record;
    int found = dos_find_first((dos_dir + "*.*").c_str(), 0, &record);
    ASSERT_EQ(found, 0);
    DosOffer offer;
    ASSERT_EQ(dos_find_offer(&record, &offer), 0);
    make_host_file(host_dir + "/OTHER");
    ASSERT_EQ(std::rename((host_dir + "/OTHER").c_str(), (host_dir + "/SWAP.BAK").c_str()), 0);
    EXPECT_EQ(delete_file_via_shell(dos_dir.c_str(), "SWAP.BAK", record, offer), 0);
    dos_offer_release(&offer);
    EXPECT_TRUE(test_platform_commands().empty());
    EXPECT_TRUE(host_exists(host_dir + "/SWAP.BAK"));
    while (dos_find_next(&record) == 0) {
    }
}

TEST_F(DeleteFile, AnswersZeroWhenTheInterpreterLeavesTheFile) {
    test_platform_on_child(interpreter_refuses);
    make_host_file(host_dir + "/KEEP.ME");
    EXPECT_EQ(offered_delete(dos_dir, "KEEP.ME"), 0);
    EXPECT_EQ(test_platform_commands().size(), 1u);
    EXPECT_TRUE(host_exists(host_dir + "/KEEP.ME"));
}

TEST_F(DeleteFile, AnswersZeroWhenTheInterpreterCannotStart) {
    test_platform_set_child_mode(child_fail_start);
    make_host_file(host_dir + "/KEEP.ME");
    EXPECT_EQ(offered_delete(dos_dir, "KEEP.ME"), 0);
    EXPECT_TRUE(host_exists(host_dir + "/KEEP.ME"));
}

// Two host entries bearing one DOS name: neither is gone, whatever the interpreter did.
TEST_F(DeleteFile, AnswersZeroForANameTwoEntriesBear) {
    test_platform_on_child(interpreter_refuses);
    make_host_file(host_dir + "/old.bak");
    make_host_file(host_dir + "/OLD.BAK");
    EXPECT_EQ(offered_delete(dos_dir, "OLD.BAK"), 0);
    EXPECT_TRUE(host_exists(host_dir + "/old.bak"));
    EXPECT_TRUE(host_exists(host_dir + "/OLD.BAK"));
}

TEST_F(DeleteFile, AnswersZeroWhenTheFileCannotBeLookedFor) {
    test_platform_on_child(interpreter_moves_the_directory);
    make_host_file(host_dir + "/KEEP.ME");
    EXPECT_EQ(offered_delete(dos_dir, "KEEP.ME"), 0);
    EXPECT_TRUE(host_exists(host_dir + ".OLD/KEEP.ME"));
}

struct QuoteCase {
    const char *dir, *name, *command;
};

// The interpreter separates parameters at blank, tab, ',', ';' and '=', refuses '<', '>',
// '|' and '&' outside double quotes; the others are quoted because quoting is harmless.
const QuoteCase quote_cases[] = {
    {"A:\\Q\\", "PLAIN.TXT", "DEL A:\\Q\\PLAIN.TXT"},
    {"A:\\Q\\", "A-B~1.$$$", "DEL A:\\Q\\A-B~1.$$$"},
    {"A:\\Q\\", "{X}@#'`.TXT", "DEL A:\\Q\\{X}@#'`.TXT"},
    {"A:\\Q\\", "A&B.TXT", "DEL \"A:\\Q\\A&B.TXT\""},
    {"A:\\Q\\", "A^B.TXT", "DEL \"A:\\Q\\A^B.TXT\""},
    {"A:\\Q\\", "100%.TXT", "DEL \"A:\\Q\\100%.TXT\""},
    {"A:\\Q\\", "(X).TXT", "DEL \"A:\\Q\\(X).TXT\""},
    {"A:\\Q\\", "HI!.TXT", "DEL \"A:\\Q\\HI!.TXT\""},
    {"A:\\MY DIR\\", "X.TXT", "DEL \"A:\\MY DIR\\X.TXT\""},
    {"A:\\A,B\\", "X", "DEL \"A:\\A,B\\X\""},
    {"A:\\A;B\\", "X", "DEL \"A:\\A;B\\X\""},
    {"A:\\A=B\\", "X", "DEL \"A:\\A=B\\X\""},
    {"A:\\A\tB\\", "X", "DEL \"A:\\A\tB\\X\""},
    {"A:\\<\\", "X", "DEL \"A:\\<\\X\""},
    {"A:\\>\\", "X", "DEL \"A:\\>\\X\""},
    {"A:\\|\\", "X", "DEL \"A:\\|\\X\""},
    {"A:\\Q\\", "\xC3\xA9.TXT", "DEL \"A:\\Q\\\xC3\xA9.TXT\""},
    {"A:/Q/", "X", "DEL A:\\Q\\X"},
};

class DeleteFileQuoting : public DeleteFile, public testing::WithParamInterface<QuoteCase> {};

TEST_P(DeleteFileQuoting, KeepsThePathOneParameter) {
    const QuoteCase &c = GetParam();
    EXPECT_EQ(command_for(c.dir, c.name), c.command);
}

INSTANTIATE_TEST_SUITE_P(Table, DeleteFileQuoting, testing::ValuesIn(quote_cases),
                         NamedBy<&QuoteCase::name>());

TEST_F(DeleteFile, RefusesAPathWithADoubleQuote) {
    EXPECT_EQ(command_for("A:\\A\"B\\", "X"), "");
}

// 79 characters is the longest DOS path; one more is refused rather than cut.
TEST_F(DeleteFile, RefusesAPathOverSeventyNineCharacters) {
    const std::string dir = "A:\\" + std::string(63, 'D') + "\\"; // 67 characters
    EXPECT_EQ(command_for(dir.c_str(), "ABCDEFGH.TXT"), "DEL " + dir + "ABCDEFGH.TXT");
    const std::string longer = "A:\\" + std::string(64, 'D') + "\\";
    EXPECT_EQ(command_for(longer.c_str(), "ABCDEFGH.TXT"), "");
    const std::string unended = "A:\\" + std::string(64, 'D');
    EXPECT_EQ(command_for(unended.c_str(), "ABCDEFGH.TXT"), "");
}

TEST_F(DeleteFile, CommandRunsWithStandardOutputOnTheNullDevice) {
    test_platform_on_child(interpreter_notes_output);
    child_output_on_null = false;
    make_host_file(host_dir + "/X.TXT");
    const std::string out = capture_stdout([&] {
        con_printf("before");
        EXPECT_EQ(offered_delete(dos_dir, "X.TXT"), 1);
        EXPECT_FALSE(is_null_device(1));
        con_printf("after");
    });
    EXPECT_TRUE(child_output_on_null);
    EXPECT_EQ(out, "beforeafter");
}

// Everything printed before is written out before the device changes under the stream.
TEST_F(DeleteFile, WritesOutPendingOutputBeforeRedirecting) {
    make_host_file(host_dir + "/X.TXT");
    const std::string out = capture_stdout([&] {
        con_printf("\nA:\\X (Y/N/Q)? ");
        EXPECT_EQ(offered_delete(dos_dir, "X.TXT"), 1);
    });
    EXPECT_EQ(out, "\nA:\\X (Y/N/Q)? ");
}

TEST_F(DeleteFile, RunsUnredirectedWhenTheHandleCannotBeDuplicated) {
    test_platform_fail_dup_after(0);
    test_platform_on_child(interpreter_notes_output);
    child_output_on_null = true;
    make_host_file(host_dir + "/X.TXT");
    int result = -1;
    const std::string out = capture_stdout([&] {
        con_printf("before");
        result = offered_delete(dos_dir, "X.TXT");
        con_printf("after");
    });
    EXPECT_FALSE(child_output_on_null);
    EXPECT_EQ(test_platform_commands().size(), 1u);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "beforeafter");
}

// The null device cannot be opened when every handle is in use; the stand-in interpreter
// gives them back, so the file can be looked for afterwards.
std::vector<int> handles_taken;

void interpreter_frees_handles(const char *command_line) {
    child_output_on_null = is_null_device(1);
    for (int handle : handles_taken) {
        close(handle);
    }
    handles_taken.clear();
    interpreter_deletes(command_line);
}

TEST_F(DeleteFile, RunsUnredirectedWhenTheNullDeviceCannotBeOpened) {
    test_platform_on_child(interpreter_frees_handles);
    child_output_on_null = true;
    make_host_file(host_dir + "/X.TXT");
    int result = -1;
    const std::string out = capture_stdout([&] {
        con_printf("before");
        test_platform_before_child([] {
            for (int handle; (handle = dup(2)) >= 0;) {
                handles_taken.push_back(handle);
            }
        });
        result = offered_delete(dos_dir, "X.TXT");
        con_printf("after");
    });
    for (int handle : handles_taken) {
        close(handle);
    }
    handles_taken.clear();
    EXPECT_FALSE(child_output_on_null);
    EXPECT_EQ(test_platform_commands().size(), 1u);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "beforeafter");
}

// A Ctrl-Break during the command is handled at the next service call, once standard
// output is back, so its message is seen. Run in a child process, since the handler ends the
// program.
void interpreter_is_interrupted(const char *) {
    raise(SIGINT);
}

TEST_F(DeleteFile, CtrlBreakDuringTheCommandIsToldOnStandardOutput) {
    test_platform_on_child(interpreter_is_interrupted);
    make_host_file(host_dir + "/X.TXT");
    int status = -1;
    const std::string out = capture_stdout([&] {
        const pid_t pid = fork();
        if (pid == 0) {
            dos_set_interrupt_handler(handle_ctrl_break);
            offered_delete(dos_dir, "X.TXT");
            con_printf("returned");
            con_flush();
            _exit(9);
        }
        waitpid(pid, &status, 0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "\n\n Control-Break pressed.   Program aborting ..\n");
}

} // namespace
