// A find record's reserved bytes: a mark, the listing's serial, the next position.
#include "platform/common/find_record.h"

#include <cstring>

namespace {

// Keeps a directory search's place inside the caller's own FindRecord. The mark fills bytes 0 to
// 3, the serial 4 to 7 and the next position 8 to 11. find_record_report writes them with the
// entry; a later call checks the mark through find_record_serial before trusting find_record_next.
constexpr unsigned char record_mark[4] = {'K', 'V', 'F', 'R'};
constexpr std::size_t serial_at = 4;
constexpr std::size_t next_at = 8;

void put_u32(unsigned char *at, std::uint32_t value) {
    // Copied as bytes because the reserved area need not be aligned for a 32-bit value.
    std::memcpy(at, &value, sizeof value);
}

std::uint32_t get_u32(const unsigned char *at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

void find_record_report(FindRecord *record, std::uint32_t serial, std::size_t next,
                        const FoundEntry &entry) {
    std::memset(record->reserved, 0, sizeof record->reserved);
    std::memcpy(record->reserved, record_mark, sizeof record_mark);
    put_u32(record->reserved + serial_at, serial);
    put_u32(record->reserved + next_at, static_cast<std::uint32_t>(next));
    record->attribute = entry.attribute;
    record->time = entry.time;
    record->date = entry.date;
    record->size = entry.size;
    std::memcpy(record->name, entry.dos_name, sizeof record->name);
}

void find_record_end(FindRecord *record) {
    // Wiping the mark makes find_record_serial answer false from now on.
    std::memset(record->reserved, 0, sizeof record->reserved);
}

bool find_record_serial(const FindRecord *record, std::uint32_t *serial) {
    if (std::memcmp(record->reserved, record_mark, sizeof record_mark) != 0) {
        return false;
    }
    *serial = get_u32(record->reserved + serial_at);
    return true;
}

std::size_t find_record_next(const FindRecord *record) {
    // The mark is not checked here, so find_record_serial must have answered true first.
    return get_u32(record->reserved + next_at);
}

bool find_take_reports(FindFileFilter take, const void *context, const FoundEntry &entry,
                       std::size_t name_length) {
    // Directories are reported without asking the filter, and a null filter lets everything
    // through.
    return take == nullptr || (entry.attribute & attr_directory) != 0 ||
           take(entry.dos_name, name_length, context);
}
