// Deleting one entry by handle (internal to the platform on Windows).
#pragma once

#include "platform/dos.h"
#include "platform/windows/resolve/host_identity.h"

// Deletes the one non-directory entry the DOS path names (made full against the drive's
// current directory), as dos_delete_file does; with `expected`, only while the entry there is the one that
// identity names, else -1 with dos_errno dos_file_not_found and nothing deleted. The
// entry is reached one component at a time from the drive's root by handle, each
// directory checked to be a directory and no link; the identity, the kind and the
// read-only attribute are checked on the very handle that deletes. 0 once the entry is
// gone or already being deleted.
int delete_entry(const char *path, const HostIdentity *expected);
