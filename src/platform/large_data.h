// Where the big zero-filled buffers go. The linker puts the large-data section after every
// other zero-filled variable, so the small ones that every run writes share a page or two
// instead of lying between the buffers, a page fault each; of a buffer, a run touches only
// the pages it uses.
#pragma once

#define KV_LARGE_DATA __attribute__((section(".lbss")))
