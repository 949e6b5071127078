/*
 * Prints the closing report from one reading of the clock and the counts in run_totals. The
 * reading is checked before anything is printed, so without a clock neither time nor totals
 * appear.
 */
#include "run/run_report.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/dos.h"
#include "run/run_state.h"

namespace {

constexpr std::int32_t clock_not_available = -1;

// The clock counts upwards from the start; its 32 bits are read as unsigned.
void print_elapsed_time(std::int32_t milliseconds) {
    // Divided as unsigned, so a reading past the signed range still counts upwards. Part seconds
    // are dropped: 125900 gives 125 seconds, printed as 2 Min 5 Sec.
    const std::uint32_t seconds = static_cast<std::uint32_t>(milliseconds) / 1000u;
    con_printf("\n\nElapsed Time                        %d Min  %d Sec",
               static_cast<int>(seconds / 60u), static_cast<int>(seconds % 60u));
}

void print_totals() {
    con_printf("\nNumber of file(s) DELETED           %lu   ",
               static_cast<unsigned long>(run_totals.files_deleted));
    con_printf("\nNumber of file(s) bypassed          %lu   ",
               static_cast<unsigned long>(run_totals.files_bypassed));
    con_printf("\nNumber of subdirectories searched   %lu   ",
               static_cast<unsigned long>(run_totals.subdirs_searched));
}

} // namespace

void print_run_report() {
    const std::int32_t milliseconds = dos_clock_ms();
    // Compared while still signed, before the value is read as unsigned.
    if (milliseconds == clock_not_available) {
        con_printf("Processor time not available ! \n");
        dos_abort();
    }
    print_elapsed_time(milliseconds);
    print_totals();
}
