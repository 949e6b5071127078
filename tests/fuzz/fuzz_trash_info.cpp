// The Trash's record read from any bytes, as another tool or a damaged disk may leave one:
// what is taken has a Path without NUL, a date in range and a DOS path of ours or none,
// and written again it is read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_require.h"
#include "platform/sentry/sentry_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static SentryInfo info;
    if (sentry_info_read(reinterpret_cast<const char *>(data), size, &info) != 0) {
        return 0;
    }
    const std::size_t path_length = std::strlen(info.path);
    require(path_length > 0 && path_length < sizeof info.path);
    const SentryDate &date = info.deleted;
    require(date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 &&
            date.hour >= 0 && date.hour <= 23 && date.minute >= 0 && date.minute <= 59 &&
            date.second >= 0 && date.second <= 60 && date.year >= 0 && date.year <= 9999);
    const std::size_t dos_length = std::strlen(info.dos_path);
    require(dos_length == 0 || (dos_length >= 3 && info.dos_path[1] == ':' &&
                                info.dos_path[2] == '\\'));
    if (dos_length == 0) {
        return 0; // another tool's record: we write none without a DOS path
    }
    static char text[sizeof info.path * 3 + 256];
    const std::size_t length = sentry_info_write(info.path, info.dos_path, date, text, sizeof text);
    require(length > 0);
    static SentryInfo again;
    require(sentry_info_read(text, length, &again) == 0);
    require(std::strcmp(again.path, info.path) == 0 &&
            std::strcmp(again.dos_path, info.dos_path) == 0 &&
            std::memcmp(&again.deleted, &info.deleted, sizeof info.deleted) == 0);
    return 0;
}
