// The one instance of each piece of run state; main sets them before any mask is searched.
#include "run/run_state.h"

#include <csignal>

#include "platform/console.h"

RunOptions run_options = {true, false, false, false, false};
RunTotals run_totals = {0, 0, 0};

namespace {

// Read by the Ctrl-Break handler, which may interrupt the walk at any point.
volatile std::sig_atomic_t run_failed = 0;

} // namespace

void mark_run_failed() {
    run_failed = 1;
}

// Standard output that could not be written lost what the run told: that run failed too.
RunStatus run_exit_status() {
    return run_failed != 0 || con_write_failures() > 0 ? run_status_failed : run_status_clean;
}
