// The entry that find last put in a record, while its listing is open: the one a deletion is
// asked for next (see find.cpp).
#pragma once

// 1 or 0 when the entry find last reported, unique of its DOS name, answers for dos_path (a
// full DOS path) at one fstatat on the directory resolution kept; -1 when it cannot say.
int find_reported_exists(const char *dos_path);

// Forgets which entry find last reported (the test build's reset).
void find_forget_reported();
