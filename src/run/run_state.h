// The state of one run that the driver owns and the walker and the exit handler read.
#pragma once

#include <cstdint>

struct RunOptions {
    bool prompt_each_file; // on at start; -P or -p turns it off
    bool beep_on_exit;     // off at start; -T or -t turns it on
    bool list_only;        // -L: each file a run would offer is named, none deleted
    bool name_deleted;     // -V: without prompts, each file is named once it is deleted
    bool pass_dot_dirs;    // -H: subdirectories whose host name begins with '.' are passed
};

struct RunTotals {
    std::uint32_t files_deleted;
    std::uint32_t files_bypassed;
    std::uint32_t subdirs_searched;
};

extern RunOptions run_options;
extern RunTotals run_totals;

// A run that told of a file it could not delete or of a mask it could not search ends
// with status 1 at every orderly end, so that a script can tell it from a clean run.
enum RunStatus { run_status_clean = 0, run_status_failed = 1 };

// Marks the run failed; whoever prints such a message calls it. Safe from a signal
// handler's point of view: the mark is a single atomic flag.
void mark_run_failed();

// The status the run ends with: the mark as it stands, failed too once a write to
// standard output has failed.
RunStatus run_exit_status();
