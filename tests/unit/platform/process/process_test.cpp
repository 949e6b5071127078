// The platform's process services: error texts, upper-casing, handles, the NUL stream,
// the interrupt, the ends of the program, the clock and running a command.
#include "platform/console.h"
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Upcase, ChangesOnlyLowerCaseAsciiLetters) {
    // The characters ` and { stand directly before a and after z, so they catch a range that is
    // one too wide at either end. The two bytes above 0x7F must stay as they are.
    char text[] = "a:\\dos\\*.com[m-o]\xe4\xfc~z{`";
    dos_upcase(text);
    EXPECT_STREQ(text, "A:\\DOS\\*.COM[M-O]\xe4\xfc~Z{`");
}

TEST(ErrorReport, WritesPrefixAndTextOnStandardError) {
    testing::internal::CaptureStderr();
    // The text is chosen by dos_errno, set by hand here; the argument supplies just the part
    // before the colon.
    dos_errno = dos_invalid_argument;
    dos_report_error("get command line option");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "get command line option: Invalid argument\n");
}

TEST(Handles, DuplicateIsCloseOnExecAndForceRoundTrips) {
    // The copy has to stay clear of the standard handles 0 to 2, and being close-on-exec it is not
    // passed on to a command the program runs.
    int saved = dos_dup(1);
    ASSERT_GE(saved, 3);
    EXPECT_NE(fcntl(saved, F_GETFD) & FD_CLOEXEC, 0);

    DosStream *null_stream = dos_open_stream("NUL", "w");
    ASSERT_NE(null_stream, nullptr);
    // Handle 1 becomes a duplicate of its own, so closing the null stream below leaves it open.
    ASSERT_EQ(dos_force_dup(dos_stream_handle(null_stream), 1), 0);
    EXPECT_EQ(fcntl(1, F_GETFD) & FD_CLOEXEC, 0) << "standard output must reach a child";
    EXPECT_EQ(dos_close_stream(null_stream), 0);
    // Output has to be put back from the saved copy before that copy is closed. The second close
    // then finds no such handle and sets dos_errno.
    ASSERT_EQ(dos_force_dup(saved, 1), 0);
    EXPECT_EQ(dos_close(saved), 0);
    EXPECT_EQ(dos_close(saved), -1);
    EXPECT_EQ(dos_errno, dos_invalid_handle);
}

TEST(Streams, NulIsTheNullDeviceInAnyDirectoryOtherNamesAreRefused) {
    // The last part of the path decides, without its extension: C:\TEMP\NUL opens, while in
    // C:\NUL\X the name is X and the stream is refused.
    struct Case {
        const char *path;
        bool opens;
    } cases[] = {{"NUL", true},   {"nul", true},   {"C:\\TEMP\\NUL", true}, {"NUL.TXT", true},
                 {"A:NUL", true}, {"NULL", false}, {"FILE.TXT", false},     {"C:\\NUL\\X", false}};
    for (const Case &c : cases) {
        DosStream *stream = dos_open_stream(c.path, "w");
        EXPECT_EQ(stream != nullptr, c.opens) << c.path;
        if (stream != nullptr) {
            EXPECT_EQ(write(dos_stream_handle(stream), "x", 1), 1);
            EXPECT_EQ(dos_close_stream(stream), 0);
        }
    }
}

int handler_calls = 0;
// The handler is told dos_sigint, the platform's own number for the interrupt. It is a plain
// function, so it counts in a variable outside itself.
void count_interrupt(int signal_number) {
    EXPECT_EQ(signal_number, dos_sigint);
    ++handler_calls;
}

TEST(Interrupt, RunsTheHandlerAtTheNextServiceCallOnlyOnce) {
    handler_calls = 0;
    dos_set_interrupt_handler(count_interrupt);
    // The signal merely leaves a press pending; dos_deliver_interrupt runs the handler and uses
    // the press up, so a second delivery finds nothing to do.
    raise(SIGINT);
    EXPECT_EQ(handler_calls, 0) << "never inside the signal itself";
    dos_deliver_interrupt();
    EXPECT_EQ(handler_calls, 1);
    dos_deliver_interrupt();
    EXPECT_EQ(handler_calls, 1);
    // One run has used the handler up and the default is back in force. Without this call the next
    // press would end the test program.
    dos_ignore_interrupt();
    raise(SIGINT);
    dos_deliver_interrupt();
    EXPECT_EQ(handler_calls, 1) << "an ignored press does nothing";
}

TEST(InterruptDeathTest, HandlerRevertsToTheDefaultWhichEndsWithStatusOne) {
    // The statement runs in a child process, since it is meant to end. The first press uses up the
    // handler; 42 would be the status if the second press did not end the process.
    EXPECT_EXIT(
        {
            dos_set_interrupt_handler(count_interrupt);
            raise(SIGINT);
            dos_deliver_interrupt();
            raise(SIGINT); // the disposition is the default again
            std::_Exit(42);
        },
        testing::ExitedWithCode(1), "");
}

void print_first() {
    con_printf("first handler\n");
}
void print_second() {
    con_printf("second handler\n");
}

TEST(ExitDeathTest, RunsHandlersLatestFirstAndWritesOutBufferedOutput) {
    std::string path = testing::TempDir() + "exit_out.txt";
    // The child sends its standard output to a file because EXPECT_EXIT compares only what is
    // written to standard error. The parent reads the file afterwards.
    EXPECT_EXIT(
        {
            int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dos_atexit(print_first);
            dos_atexit(print_second);
            con_printf("before exit\n");
            dos_exit(7);
        },
        testing::ExitedWithCode(7), "");
    char buffer[128] = {};
    int in = open(path.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    // One byte fewer than the buffer is read, so the zero at its end always closes the text.
    ssize_t got = read(in, buffer, sizeof buffer - 1);
    close(in);
    ASSERT_GT(got, 0);
    // The line printed before dos_exit comes first although nothing flushed it explicitly, and the
    // handlers' own output, written during the exit, is there too.
    EXPECT_STREQ(buffer, "before exit\nsecond handler\nfirst handler\n");
}

TEST(ExitDeathTest, AtMostThirtyTwoHandlers) {
    // The status tells the failures apart: 1 if one of the first 32 is turned away, 2 if the 33rd
    // is accepted. Leaving through _Exit keeps the registered handlers from running.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 32; ++i) {
                if (dos_atexit(print_first) != 0) {
                    std::_Exit(1);
                }
            }
            std::_Exit(dos_atexit(print_first) == -1 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(AbortDeathTest, WritesTheLineWithCrLfAndSkipsHandlers) {
    // The pattern is anchored at both ends, so standard error has to hold this one line and
    // nothing else.
    EXPECT_EXIT(
        {
            dos_atexit(print_first);
            dos_abort();
        },
        testing::ExitedWithCode(3), "^Abnormal program termination\r\n$");
}

TEST(Clock, CountsMillisecondsFromTheStartForward) {
    std::int32_t first = dos_clock_ms();
    ASSERT_GE(first, 0);
    usleep(30 * 1000);
    std::int32_t second = dos_clock_ms();
    // The lower bound is one below the 30 slept, as leeway for whole milliseconds. The upper one
    // allows for a busy machine, yet a clock counting microseconds would give at least 30000 and
    // fail.
    EXPECT_GE(second - first, 29);
    EXPECT_LT(second - first, 2000);
}

TEST(ProgramSeal, AnUnsealedExecutableIsRefused) {
    EXPECT_EQ(dos_check_program_seal(), -1);
}

class RunCommand : public testing::Test {
  protected:
    void SetUp() override {
        const char *old = std::getenv("COMSPEC");
        // Both an unset and an empty COMSPEC leave saved empty, so this flag is what tells
        // TearDown whether to set the variable or remove it. The value is copied because the tests
        // overwrite the variable.
        had_comspec = old != nullptr;
        saved = had_comspec ? old : "";
    }
    void TearDown() override {
        if (had_comspec) {
            setenv("COMSPEC", saved.c_str(), 1);
        } else {
            unsetenv("COMSPEC");
        }
    }
    bool had_comspec = false;
    std::string saved;
};

TEST_F(RunCommand, AnswersZeroOnceTheInterpreterRanWhateverItsExitCode) {
    // The two interpreters exit with 1 and 0, and the answer is 0 for both, so a caller cannot
    // learn from it whether the command itself succeeded.
    setenv("COMSPEC", "/bin/false", 1);
    EXPECT_EQ(dos_run_command("DEL X"), 0);
    setenv("COMSPEC", "/bin/true", 1);
    EXPECT_EQ(dos_run_command("DEL X"), 0);
}

TEST_F(RunCommand, RefusesAnEmptyComspecAMissingInterpreterAndALongCommand) {
    setenv("COMSPEC", "", 1);
    EXPECT_EQ(dos_run_command("DEL X"), -1);
    setenv("COMSPEC", "/nonexistent/interpreter", 1);
    EXPECT_EQ(dos_run_command("DEL X"), -1);
    EXPECT_EQ(dos_run_command_quietly("DEL X"), -1);
    const std::string not_executable = testing::TempDir() + "not-executable";
    // The file exists but its mode 0600 grants no execution, so finding the interpreter is not
    // enough; being unable to start it has to be reported as well.
    close(open(not_executable.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    setenv("COMSPEC", not_executable.c_str(), 1);
    EXPECT_EQ(dos_run_command("DEL X"), -1);
    setenv("COMSPEC", "/bin/true", 1);
    // The interpreter is a good one here, so the length alone decides: 123 characters pass and 124
    // are refused.
    EXPECT_EQ(dos_run_command(std::string(123, 'A').c_str()), 0);
    EXPECT_EQ(dos_run_command(std::string(124, 'A').c_str()), -1);
}

// An interpreter that says its arguments, or what its standard output is, in a file.
std::string interpreter_script(const std::string &name, const std::string &line) {
    std::string script = testing::TempDir() + name;
    int fd = open(script.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0700);
    std::string body = "#!/bin/sh\n" + line + "\n";
    EXPECT_EQ(write(fd, body.data(), body.size()), static_cast<ssize_t>(body.size()));
    // The script must be closed before it is run, since Linux refuses to execute a file that is
    // open for writing.
    close(fd);
    return script;
}

std::string file_text(const std::string &path) {
    // Takes at most 255 bytes and leaves the rest zero, so the text is terminated; a file that
    // cannot be opened gives an empty string.
    char buffer[256] = {};
    int in = open(path.c_str(), O_RDONLY);
    if (in >= 0) {
        EXPECT_GE(read(in, buffer, sizeof buffer - 1), 0);
        close(in);
    }
    return buffer;
}

TEST_F(RunCommand, PassesTheCommandAsOneWordAfterSlashC) {
    std::string out = testing::TempDir() + "argv.txt";
    // The script writes the number of its arguments and then each argument followed by a bar. The
    // 2 shows that the spaces, quotes and semicolon did not split the command.
    setenv(
        "COMSPEC",
        interpreter_script("record-argv.sh", "printf '%s|' \"$#\" \"$@\" > '" + out + "'").c_str(),
        1);
    ASSERT_EQ(dos_run_command("DEL \"A:\\X Y;Z.BAK\""), 0);
    EXPECT_EQ(file_text(out), "2|/C|DEL \"A:\\X Y;Z.BAK\"|");
}

// Quietly, the child alone has the null device on its standard output: what it prints is
// lost, and the program's own standard output never leaves its destination.
TEST_F(RunCommand, QuietlyPutsTheNullDeviceOnTheChildsOutputOnly) {
    std::string out = testing::TempDir() + "child-stdout.txt";
    // The script copies its output to descriptor 3 first, because the redirection of readlink
    // replaces descriptor 1. Reading the link of 3 thus names what the child was really given.
    setenv("COMSPEC",
           interpreter_script("say-stdout.sh", "exec 3>&1; readlink /proc/self/fd/3 > '" + out +
                                                   "'; echo CHILD SAYS")
               .c_str(),
           1);
    struct stat before {};
    ASSERT_EQ(fstat(1, &before), 0);
    testing::internal::CaptureStdout();
    con_printf("before ");
    ASSERT_EQ(dos_run_command_quietly("DEL X"), 0);
    // Read before the second run, which overwrites the same file.
    const std::string quiet_child_output = file_text(out);
    con_printf("between ");
    ASSERT_EQ(dos_run_command("DEL X"), 0);
    con_flush();
    // The program's own buffered words stand before the child's line, so they must be written out
    // before the child starts. The quiet run's CHILD SAYS is absent.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "before between CHILD SAYS\n");
    EXPECT_EQ(quiet_child_output, "/dev/null\n");
    struct stat after {};
    ASSERT_EQ(fstat(1, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_dev, before.st_dev);
}

} // namespace
