// Which host directories are mount points, from the kernel's table of this process's mounts,
// so that a listing can pass over a mount point without asking the host about each of its
// subdirectories. Read at first use and again whenever the kernel says the table changed.
#pragma once

#include <cstddef>

// Brings the table up to date: false when the host cannot give it (no /proc), and a caller
// must then ask the host about each directory itself.
bool mount_table_current();

// Whether any mount point lies directly in dir (a real host path, length bytes, no
// trailing '/' but "/" itself).
bool mount_table_has_points_in(const char *dir, std::size_t length);

// Whether dir/name is a mount point.
bool mount_table_holds(const char *dir, std::size_t length, const char *name,
                       std::size_t name_length);

// Forgets the table and closes it (the test build's reset).
void mount_table_forget();
