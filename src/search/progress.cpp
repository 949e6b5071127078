/*
 * Turns the walker's frequent calls into an occasional progress line: option and console checks
 * come first, then the clock decides, and only a call that passes both formats the shared totals
 * and draws.
 */
#include "search/progress.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/dos.h"
#include "run/run_state.h"
#include "search/walker_level.h"

namespace {

constexpr std::int32_t first_after_ms = 1000;
constexpr std::int32_t redraw_every_ms = 250;

std::uint32_t files_listed = 0;
bool drawn = false;
std::int32_t drawn_at = 0;

// A prompted run stands at a prompt most of its time: the prompts are its progress.
bool run_without_prompts() {
    return run_options.list_only || !run_options.prompt_each_file;
}

// With a first draw at 1100 ms, calls before 1350 are refused; a call at 900 is too early even for
// the first.
bool due(std::int32_t now) {
    if (now < first_after_ms) {
        return false;
    }
    return !drawn || now - drawn_at >= redraw_every_ms;
}

} // namespace

void format_progress(char *out, std::size_t room, std::uint32_t searched, std::uint32_t done,
                     ProgressCount count, const char *dir) {
    std::snprintf(out, room, "%lu subdirectories searched, %lu file(s) %s  %s",
                  static_cast<unsigned long>(searched), static_cast<unsigned long>(done),
                  count == progress_listed ? "listed" : "deleted", dir);
}

void count_listed_file() {
    ++files_listed;
}

void note_progress() {
    if (!run_without_prompts() || !con_progress_possible()) {
        return;
    }
    const std::int32_t now = dos_clock_ms();
    // A negative clock reading leaves the drawing state untouched, so a later call simply tries
    // again.
    if (now < 0 || !due(now)) {
        return;
    }
    drawn = true;
    drawn_at = now;
    const bool listing = run_options.list_only;
    // The longest line takes 131 characters: two ten-digit counts, 44 of fixed text and a
    // 67-character directory.
    char line[160];
    format_progress(line, sizeof line, run_totals.subdirs_searched,
                    listing ? files_listed : run_totals.files_deleted,
                    listing ? progress_listed : progress_deleted, mask_pieces.dir_prefix);
    con_show_progress(line);
}
