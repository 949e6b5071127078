// The run report: the elapsed time from the clock and the three totals, and the abnormal
// end when the clock is not available.
#include "run/run_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/dos.h"
#include "run/run_state.h"
#include "stdout_capture.h"
#include "test_platform.h"

namespace {

// The figures come in as text, so the expectation does no number formatting of its own. The report
// opens with two newlines and ends in three blanks with no newline after them; the comparison is
// exact, so a change in spacing fails too.
std::string expected_report(const char *minutes, const char *seconds, const char *deleted,
                            const char *bypassed, const char *searched) {
    return std::string("\n\nElapsed Time                        ") + minutes + " Min  " + seconds +
           " Sec" + "\nNumber of file(s) DELETED           " + deleted + "   " +
           "\nNumber of file(s) bypassed          " + bypassed + "   " +
           "\nNumber of subdirectories searched   " + searched + "   ";
}

class RunReport : public testing::Test {
  protected:
    void SetUp() override {
        test_platform_reset();
        // The totals are shared by the whole program, so counts left by an earlier test would show
        // up in this one's report.
        run_totals = {0, 0, 0};
    }
    void TearDown() override { test_platform_reset(); }
};

struct ElapsedCase {
    const char *name;
    std::int32_t milliseconds;
    const char *minutes;
    const char *seconds;
};

// Milliseconds are cut to whole seconds, not rounded, and minutes never turn into hours: 3725400
// gives 3725 seconds, which is 62 minutes and 5 seconds. INT32_MAX gives 2147483 seconds, or 35791
// minutes and 23 seconds.
const ElapsedCase elapsed_cases[] = {
    {"none", 0, "0", "0"},
    {"under_one_second", 999, "0", "0"},
    {"just_under_a_minute", 59999, "0", "59"},
    {"one_minute", 60000, "1", "0"},
    {"seventy_seconds", 70000, "1", "10"},
    {"over_an_hour_not_carried", 3725400, "62", "5"},
    {"largest_reading", INT32_MAX, "35791", "23"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ElapsedCase; failures then show the case's name.
void PrintTo(const ElapsedCase &c, std::ostream *out) {
    *out << c.name;
}

class RunReportElapsed : public RunReport, public testing::WithParamInterface<ElapsedCase> {};

TEST_P(RunReportElapsed, PrintsMinutesAndSeconds) {
    const ElapsedCase &c = GetParam();
    test_platform_set_clock(c.milliseconds);
    const std::string out = capture_stdout([] { print_run_report(); });
    EXPECT_EQ(out, expected_report(c.minutes, c.seconds, "0", "0", "0"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunReportElapsed, testing::ValuesIn(elapsed_cases),
                         [](const testing::TestParamInfo<ElapsedCase> &row) {
                             return std::string(row.param.name);
                         });

TEST_F(RunReport, PrintsCountsAboveSixteenBitsInFull) {
    test_platform_set_clock(1500);
    // Cut to sixteen bits, 65536 would print as 0; taken as signed, 4294967295 would print as -1.
    run_totals = {65536, 4294967295u, 123456789};
    const std::string out = capture_stdout([] { print_run_report(); });
    EXPECT_EQ(out, expected_report("0", "1", "65536", "4294967295", "123456789"));
}

TEST_F(RunReport, PrintsEachCounterInItsOwnLine) {
    test_platform_set_clock(0);
    // Three different values of different widths, so swapped counters cannot pass.
    run_totals = {1, 22, 333};
    const std::string out = capture_stdout([] { print_run_report(); });
    EXPECT_EQ(out, expected_report("0", "0", "1", "22", "333"));
}

// Leaves a trace in the output if exit handlers run; the abnormal end must not run them.
void note_exit_handler() {
    con_printf("exit handler ran\n");
}

// In the child of the death test: standard output goes to `path`, an exit handler is
// registered, and the report is asked for with no clock.
void report_without_clock(const char *path) {
    const int file = open(path, O_WRONLY | O_TRUNC);
    dup2(file, 1);
    dos_atexit(note_exit_handler);
    test_platform_set_clock(-1);
    print_run_report();
    con_printf("report returned\n");
    dos_exit(0);
}

// The message of the abnormal end as the death test sees it: on Windows GoogleTest reads
// the child's standard error back as text, which drops the CR.
#ifdef _WIN32
constexpr const char *abnormal_end_message = "^Abnormal program termination\n$";
#else
constexpr const char *abnormal_end_message = "^Abnormal program termination\r\n$";
#endif

TEST_F(RunReport, ClockNotAvailableEndsAbnormally) {
    const DeathTestFile output("kv_report_abort");
    ASSERT_GE(output.file, 0);
    EXPECT_EXIT(report_without_clock(output.path.c_str()), testing::ExitedWithCode(3),
                abnormal_end_message);
    EXPECT_EQ(read_whole_file(output.file), "Processor time not available ! \n");
}

} // namespace
