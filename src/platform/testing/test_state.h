// What the test build's doubles consult (internal to the test build).
#pragma once

#include "test_platform.h"

struct TestPlatformState {
    long alloc_successes_left = -1;
    bool fixed_clock = false;
    std::int32_t clock_ms = 0;
    TestChildMode child_mode = child_run_real;
    void (*child_action)(const char *command_line) = nullptr;
    int child_exit = 0;          // what a recorded child ends with
    bool child_ran_real = false; // the last child ran on the host
    void (*before_child)() = nullptr;
    std::vector<std::string> commands;
    std::vector<std::string> handovers;
    long dup_successes_left = -1;
    int handed_watch_fd = 3; // handover_watch_fd, where the shipped build looks
    int sentry_kill_step = 0; // a SentryStep, or 0 for none
};

extern TestPlatformState test_state;

bool test_take_success(long &successes_left);
