// The walk with prompting, each run in a child process with the keys on standard input:
// the answers, a refused deletion, and the end of input taken as Q.
#include "search/walker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "run/run_state.h"
#include "search_drive.h"
#include "stdout_capture.h"

namespace {

constexpr int walk_returned = 9;

struct ForkedWalk {
    int status; // the exit status, or -1 when the child did not exit
    std::string out;
};

// Runs the walk of mask with keys on standard input and no controlling terminal; a walk
// that returns prints the totals as "|deleted bypassed searched".
ForkedWalk walk_with_keys(const std::string &mask, const std::string &keys) {
    int keyboard[2];
    EXPECT_EQ(pipe(keyboard), 0);
    EXPECT_EQ(write(keyboard[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(keyboard[1]);
    int status = 0;
    con_flush();
    ForkedWalk walk;
    walk.out = capture_stdout([&] {
        const pid_t pid = fork();
        if (pid == 0) {
            setsid();
            dup2(keyboard[0], 0);
            search_and_delete(mask.c_str());
            con_printf("|%u %u %u", run_totals.files_deleted, run_totals.files_bypassed,
                       run_totals.subdirs_searched);
            con_flush();
            _exit(walk_returned);
        }
        waitpid(pid, &status, 0);
    });
    close(keyboard[0]);
    walk.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return walk;
}

std::string report(const char *deleted, const char *bypassed, const char *searched) {
    return std::string("\n\nElapsed Time                        0 Min  0 Sec") +
           "\nNumber of file(s) DELETED           " + deleted + "   " +
           "\nNumber of file(s) bypassed          " + bypassed + "   " +
           "\nNumber of subdirectories searched   " + searched + "   ";
}

class WalkerPrompt : public SearchTest {
  protected:
    void SetUp() override {
        SearchTest::SetUp();
        run_options.prompt_each_file = true;
        test_platform_set_clock(0);
        make_host_file(host_dir + "/F.TXT");
        make_host_file(host_dir + "/G.TXT");
    }
    std::string prompt(const char *name) const { return "\n" + dos_dir + name + " (Y/N/Q)? "; }
};

struct AnswerCase {
    const char *name;
    std::string keys;
    bool f_deleted, g_deleted;
    const char *totals;
};

// Keys that are no answer leave the question open; the walk then takes the next key.
const AnswerCase answer_cases[] = {
    {"Y_and_y_delete", "Yy", true, true, "|2 0 0"},
    {"N_and_n_keep", "Nn", false, false, "|0 2 0"},
    {"no_answers_are_skipped",
     "x \r\x1b"
     "0yn",
     true, false, "|1 1 0"},
    {"extended_key_bytes_skipped", std::string("\0Hy\0Pn", 6), true, false, "|1 1 0"},
};

class WalkerAnswers : public WalkerPrompt, public testing::WithParamInterface<AnswerCase> {};

TEST_P(WalkerAnswers, ActsOnEachAnswer) {
    const AnswerCase &c = GetParam();
    const ForkedWalk walk = walk_with_keys(dos_dir + "*.TXT", c.keys);
    EXPECT_EQ(walk.status, walk_returned);
    EXPECT_EQ(walk.out, prompt("F.TXT") + prompt("G.TXT") + c.totals);
    EXPECT_EQ(host_exists(host_dir + "/F.TXT"), !c.f_deleted);
    EXPECT_EQ(host_exists(host_dir + "/G.TXT"), !c.g_deleted);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkerAnswers, testing::ValuesIn(answer_cases),
                         [](const testing::TestParamInfo<AnswerCase> &row) {
                             return std::string(row.param.name);
                         });

// A key typed after the Q is never read: the question is not asked again.
TEST_F(WalkerPrompt, QEndsTheProgramWithTheReportAndTheFileCountedNowhere) {
    for (const char *keys : {"nQ", "nq", "nxq", "nQy", "nqy"}) {
        const ForkedWalk walk = walk_with_keys(dos_dir + "*.TXT", keys);
        EXPECT_EQ(walk.status, 0) << keys;
        EXPECT_EQ(walk.out, prompt("F.TXT") + prompt("G.TXT") + report("0", "1", "0")) << keys;
        EXPECT_TRUE(host_exists(host_dir + "/G.TXT"));
    }
}

// Mend: no key can come once input has ended, so the question is taken as answered Q.
TEST_F(WalkerPrompt, TheEndOfInputIsTakenAsQ) {
    for (const char *keys : {"", "x", "y"}) {
        const ForkedWalk walk = walk_with_keys(dos_dir + "*.TXT", keys);
        EXPECT_EQ(walk.status, 0) << keys;
        const std::string asked =
            keys[0] == 'y' ? prompt("F.TXT") + prompt("G.TXT") : prompt("F.TXT");
        const char *deleted = keys[0] == 'y' ? "1" : "0";
        EXPECT_EQ(walk.out, asked + report(deleted, "0", "0")) << keys;
        EXPECT_TRUE(host_exists(host_dir + "/G.TXT"));
    }
}

// Mend: an answer Y that the interpreter does not carry out is told and passed over.
TEST_F(WalkerPrompt, AYesTheInterpreterRefusesIsToldAndCountedAsPassed) {
    test_platform_on_child(interpreter_refuses);
    const ForkedWalk walk = walk_with_keys(dos_dir + "*.TXT", "yn");
    EXPECT_EQ(walk.status, walk_returned);
    EXPECT_EQ(walk.out, prompt("F.TXT") + "\nUnable to delete " + dos_dir + "F.TXT" +
                            prompt("G.TXT") + "|0 2 0");
    EXPECT_TRUE(host_exists(host_dir + "/F.TXT"));
}

// Mend: a prompt that shows only an alias does not say which file it is; the host path
// below the drive's root follows it. A name whose DOS name is itself is asked as ever.
TEST_F(WalkerPrompt, AnAliasedPathIsAskedWithItsHostPath) {
    make_host_file(host_dir + "/My Report.bak");
    make_host_file(host_dir + "/.git/config");
    make_host_file(host_dir + "/.git/HEAD.BAK");
    const std::string name = dos_dir.substr(3, dos_dir.size() - 4);
    const ForkedWalk walk = walk_with_keys(dos_dir + "*", "nnnnn");
    EXPECT_EQ(walk.status, walk_returned);
    EXPECT_EQ(walk.out, prompt("F.TXT") + prompt("G.TXT") + "\n" + dos_dir +
                            "MYR~YR5B.BAK (" + name + "/My Report.bak) (Y/N/Q)? " + "\n" +
                            dos_dir + "GIT~Q96N\\CONFIG (" + name + "/.git/config) (Y/N/Q)? " +
                            "\n" + dos_dir + "GIT~Q96N\\HEAD.BAK (" + name +
                            "/.git/HEAD.BAK) (Y/N/Q)? |0 5 1");
}

} // namespace
