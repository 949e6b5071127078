// The one instance of each piece of run state; main sets them before any mask is searched.
#include "app/run_state.h"

RunOptions run_options = {true, false};
RunTotals run_totals = {0, 0, 0};
