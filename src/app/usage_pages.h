// The five pages shown when the program is started with nothing after its name.
#pragma once

// Clears the screen once, then shows each page and waits for one key after its prompt.
void show_usage_pages();

// The same texts one after another, without the clearing, the prompts and the keys.
void print_usage_text();
