// Host side of the DOS handle services (internal to the platform).
#pragma once

// A close-on-exec duplicate of handle, or -1 with dos_errno set.
int host_dup(int handle);
