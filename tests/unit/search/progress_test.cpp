// What the line of progress says.
#include "search/progress.h"

#include <gtest/gtest.h>

namespace {

TEST(Progress, SaysTheCountsAndTheDirectory) {
    char line[160];
    format_progress(line, sizeof line, 1234, 56, progress_deleted, "A:\\SRC\\");
    EXPECT_STREQ(line, "1234 subdirectories searched, 56 file(s) deleted  A:\\SRC\\");
    format_progress(line, sizeof line, 0, 4294967295u, progress_listed, "C:\\");
    EXPECT_STREQ(line, "0 subdirectories searched, 4294967295 file(s) listed  C:\\");
    char small[12];
    format_progress(small, sizeof small, 1, 2, progress_listed, "A:\\");
    EXPECT_STREQ(small, "1 subdirect");
}

} // namespace
