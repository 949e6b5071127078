// The pending-subdirectory list: masks built from their pieces, kept in the order added,
// unchanged by an append that runs out of memory, and emptied by the release.
#include "search/pending_dirs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_platform.h"

namespace {

// The identity the listing gave each subdirectory; the list only keeps it.
constexpr DosIdentity listed = {0x801, 4242};

// Follows the links from the first entry and copies each text, so the result stays valid after the
// list is freed. It does not look at `last`, which the tests check separately.
std::vector<std::string> masks_of(PendingDirList list) {
    std::vector<std::string> masks;
    for (PendingDir *entry = list.first; entry != nullptr; entry = entry->next) {
        masks.emplace_back(entry->mask);
    }
    return masks;
}

class PendingDirs : public testing::Test {
  protected:
    void SetUp() override { test_platform_reset(); }
    void TearDown() override {
        // The reset comes first, so that a forced allocation failure does not outlast the test.
        // Freeing here also covers a test that an ASSERT ended early.
        test_platform_reset();
        free_pending_dirs(&list);
    }
    // Two null pointers are the empty list; the first append sets both.
    PendingDirList list = {nullptr, nullptr};
};

struct MaskCase {
    const char *drive, *dir, *pattern, *name, *mask;
};

// The mask is drive, directory, name, a backslash, then pattern. Only that one backslash is added,
// so the directory must bring its own: "A:" with an empty directory gives A:GAMES\*.EXE, relative
// to the drive's current directory. An empty pattern leaves the backslash at the end.
const MaskCase mask_cases[] = {
    {"C:", "\\DOS\\", "*.COM", "SUB", "C:\\DOS\\SUB\\*.COM"},
    {"C:\\", "UTIL\\", "*.BAK", "OLD", "C:\\UTIL\\OLD\\*.BAK"},
    {"A:", "", "*.EXE", "GAMES", "A:GAMES\\*.EXE"},
    {"A:", "\\", "", "X.Y", "A:\\X.Y\\"},
};

TEST_F(PendingDirs, BuildsEachMaskFromItsFivePieces) {
    for (const MaskCase &c : mask_cases) {
        // A list of its own for each case, so that exactly one mask is expected.
        PendingDirList one = {nullptr, nullptr};
        ASSERT_EQ(add_pending_dir(&one, c.drive, c.dir, c.pattern, c.name, listed), 1);
        EXPECT_EQ(masks_of(one), std::vector<std::string>{c.mask});
        free_pending_dirs(&one);
    }
}

TEST_F(PendingDirs, EachEntryKeepsTheIdentityItWasListedWith) {
    ASSERT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "ONE", listed), 1);
    // Differs from the first in both fields, so an identity shared between entries or overwritten
    // by the later append would show.
    ASSERT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "TWO", DosIdentity{7, 9}), 1);
    EXPECT_EQ(list.first->identity.device, listed.device);
    EXPECT_EQ(list.first->identity.inode, listed.inode);
    EXPECT_EQ(list.first->next->identity.device, 7u);
    EXPECT_EQ(list.first->next->identity.inode, 9u);
}

TEST_F(PendingDirs, FirstEntryIsFirstAndLastThenTheNextIsLinkedBehind) {
    ASSERT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "ONE", listed), 1);
    ASSERT_NE(list.first, nullptr);
    EXPECT_EQ(list.first->next, nullptr);
    EXPECT_EQ(list.last, list.first);
    // Kept to show that the second append leaves the first entry where it is and only links behind
    // it.
    PendingDir *first = list.first;
    ASSERT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "TWO", listed), 1);
    EXPECT_EQ(list.first, first);
    ASSERT_NE(first->next, nullptr);
    EXPECT_STREQ(first->next->mask, "C:\\TWO\\*.*");
    EXPECT_EQ(first->next->next, nullptr);
    EXPECT_EQ(list.last, first->next);
}

TEST_F(PendingDirs, ReadsBackInTheOrderAdded) {
    // Neither ascending nor descending, so a list that sorted its entries or added at the front
    // would fail.
    const std::vector<std::string> names = {"M", "B", "Z", "A", "Q"};
    for (const std::string &name : names) {
        ASSERT_EQ(add_pending_dir(&list, "D:", "\\X\\", "*.TXT", name.c_str(), listed), 1);
    }
    std::vector<std::string> expected;
    for (const std::string &name : names) {
        expected.push_back("D:\\X\\" + name + "\\*.TXT");
    }
    EXPECT_EQ(masks_of(list), expected);
    EXPECT_STREQ(list.last->mask, "D:\\X\\Q\\*.TXT");
}

// 0: the entry itself cannot be had; 1: the entry can, its text cannot.
class PendingDirsOutOfMemory : public PendingDirs, public testing::WithParamInterface<long> {};

// With 1 the entry is had before its text fails, so it must not be linked until both are there.
TEST_P(PendingDirsOutOfMemory, LeavesAnEmptyListEmpty) {
    test_platform_fail_alloc_after(GetParam());
    EXPECT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "SUB", listed), 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

TEST_P(PendingDirsOutOfMemory, LeavesAFilledListAsItWas) {
    ASSERT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "ONE", listed), 1);
    // Two entries make `first` and `last` differ, so a change to either end or to the link between
    // them is seen.
    ASSERT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "TWO", listed), 1);
    PendingDir *first = list.first;
    PendingDir *second = list.first->next;
    // Set only after the two good appends, so the count applies to the third one's allocations.
    test_platform_fail_alloc_after(GetParam());
    EXPECT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "THREE", listed), 0);
    EXPECT_EQ(list.first, first);
    EXPECT_EQ(list.last, second);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, nullptr);
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(masks_of(list), (std::vector<std::string>{"C:\\ONE\\*.*", "C:\\TWO\\*.*"}));
}

INSTANTIATE_TEST_SUITE_P(EntryOrText, PendingDirsOutOfMemory, testing::Values(0L, 1L),
                         [](const testing::TestParamInfo<long> &row) {
                             return row.param == 0 ? std::string("entry") : std::string("text");
                         });

TEST_F(PendingDirs, AppendsAgainOnceMemoryReturns) {
    test_platform_fail_alloc_after(0);
    EXPECT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "LOST", listed), 0);
    // Lifts the allocation failure but leaves the list alone; the failed append must have left it
    // usable.
    test_platform_reset();
    EXPECT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", "KEPT", listed), 1);
    EXPECT_EQ(masks_of(list), std::vector<std::string>{"C:\\KEPT\\*.*"});
}

TEST_F(PendingDirs, FreeingAnEmptyListLeavesItEmpty) {
    free_pending_dirs(&list);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

TEST_F(PendingDirs, FreeingAFilledListEmptiesIt) {
    for (const char *name : {"A", "B", "C"}) {
        ASSERT_EQ(add_pending_dir(&list, "C:", "\\", "*.*", name, listed), 1);
    }
    // TearDown frees the same list again, so a pointer left in either end would refer to memory
    // already released.
    free_pending_dirs(&list);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

} // namespace
