// Where the big zero-filled buffers go. The linker puts the large-data section after every
// other zero-filled variable, so the small ones that every run writes share a page or two
// instead of lying between the buffers, a page fault each; of a buffer, a run touches only
// the pages it uses. Every zero-filled variable of a page or more belongs here
// (tests/e2e/test_large_data.py checks it). Without this section, and the drives' loaded
// flag in the data page, kv-command /C DEL of a missing file read 1.22 to 1.26 x an empty
// musl static PIE in bench/run's row 3 against 1.13 to 1.21 with them (2027-01-01).
#pragma once

#define KV_LARGE_DATA __attribute__((section(".lbss")))
