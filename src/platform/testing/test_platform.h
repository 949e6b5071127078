// Controls of the platform's test build, which tests link instead of the real platform to
// cause the faults that cannot be caused from outside. Nothing here exists in the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Puts every control back to "behave like the real platform", and forgets what was run.
void test_platform_reset();

// Heap: the next `successes` allocations succeed, every one after fails; -1 never fails.
void test_platform_fail_alloc_after(long successes);

// Clock: a fixed reading in milliseconds (-1 for "not available"); the real clock after a
// reset.
void test_platform_set_clock(std::int32_t milliseconds);

// The start of a child interpreter: run it for real, record it only, or fail the start.
enum TestChildMode { child_run_real, child_record_only, child_fail_start };
void test_platform_set_child_mode(TestChildMode mode);
// Called with the command line (the text after "/C ") of every recorded start, so a test
// can act as the interpreter would.
void test_platform_on_child(void (*action)(const char *command_line));
// The exit code a recorded child ends with (0 after a reset).
void test_platform_set_child_exit(int code);
// Called as each child is started, before anything of the start (null after every reset).
void test_platform_before_child(void (*action)());
// The command lines of every child started (or refused) since the last reset.
const std::vector<std::string> &test_platform_commands();
// The entry handed to each of those children ("DOSDELETE=..."), "" where none was.
const std::vector<std::string> &test_platform_handovers();

// What the platform keeps for the whole process, forgotten as a fresh process starts
// without it. Drives: DOSDRIVES and the host's current directory are read again at the next
// service. Names: the name memo, the directory resolution kept and the entry find last
// reported. Keys: the bytes read ahead of the key reads, with the sequence begun and the
// scan code owed.
void test_platform_forget_drives();
void test_platform_forget_names();
void test_platform_forget_keys();

// The descriptor the interpreter's side takes for the watch handed over with a name
// vouched alone (the shipped build's is fixed); reset to that.
void test_platform_set_handed_watch_fd(int fd);

// Handle duplication: the next `successes` duplications succeed, every one after fails;
// -1 never fails.
void test_platform_fail_dup_after(long successes);

// The move into the Trash: the process ends by SIGKILL once that step (a SentryStep) is
// done, as a crash there would end it; 0 for none.
void test_platform_kill_at_sentry_step(int step);
