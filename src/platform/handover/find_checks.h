// The questions a deletion asks of the entry a record reports, while its listing is open
// (find_checks.cpp), besides the public ones of dos.h and dos_offer.h.
#pragma once

#include "platform/dos.h"
#include "platform/dos_offer.h"
#include "platform/handover/file_identity.h"
#include "platform/listing/find_open.h"
#include "platform/resolve/resolve.h"

// The descriptor of the directory the listing read, while its path still reaches it: the
// resolver's, valid until the next resolution; -1 otherwise.
int listed_dir_fd(const OpenFind &find);

// The entry's host name, terminated, into host_name; false when it does not fit.
bool listed_host_name_of(const OpenFind &find, const ListedEntry &entry,
                         char host_name[host_name_room]);

// What the record's entry's listed host name stands for now, against the offered file.
Bearing offered_name_bearing(const FindRecord *record, const DosOffer &offer);

// The drive (0 for A) of the record's listing, or -1 when it is not open.
int record_drive(const FindRecord *record);

// Whether full_path (a full DOS path) is the record's entry's: its listing's directory and
// the entry's DOS name.
bool names_record_entry(const FindRecord *record, const char *full_path);
