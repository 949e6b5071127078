// The desktop's Trash directories, which are no part of the DOS view: no listing shows one
// and no path reaches into one, so nothing but the sentry and UNDELETE acts on what they
// hold (a record and its file stay together).
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The user's data directory, where the home Trash lies: $XDG_DATA_HOME when absolute, else
// $HOME/.local/share. False when neither is set (or it does not fit).
bool trash_data_home(char *out, std::size_t room);

// Whether a directory of that host name, device and inode is a Trash: ".Trash", ".Trash-"
// and digits, or the user's home Trash (named "Trash", told by its identity).
bool trash_dir_name(const char *name, std::size_t length, dev_t device, std::uint64_t inode);
