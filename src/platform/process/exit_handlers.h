// The part of the program's exit that is the same on every host (internal to the process
// room of each platform).
#pragma once

// Runs the handlers dos_atexit took, last first, then writes out what is held: the
// console's last block and the C library's streams; the terminal is restored. What is
// left is the host's own end of the process.
void exit_wind_down();
