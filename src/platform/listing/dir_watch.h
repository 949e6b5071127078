// Watching a directory, while its listing is open, for names that come into it: the
// listing then no longer says which of its names are unique.
#pragma once

// Watches the directory open as dir_fd for entries created or moved into it, from now on:
// a watch number, or -1 when it cannot be watched (no inotify, watched already, too many).
int dir_watch_start(int dir_fd);

// Whether no entry has come into the watched directory since the watch started, nor could
// have without the watch seeing it.
bool dir_watch_quiet(int watch);

// The descriptor the watches are read from (names that came in wait there until read), or
// -1 before the first watch.
int dir_watch_fd();

// Ends the watch.
void dir_watch_stop(int watch);
