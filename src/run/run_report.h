// The report of time and counts printed at the end of a run.
#pragma once

// Prints the elapsed time and the run totals; when the clock is not available it prints
// its message and takes the abnormal end instead of returning.
void print_run_report();
