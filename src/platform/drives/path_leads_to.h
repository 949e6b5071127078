// Whether a host path below a drive's root still leads to a directory known by its
// identity: the host current directory is read once, as a path, and the directory may be
// moved away afterwards and another made under its old name.
#pragma once

#include <sys/types.h>

// True when below ("" for the root itself), walked from root_fd one name at a time with
// no link followed, reaches the directory of that device and inode.
bool host_path_leads_to(int root_fd, const char *below, dev_t device, ino_t inode);
