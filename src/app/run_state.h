// The state of one run that the driver owns and the walker and the exit handler read.
#pragma once

#include <cstdint>

struct RunOptions {
    bool prompt_each_file; // on at start; -P or -p turns it off
    bool beep_on_exit;     // off at start; -T or -t turns it on
};

struct RunTotals {
    std::uint32_t files_deleted;
    std::uint32_t files_bypassed;
    std::uint32_t subdirs_searched;
};

extern RunOptions run_options;
extern RunTotals run_totals;
