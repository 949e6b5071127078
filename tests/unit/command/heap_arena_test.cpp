// The interpreter's heap, used beside the C library's: blocks aligned and apart, the stack
// given back whatever the order of release, large blocks on pages of their own, growth in
// place and by moving, zeroed blocks, and refusals. Each test gives back all it takes, so
// the next finds the stack as it began.
#include "command/heap_arena.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The size list of the first test straddles this boundary with 65535 and 65536, so both kinds of
// placement are tried right at the edge.
constexpr std::size_t large = 64 << 10; // from here a block has pages of its own

bool aligned(const void *block) {
    return reinterpret_cast<std::uintptr_t>(block) % 16 == 0;
}

void fill(void *block, std::size_t size, unsigned char byte) {
    std::memset(block, byte, size);
}

// True for a size of 0, as no byte is read; that lets the empty block in the size list pass
// through the same checks as the others.
bool holds(const void *block, std::size_t size, unsigned char byte) {
    const auto *bytes = static_cast<const unsigned char *>(block);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != byte) {
            return false;
        }
    }
    return true;
}

// Where the next small block goes, the stack as it stands.
void *next_small_place() {
    // The block is released at once, so the address returned is for comparing and must not be
    // written through. A repeat call gives the same place as long as nothing was taken or released
    // between.
    void *probe = arena_allocate(1);
    arena_release(probe);
    return probe;
}

struct Taken {
    void *block;
    std::size_t size;
};

TEST(HeapArena, BlocksOfEverySizeAreAlignedAndApart) {
    std::vector<Taken> taken;
    for (std::size_t size : {0, 1, 7, 15, 16, 17, 100, 4095, 4096, 40000, 65535, 65536, 300000}) {
        void *block = arena_allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(aligned(block)) << size;
        // The mark is taken before the push, so the block at index i holds i + 1: 1 for size 0, 13
        // for size 300000. No mark is 0, so memory that merely happened to be zero cannot pass for
        // a kept fill.
        fill(block, size, static_cast<unsigned char>(taken.size() + 1));
        taken.push_back({block, size});
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_TRUE(holds(taken[i].block, taken[i].size, static_cast<unsigned char>(i + 1)))
            << taken[i].size << " bytes were written over";
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        arena_release(it->block);
    }
}

TEST(HeapArena, ABlockGivenBackBelowTheTopIsTakenOffWithTheBlocksAboveIt) {
    void *start = next_small_place();
    void *a = arena_allocate(100);
    void *b = arena_allocate(100);
    void *c = arena_allocate(100);
    ASSERT_EQ(a, start);
    // Released while c lies above it, b cannot lower the top yet. Its room stays out of use, and d
    // has to go above c.
    arena_release(b);
    void *d = arena_allocate(100);
    EXPECT_NE(d, b) << "b lies under c, which is still held";
    EXPECT_TRUE(d > c);
    arena_release(d);
    arena_release(c);
    // With a still held, the top falls past c and the already released b, and stops at b's
    // address.
    EXPECT_EQ(next_small_place(), b) << "c taken off, and b below it";
    arena_release(a);
    EXPECT_EQ(next_small_place(), start);
}

TEST(HeapArena, LargeBlocksTakeNoRoomOnTheStack) {
    void *start = next_small_place();
    void *big = arena_allocate(large);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(aligned(big));
    EXPECT_EQ(next_small_place(), start);
    fill(big, large, 0x5A);
    // Grown far beyond its pages, by mremap: the bytes move with it.
    void *grown = arena_resize(big, 16 * large);
    ASSERT_NE(grown, nullptr);
    // The first 64 KiB are compared, since the bytes added by growing have no promised content.
    // The fill after it writes the whole 1 MiB, which shows that the new pages can be used.
    EXPECT_TRUE(holds(grown, large, 0x5A));
    fill(grown, 16 * large, 0xA5);
    EXPECT_EQ(next_small_place(), start);
    arena_release(grown);
}

TEST(HeapArena, TheTopBlockGrowsInPlaceAndAnyOtherMovesWithItsBytes) {
    void *lower = arena_allocate(40);
    void *top = arena_allocate(40);
    fill(lower, 40, 0x11);
    fill(top, 40, 0x22);
    EXPECT_EQ(arena_resize(top, 4000), top);
    EXPECT_TRUE(holds(top, 40, 0x22));
    // Growing from 40 to 400 bytes would run into top, so the bytes are copied to a new place. The
    // resize gives up lower itself, and so the test never releases it.
    void *moved = arena_resize(lower, 400);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, lower);
    EXPECT_TRUE(holds(moved, 40, 0x11));
    EXPECT_TRUE(holds(top, 40, 0x22));
    arena_release(moved);
    arena_release(top);
    EXPECT_EQ(next_small_place(), lower);
}

TEST(HeapArena, AFullArenaGoesOnInChunksThatAreGivenBackAsTheyEmpty) {
    void *start = next_small_place();
    std::vector<void *> blocks;
    // 65536 - 1024 is 64512, just under the large size, so these blocks go on the stack; 40 of
    // them come to 2,580,480 bytes.
    const std::size_t size = large - 1024;
    for (int i = 0; i < 40; ++i) { // 2.5 MiB: past the arena, over more than one chunk
        void *block = arena_allocate(size);
        ASSERT_NE(block, nullptr) << i;
        fill(block, size, static_cast<unsigned char>(i));
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_TRUE(holds(blocks[i], size, static_cast<unsigned char>(i))) << i;
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        arena_release(*it);
    }
    EXPECT_EQ(next_small_place(), start);
}

TEST(HeapArena, ZeroedBlocksAreZeroWhereABlockWasBefore) {
    void *used = arena_allocate(256);
    fill(used, 256, 0xFF);
    arena_release(used);
    void *zeroed = arena_allocate_zeroed(16, 16);
    // Getting the same address back is a precondition of the next check: 16 * 16 covers exactly
    // the 256 bytes set to 0xFF, so zeros there must have been written by the call.
    ASSERT_EQ(zeroed, used);
    EXPECT_TRUE(holds(zeroed, 256, 0));
    arena_release(zeroed);
    void *big = arena_allocate_zeroed(2, large);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(holds(big, 2 * large, 0));
    arena_release(big);
}

TEST(HeapArena, SizesPastHalfTheAddressSpaceAreRefusedWithNoMemory) {
    void *start = next_small_place();
    const std::size_t huge = SIZE_MAX / 2 + 1;
    errno = 0;
    EXPECT_EQ(arena_allocate(huge), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    errno = 0;
    // With a 64-bit size_t the product (2^61 - 1) * 16 does not fit and would wrap to 2^64 - 16.
    EXPECT_EQ(arena_allocate_zeroed(SIZE_MAX / 8, 16), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    void *block = arena_allocate(10);
    fill(block, 10, 0x33);
    errno = 0;
    EXPECT_EQ(arena_resize(block, huge), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_TRUE(holds(block, 10, 0x33)) << "a refused resize keeps the block";
    arena_release(block);
    // Releasing null does nothing, and resizing null allocates; the block landing at start
    // confirms that the refusals above left nothing on the stack.
    arena_release(nullptr);
    void *fresh = arena_resize(nullptr, 10);
    EXPECT_EQ(fresh, start);
    arena_release(fresh);
    EXPECT_EQ(next_small_place(), start);
}

} // namespace
