// The keyboard's state (internal to the platform on Windows).
#pragma once

// Forgets the codes read ahead and the end of input seen, as a fresh process starts.
void keyboard_forget();

// Puts the console's input mode back as the program found it; safe on any thread.
void keyboard_restore_console();
