// The directories a walk will list next, as the read-ahead foresees them: a tree below the
// walk's first directory, each node's subdirectories in the order the walk takes them
// (by DOS name, then host name), trimmed of everything the walk has passed. Plain data:
// the caller holds the lock around every call.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t ahead_name_room = 256; // a host name and its NUL
constexpr std::size_t ahead_key_room = 16;   // a DOS name padded with NULs

enum AheadState : unsigned char {
    ahead_queued = 0,  // not read yet
    ahead_reading = 1, // a thread is reading it
    ahead_read = 2,    // read, or found unreadable: nothing more to do
};

struct AheadNode {
    AheadNode *parent;
    AheadNode *first_child;
    AheadNode *next_sibling;
    std::uint32_t serial; // changes when the slot is freed, so a late reader can tell
    AheadState state;
    std::uint16_t length;
    char key[ahead_key_room];
    char name[ahead_name_room];
};

struct AheadTree {
    AheadNode *slots;
    std::size_t capacity;
    std::size_t never_used; // slots from here on have never been taken
    AheadNode *free_slots;  // slots freed since, linked by next_sibling
    std::size_t used;
    std::size_t queued; // nodes in ahead_queued
    std::uint32_t last_serial;
    AheadNode *root; // the walk's first directory
    AheadNode *walk; // the directory the walk listed last
};

// A tree of at most capacity nodes (the root one of them), the walk at the root: 0, or -1
// without memory.
int ahead_tree_start(AheadTree *tree, std::size_t capacity);

// Releases the tree's memory; the tree is then empty and can be started again.
void ahead_tree_free(AheadTree *tree);

// The walk lists the directory at relative (components separated by '/', length bytes,
// empty for the root): it becomes the walk's place, inserted where the tree did not know
// it, and every node the walk has passed is dropped. The node, or null when no slot was
// free (the walk's place is then the deepest node reached).
AheadNode *ahead_tree_walk_to(AheadTree *tree, const char *relative, std::size_t length);

// A node still queued above the walk's place, else the first among the window nodes that
// follow the place in the walk's order (the place itself first); null when there is none.
AheadNode *ahead_tree_next_to_read(const AheadTree *tree, std::size_t window);

// One subdirectory a reader found: its host name and its sort key.
struct AheadChild {
    const char *name;
    std::size_t length;
    char key[ahead_key_room];
};

// Makes the sort key of a host name: its DOS name, padded with NULs.
void ahead_key_of(const char *name, std::size_t length, char key[ahead_key_room]);

// Whether a comes before b in the walk's order.
bool ahead_child_before(const AheadChild &a, const AheadChild &b);

// Adds a node's subdirectories, sorted as ahead_child_before sorts them, to those the tree
// already knows: none the walk has passed, none twice. Stops when no slot is free. The
// number added.
std::size_t ahead_tree_add_children(AheadTree *tree, AheadNode *parent, const AheadChild *children,
                                    std::size_t count);

// Writes the node's path relative to the root ("a/b"; "" for the root) with its NUL: its
// length, or -1 when it does not fit in room bytes.
long ahead_tree_path(const AheadNode *node, char *out, std::size_t room);
