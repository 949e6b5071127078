// The foreseen walk: the order the walk takes, the window ahead of it, what it passes, and
// the bound on the tree's slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/readahead/ahead_tree.h"

namespace {

using Names = std::vector<std::string>;

class AheadTreeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ahead_tree_start(&tree, 64), 0); }
    void TearDown() override { ahead_tree_free(&tree); }

    AheadNode *walk_to(const std::string &path) {
        return ahead_tree_walk_to(&tree, path.data(), path.size());
    }

    // Marks the node read and gives it the subdirectories named, sorted as a reader sorts.
    std::size_t read_with(AheadNode *node, const Names &names) {
        if (node->state == ahead_queued) {
            --tree.queued;
        }
        node->state = ahead_read;
        std::vector<AheadChild> children;
        for (const std::string &name : names) {
            AheadChild child = {name.data(), name.size(), {}};
            ahead_key_of(child.name, child.length, child.key);
            children.push_back(child);
        }
        std::sort(children.begin(), children.end(), ahead_child_before);
        return ahead_tree_add_children(&tree, node, children.data(), children.size());
    }

    std::string path(const AheadNode *node) {
        char text[256];
        return ahead_tree_path(node, text, sizeof text) < 0 ? "(too long)" : std::string(text);
    }

    // Takes every node the window offers, as readers would, each read and holding nothing.
    Names reads(std::size_t window) {
        Names out;
        while (AheadNode *node = ahead_tree_next_to_read(&tree, window)) {
            read_with(node, {});
            out.push_back(path(node));
        }
        return out;
    }

    Names children_of(const AheadNode *node) {
        Names out;
        for (const AheadNode *child = node->first_child; child != nullptr;
             child = child->next_sibling) {
            out.push_back(child->name);
        }
        return out;
    }

    AheadTree tree;
};

TEST_F(AheadTreeTest, SubdirectoriesComeInTheOrderOfTheirDosNames) {
    // Bytewise "C" would come first; by DOS name it is the last.
    read_with(tree.root, {"b", "C", "a", "a.d"});
    EXPECT_EQ(reads(64), (Names{"a", "a.d", "b", "C"}));
}

TEST_F(AheadTreeTest, TheDirectoriesAboveTheWalkAreReadBeforeWhatFollowsIt) {
    walk_to("x/y");
    const Names first = reads(64);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2], "x/y");
    EXPECT_EQ((Names{first[0], first[1]}), (Names{"x", ""}));
}

TEST_F(AheadTreeTest, NothingIsOfferedBeyondTheWindow) {
    read_with(tree.root, {"c0", "c1", "c2", "c3", "c4"});
    // The walk's place counts, so three nodes reach two subdirectories.
    EXPECT_EQ(reads(3), (Names{"c0", "c1"}));
    EXPECT_EQ(tree.queued, 3u);
    // The walk moves on and the window with it.
    walk_to("c1");
    EXPECT_EQ(reads(3), (Names{"c2", "c3"}));
}

TEST_F(AheadTreeTest, WhatTheWalkHasPassedIsDropped) {
    read_with(tree.root, {"a", "b", "c"});
    read_with(tree.root->first_child, {"deep1", "deep2"});
    ASSERT_EQ(tree.used, 6u);
    AheadNode *b = walk_to("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(children_of(tree.root), (Names{"b", "c"}));
    EXPECT_EQ(tree.used, 3u); // the root, b and c: a went with all below it
    EXPECT_EQ(tree.walk, b);
}

TEST_F(AheadTreeTest, ADirectoryTheTreeDidNotKnowTakesItsPlaceInTheOrder) {
    read_with(tree.root, {"a", "c"});
    AheadNode *b = walk_to("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->state, ahead_queued);
    EXPECT_EQ(children_of(tree.root), (Names{"b", "c"}));
    EXPECT_EQ(reads(64), (Names{"b", "c"}));
}

TEST_F(AheadTreeTest, ALateReadingAddsNothingThePassedOrKnown) {
    // The walk went into p/m before p was read: a sorts before m, so it is passed.
    walk_to("p/m");
    AheadNode *p = tree.root->first_child;
    ASSERT_STREQ(p->name, "p");
    read_with(p, {"z", "m", "a", "n"});
    EXPECT_EQ(children_of(p), (Names{"m", "n", "z"}));
}

TEST_F(AheadTreeTest, ASlotFreedWhileItWasReadChangesItsSerial) {
    read_with(tree.root, {"a", "b"});
    AheadNode *a = ahead_tree_next_to_read(&tree, 64);
    ASSERT_STREQ(a->name, "a");
    a->state = ahead_reading;
    --tree.queued;
    const std::uint32_t serial = a->serial;
    walk_to("b");
    EXPECT_NE(a->serial, serial);
    // Its slot is taken again by the next directory made, under another serial.
    walk_to("b/new");
    EXPECT_NE(a->serial, serial);
}

TEST_F(AheadTreeTest, TheTreeHoldsNoMoreThanItsSlots) {
    Names many;
    for (int i = 0; i < 100; ++i) {
        many.push_back("d" + std::to_string(1000 + i));
    }
    EXPECT_EQ(read_with(tree.root, many), 63u); // the root holds a slot
    EXPECT_EQ(tree.used, 64u);
    // A walk into a directory no slot is left for stays at the deepest it reached.
    AheadNode *deep = walk_to("d1000/unknown");
    EXPECT_EQ(deep, nullptr);
    EXPECT_STREQ(tree.walk->name, "d1000");
    // The walk's own move frees what it passed, and slots come back.
    walk_to("d1050");
    EXPECT_EQ(tree.used, 14u);
    EXPECT_NE(walk_to("d1050/known_now"), nullptr);
}

TEST_F(AheadTreeTest, APathTooLongForItsRoomIsNotWritten) {
    AheadNode *node = walk_to("abc/def");
    char room[8];
    EXPECT_EQ(ahead_tree_path(node, room, sizeof room), 7);
    EXPECT_STREQ(room, "abc/def");
    EXPECT_EQ(ahead_tree_path(node, room, 7), -1);
    EXPECT_EQ(ahead_tree_path(tree.root, room, sizeof room), 0);
    EXPECT_STREQ(room, "");
}

} // namespace
