// An entry made after its directory's listing began is told by its birth time, or by its
// status-change time where the file system keeps no birth time; nothing stamped no later
// than the start counts as made since.
#include "platform/listing/listing_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

constexpr ListingStart start = {1766400000, 500};

enum Kept : unsigned {
    birth_and_change = STATX_BTIME | STATX_CTIME,
    change_only = STATX_CTIME,
    neither = 0
};

struct AgeCase {
    const char *label;
    Kept kept;
    std::int64_t birth_seconds;
    std::uint32_t birth_nanoseconds;
    std::int64_t change_seconds;
    std::uint32_t change_nanoseconds;
    bool made_since;
};

const AgeCase age_cases[] = {
    {"born_after_the_start", birth_and_change, 1766400001, 0, 1766400001, 0, true},
    {"born_later_in_the_same_second", birth_and_change, 1766400000, 501, 1766400000, 501, true},
    {"born_at_the_start", birth_and_change, 1766400000, 500, 1766400000, 500, false},
    {"born_earlier_in_the_same_second", birth_and_change, 1766400000, 499, 1766400000, 499, false},
    {"born_a_second_before_with_more_nanoseconds", birth_and_change, 1766399999, 900, 1766399999,
     900, false},
    // A link of the file removed since, or its mode changed: its birth time still tells.
    {"born_before_and_changed_since", birth_and_change, 1766399000, 0, 1766400005, 0, false},
    {"no_birth_time_and_changed_since", change_only, 0, 0, 1766400000, 501, true},
    {"no_birth_time_and_changed_before", change_only, 0, 0, 1766400000, 499, false},
    {"no_birth_time_and_changed_at_the_start", change_only, 0, 0, 1766400000, 500, false},
    {"no_time_at_all", neither, 0, 0, 0, 0, true},
};

class ListingTime : public testing::TestWithParam<AgeCase> {};

TEST_P(ListingTime, MadeSinceOnlyWhenStampedAfterTheStart) {
    const AgeCase &c = GetParam();
    struct statx status {};
    status.stx_mask = STATX_TYPE | STATX_MODE | STATX_INO | c.kept;
    status.stx_btime.tv_sec = c.birth_seconds;
    status.stx_btime.tv_nsec = c.birth_nanoseconds;
    status.stx_ctime.tv_sec = c.change_seconds;
    status.stx_ctime.tv_nsec = c.change_nanoseconds;
    EXPECT_EQ(made_since_listing(status, start), c.made_since);
}

INSTANTIATE_TEST_SUITE_P(Table, ListingTime, testing::ValuesIn(age_cases),
                         [](const testing::TestParamInfo<AgeCase> &row) {
                             return std::string(row.param.label);
                         });

TEST(ListingStartNow, IsTheRealTimeClock) {
    timespec before{};
    timespec after{};
    clock_gettime(CLOCK_REALTIME, &before);
    const ListingStart now = listing_start_now();
    clock_gettime(CLOCK_REALTIME, &after);
    EXPECT_LT(now.nanoseconds, 1000000000U);
    EXPECT_GE(now.seconds * 1000000000 + now.nanoseconds,
              before.tv_sec * 1000000000LL + before.tv_nsec);
    EXPECT_LE(now.seconds * 1000000000 + now.nanoseconds,
              after.tv_sec * 1000000000LL + after.tv_nsec);
}

} // namespace
