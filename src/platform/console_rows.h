// The height of the screen, for output that pauses after each screenful.
#pragma once

// The rows of the terminal, or 25 (the PC's screen) when there is none or it does not say.
int con_screen_rows();
