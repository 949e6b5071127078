// What a listing tells the name memo (name_memo.h): the way to each subdirectory listed.
#pragma once

#include "platform/listing/find_listing.h"

// Remembers, under dos_dir (the DOS path of the directory listed), the host path of every
// subdirectory of the listing that a later find may name: each unambiguous one but "."
// and "..", and but one bearing the null device's name, which reaches the device, never
// the directory.
void memo_remember_listing(const ReachedDir *dir, const char *dos_dir, const Listing *listing);
