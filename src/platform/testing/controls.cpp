// The state behind the test build's controls.
#include "platform/console/key_ahead.h"
#include "platform/drives/drives.h"
#include "platform/resolve/dirent_trust.h"
#include "platform/resolve/mount_table.h"
#include "platform/resolve/name_memo.h"
#include "platform/resolve/resolve.h"
#include "platform/resolve/short_names.h"
#include "test_platform.h"
#include "test_state.h"

// The doubles read this object afresh at each call, so a control set between two calls governs the
// second.
TestPlatformState test_state;

void test_platform_reset() {
    // Minus one is the countdown that never runs out; 0 would make the very next allocation fail.
    test_state.alloc_successes_left = -1;
    test_state.fixed_clock = false;
    test_state.clock_ms = 0;
    test_state.child_mode = child_run_real;
    test_state.child_action = nullptr;
    test_state.child_exit = 0;
    test_state.before_child = nullptr;
    test_state.commands.clear();
    test_state.handovers.clear();
    test_state.dup_successes_left = -1;
    test_state.handed_watch_fd = 3;
    test_state.sentry_kill_step = 0;
}

void test_platform_kill_at_sentry_step(int step) {
    test_state.sentry_kill_step = step;
}

void test_platform_set_handed_watch_fd(int fd) {
    test_state.handed_watch_fd = fd;
}

void test_platform_before_child(void (*action)()) {
    test_state.before_child = action;
}

// Only a recorded child ends with this code; after one run for real, platform_child_exit asks the
// host instead.
void test_platform_set_child_exit(int code) {
    test_state.child_exit = code;
}

void test_platform_set_child_mode(TestChildMode mode) {
    test_state.child_mode = mode;
}

void test_platform_on_child(void (*action)(const char *command_line)) {
    test_state.child_action = action;
}

// The reference is to the live list: later children add to it and a reset empties it, so a test
// that compares across either must copy it first.
const std::vector<std::string> &test_platform_commands() {
    return test_state.commands;
}

const std::vector<std::string> &test_platform_handovers() {
    return test_state.handovers;
}

// Names are dropped along with the drives, so nothing resolved under the old drives outlives them.
void test_platform_forget_drives() {
    test_platform_forget_names();
    drives_forget();
}

void test_platform_forget_names() {
    resolve_forget();
    memo_forget();
    mount_table_forget();
    dirent_trust_forget();
    short_names_forget();
}

void test_platform_forget_keys() {
    keyboard_forget();
}

// With 2, two dos_dup calls succeed and the third fails with dos_too_many_open, as does each later
// one until the count is set again or reset. The dos_dup in act_as_child draws on the same count.
void test_platform_fail_dup_after(long successes) {
    test_state.dup_successes_left = successes;
}
