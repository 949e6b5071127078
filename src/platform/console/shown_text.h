// Text as the console shows it (internal to the console).
#pragma once

#include <cstddef>

// Each byte that would not show as the character it is becomes '?', in place; the line
// break is the one control kept.
void con_show_as_text(char *text, std::size_t length);
