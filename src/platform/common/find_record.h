// What a find record holds of the platform, the same on every host: the reserved bytes
// name the listing by its serial number, never by address, so a stale or foreign record
// reaches no freed memory, and keep the position after the entry reported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"

// One listed entry, as a record reports it.
struct FoundEntry {
    unsigned char attribute;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
    const char *dos_name; // NUL-padded to the record's name field at least
};

// Fills the record with the entry, as reported by the listing of serial, whose next entry
// is at position next.
void find_record_report(FindRecord *record, std::uint32_t serial, std::size_t next,
                        const FoundEntry &entry);

// Marks the record as belonging to no listing, once its listing has ended.
void find_record_end(FindRecord *record);

// The serial of the listing that filled the record: false for a record no find filled.
bool find_record_serial(const FindRecord *record, std::uint32_t *serial);

// The position after the entry the record reports: 0 for none.
std::size_t find_record_next(const FindRecord *record);

// Whether find next reports a wanted entry that take may refuse: a directory always, a
// file when there is no take or take accepts its name.
bool find_take_reports(FindFileFilter take, const void *context, const FoundEntry &entry,
                       std::size_t name_length);
