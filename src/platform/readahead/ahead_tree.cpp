// The foreseen walk as a tree of fixed slots taken from one block, so that its memory is
// bounded and the readers never allocate. Every change keeps the tree trimmed: nothing
// before the walk's place in its order stays, so the walk's place is never far from the
// front of its parent's subdirectories, and a window counted from it reaches only what the
// walk has yet to list.
#include "platform/readahead/ahead_tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/names/dos_names.h"

namespace {

int compare_order(const char *key_a, const char *name_a, std::size_t length_a, const char *key_b,
                  const char *name_b, std::size_t length_b) {
    const int by_key = std::memcmp(key_a, key_b, ahead_key_room);
    if (by_key != 0) {
        return by_key;
    }
    const int by_name = std::memcmp(name_a, name_b, std::min(length_a, length_b));
    if (by_name != 0) {
        return by_name;
    }
    return length_a == length_b ? 0 : length_a < length_b ? -1 : 1;
}

int compare_node(const AheadNode *node, const AheadChild &child) {
    return compare_order(node->key, node->name, node->length, child.key, child.name,
                         child.length);
}

// A freed slot, else the first never used: a small tree touches few pages of the block.
AheadNode *take_slot(AheadTree *tree, const AheadChild &child, AheadNode *parent) {
    AheadNode *node = tree->free_slots;
    if (node != nullptr) {
        tree->free_slots = node->next_sibling;
    } else if (tree->never_used < tree->capacity) {
        node = &tree->slots[tree->never_used++];
    } else {
        return nullptr;
    }
    ++tree->used;
    ++tree->queued;
    node->parent = parent;
    node->first_child = nullptr;
    node->next_sibling = nullptr;
    node->serial = ++tree->last_serial;
    node->state = ahead_queued;
    node->length = static_cast<std::uint16_t>(child.length);
    std::memcpy(node->key, child.key, ahead_key_room);
    std::memcpy(node->name, child.name, child.length);
    node->name[child.length] = '\0';
    return node;
}

void release_slot(AheadTree *tree, AheadNode *node) {
    if (node->state == ahead_queued) {
        --tree->queued;
    }
    node->serial = 0;
    node->next_sibling = tree->free_slots;
    tree->free_slots = node;
    --tree->used;
}

// Frees a node detached from its parent, and everything below it, leaves first.
void free_subtree(AheadTree *tree, AheadNode *top) {
    AheadNode *node = top;
    for (;;) {
        while (node->first_child != nullptr) {
            node = node->first_child;
        }
        AheadNode *parent = node == top ? nullptr : node->parent;
        if (parent != nullptr) {
            parent->first_child = node->next_sibling;
        }
        release_slot(tree, node);
        if (parent == nullptr) {
            return;
        }
        node = parent;
    }
}

// Drops every node before the walk's place: the earlier siblings of the place and of each
// of its ancestors, with all below them.
void drop_passed(AheadTree *tree, AheadNode *place) {
    for (AheadNode *node = place; node->parent != nullptr; node = node->parent) {
        AheadNode *parent = node->parent;
        while (parent->first_child != node) {
            AheadNode *passed = parent->first_child;
            parent->first_child = passed->next_sibling;
            free_subtree(tree, passed);
        }
    }
}

// The child of parent named by child, inserted in its place in the order when unknown;
// null when no slot is free.
AheadNode *find_or_insert(AheadTree *tree, AheadNode *parent, const AheadChild &child) {
    AheadNode *before = nullptr;
    AheadNode *at = parent->first_child;
    int order = 0;
    while (at != nullptr && (order = compare_node(at, child)) < 0) {
        before = at;
        at = at->next_sibling;
    }
    if (at != nullptr && order == 0) {
        return at;
    }
    AheadNode *node = take_slot(tree, child, parent);
    if (node == nullptr) {
        return nullptr;
    }
    node->next_sibling = at;
    if (before == nullptr) {
        parent->first_child = node;
    } else {
        before->next_sibling = node;
    }
    return node;
}

// The node after this one in the walk's order: its first subdirectory, else the next
// sibling of it or of its nearest ancestor that has one.
const AheadNode *walk_order_next(const AheadNode *node) {
    if (node->first_child != nullptr) {
        return node->first_child;
    }
    for (; node != nullptr; node = node->parent) {
        if (node->next_sibling != nullptr) {
            return node->next_sibling;
        }
    }
    return nullptr;
}

} // namespace

int ahead_tree_start(AheadTree *tree, std::size_t capacity) {
    *tree = AheadTree{};
    tree->slots = static_cast<AheadNode *>(std::malloc(capacity * sizeof(AheadNode)));
    if (tree->slots == nullptr || capacity == 0) {
        std::free(tree->slots);
        tree->slots = nullptr;
        return -1;
    }
    tree->capacity = capacity;
    const AheadChild root = {"", 0, {}};
    tree->root = take_slot(tree, root, nullptr);
    tree->walk = tree->root;
    return 0;
}

void ahead_tree_free(AheadTree *tree) {
    std::free(tree->slots);
    *tree = AheadTree{};
}

AheadNode *ahead_tree_walk_to(AheadTree *tree, const char *relative, std::size_t length) {
    AheadNode *node = tree->root;
    std::size_t at = 0;
    while (at < length) {
        const char *slash = static_cast<const char *>(std::memchr(relative + at, '/', length - at));
        const std::size_t end = slash == nullptr ? length : static_cast<std::size_t>(slash - relative);
        const std::size_t part = end - at;
        if (part > 0 && part < ahead_name_room) {
            AheadChild child = {relative + at, part, {}};
            ahead_key_of(child.name, child.length, child.key);
            AheadNode *next = find_or_insert(tree, node, child);
            if (next == nullptr) {
                tree->walk = node;
                drop_passed(tree, node);
                return nullptr;
            }
            node = next;
        }
        at = end + 1;
    }
    tree->walk = node;
    drop_passed(tree, node);
    return node;
}

AheadNode *ahead_tree_next_to_read(const AheadTree *tree, std::size_t window) {
    // The directories above the walk's place tell the subdirectories it will list after
    // its own: read first, and known to be in the host's caches, since the walk listed them.
    for (const AheadNode *above = tree->walk->parent; above != nullptr; above = above->parent) {
        if (above->state == ahead_queued) {
            return const_cast<AheadNode *>(above);
        }
    }
    const AheadNode *node = tree->walk;
    for (std::size_t seen = 0; node != nullptr && seen < window; ++seen) {
        if (node->state == ahead_queued) {
            return const_cast<AheadNode *>(node);
        }
        node = walk_order_next(node);
    }
    return nullptr;
}

void ahead_key_of(const char *name, std::size_t length, char key[ahead_key_room]) {
    char dos_name[dos_name_room];
    host_dos_name(name, length, dos_name);
    std::memset(key, 0, ahead_key_room);
    std::memcpy(key, dos_name, std::strlen(dos_name));
}

bool ahead_child_before(const AheadChild &a, const AheadChild &b) {
    return compare_order(a.key, a.name, a.length, b.key, b.name, b.length) < 0;
}

std::size_t ahead_tree_add_children(AheadTree *tree, AheadNode *parent, const AheadChild *children,
                                    std::size_t count) {
    // The subdirectories known already start at the walk's own branch (or the tree knows
    // none): what sorts before the first of them the walk has passed.
    AheadNode *after = parent->first_child;
    std::size_t added = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const AheadChild &child = children[i];
        if (child.length == 0 || child.length >= ahead_name_room) {
            continue;
        }
        if (after != nullptr) {
            if (compare_node(after, child) >= 0) {
                continue;
            }
            while (after->next_sibling != nullptr && compare_node(after->next_sibling, child) < 0) {
                after = after->next_sibling;
            }
            if (after->next_sibling != nullptr && compare_node(after->next_sibling, child) == 0) {
                after = after->next_sibling;
                continue;
            }
        }
        AheadNode *node = take_slot(tree, child, parent);
        if (node == nullptr) {
            break;
        }
        if (after == nullptr) {
            node->next_sibling = parent->first_child;
            parent->first_child = node;
        } else {
            node->next_sibling = after->next_sibling;
            after->next_sibling = node;
        }
        after = node;
        ++added;
    }
    return added;
}

long ahead_tree_path(const AheadNode *node, char *out, std::size_t room) {
    std::size_t length = 0;
    for (const AheadNode *at = node; at->parent != nullptr; at = at->parent) {
        length += at->length + (at->parent->parent != nullptr ? 1 : 0);
    }
    if (length + 1 > room) {
        return -1;
    }
    out[length] = '\0';
    std::size_t end = length;
    for (const AheadNode *at = node; at->parent != nullptr; at = at->parent) {
        end -= at->length;
        std::memcpy(out + end, at->name, at->length);
        if (at->parent->parent != nullptr) {
            out[--end] = '/';
        }
    }
    return static_cast<long>(length);
}
