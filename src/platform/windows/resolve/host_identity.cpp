/*
 * Gives one file the same identity whether it is reached by an open handle or by a directory
 * listing. handle_identity asks the handle and identity_from_listing starts from a listed id, and
 * both end in identity_from_file_id, which lays out the fields. The results compare equal only if
 * both routes were given the same VolumeIds for the volume. dos_identity_of then narrows an
 * identity for the layers above.
 */
#include "platform/windows/resolve/host_identity.h"

#include <cstring>
#include <cwchar>

namespace {

std::uint64_t filetime_value(const LARGE_INTEGER &time) {
    return static_cast<std::uint64_t>(time.QuadPart);
}

// The creation time as the handle gives it; it joins the identity on slot volumes only.
int creation_time(HANDLE handle, VolumeIds ids, std::uint64_t *out) {
    *out = 0;
    // Elsewhere the time would be dropped by identity_from_file_id, so the query is spared and
    // cannot fail the caller.
    if (ids != ids_are_slots) {
        return 0;
    }
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        return -1;
    }
    *out = filetime_value(basic.CreationTime);
    return 0;
}

// One FNV-1a round for each of the eight bytes, lowest first, zero bytes included. The
// multiplication wraps at 64 bits, as the hash intends.
void mix_bytes(std::uint64_t value, std::uint64_t *hash) {
    for (int i = 0; i < 8; ++i) {
        *hash ^= (value >> (8 * i)) & 0xFF;
        *hash *= 0x100000001B3u;
    }
}

} // namespace

bool same_host_identity(const HostIdentity &a, const HostIdentity &b) {
    return a.volume == b.volume && a.id_low == b.id_low && a.id_high == b.id_high &&
           a.created == b.created;
}

VolumeIds volume_ids_of_file_system(const wchar_t *name) {
    // FAT as Windows names it ("FAT", "FAT32"; "FAT12" and "FAT16" by some drivers) and exFAT.
    if (_wcsnicmp(name, L"FAT", 3) == 0) {
        // What follows the prefix decides: "FAT32" leaves "32" and means slots, while an unknown
        // ending such as "FATX" counts as naming files.
        const wchar_t *rest = name + 3;
        if (*rest == L'\0' || std::wcscmp(rest, L"12") == 0 || std::wcscmp(rest, L"16") == 0 ||
            std::wcscmp(rest, L"32") == 0) {
            return ids_are_slots;
        }
        return ids_name_files;
    }
    return _wcsicmp(name, L"exFAT") == 0 ? ids_are_slots : ids_name_files;
}

VolumeIds volume_ids_of(HANDLE handle) {
    wchar_t name[MAX_PATH + 1];
    if (!GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, nullptr, name,
                                       MAX_PATH + 1)) {
        return ids_name_files;
    }
    return volume_ids_of_file_system(name);
}

// The bytes are taken from the top down, each shifting the earlier ones up: id[0] = 0x34 and id[1]
// = 0x12 with the rest zero give id_low 0x1234.
HostIdentity identity_from_file_id(std::uint64_t volume, const unsigned char (&id)[16],
                                   VolumeIds ids, std::uint64_t created) {
    HostIdentity identity{};
    identity.volume = volume;
    // FILE_ID_128 is little-endian bytes: the first eight are the 64-bit index where one fits.
    for (int i = 7; i >= 0; --i) {
        identity.id_low = (identity.id_low << 8) | id[i];
        identity.id_high = (identity.id_high << 8) | id[8 + i];
    }
    // Callers may pass a creation time for any volume. Clearing it here keeps a listing's identity
    // equal to the handle's, which carries 0 on such volumes.
    identity.created = ids == ids_are_slots ? created : 0;
    return identity;
}

HostIdentity identity_from_index(std::uint64_t volume, std::uint64_t index, VolumeIds ids,
                                 std::uint64_t created) {
    // The upper eight bytes stay zero, so id_high comes out as 0.
    unsigned char id[16] = {};
    for (int i = 0; i < 8; ++i) {
        id[i] = static_cast<unsigned char>(index >> (8 * i));
    }
    return identity_from_file_id(volume, id, ids, created);
}

// *out is written only on success.
int handle_identity_as(HANDLE handle, VolumeIds ids, HostIdentity *out) {
    std::uint64_t created = 0;
    if (creation_time(handle, ids, &created) != 0) {
        return -1;
    }
    FILE_ID_INFO info{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &info, sizeof info)) {
        unsigned char id[16];
        static_assert(sizeof info.FileId.Identifier == sizeof id);
        std::memcpy(id, info.FileId.Identifier, sizeof id);
        *out = identity_from_file_id(info.VolumeSerialNumber, id, ids, created);
        return 0;
    }
    const DWORD error = GetLastError();
    // These three errors are taken to mean that the volume does not know FileIdInfo, and the older
    // query is tried. Another error ends the attempt.
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
        error != ERROR_INVALID_FUNCTION) {
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION by_handle{};
    if (!GetFileInformationByHandle(handle, &by_handle)) {
        return -1;
    }
    // A high part of 1 and a low part of 2 make 0x100000002.
    const std::uint64_t index =
        (static_cast<std::uint64_t>(by_handle.nFileIndexHigh) << 32) | by_handle.nFileIndexLow;
    *out = identity_from_index(by_handle.dwVolumeSerialNumber, index, ids, created);
    return 0;
}

int handle_identity(HANDLE handle, HostIdentity *out) {
    return handle_identity_as(handle, volume_ids_of(handle), out);
}

bool identity_from_listing(const HostIdentity &dir, VolumeIds ids, std::uint64_t listed_id,
                           std::uint64_t created, HostIdentity *out) {
    // Widening the id on such a volume would give an id_high of 0, which could differ from what
    // the file's own handle gives.
    if (listed_id == listed_id_none || dir.id_high != 0) {
        return false;
    }
    *out = identity_from_index(dir.volume, listed_id, ids, created);
    return true;
}

DosIdentity dos_identity_of(const HostIdentity &identity) {
    // The id stands as it is only when nothing else would be lost; on a slot volume a nonzero
    // creation time leads to the digest.
    if (identity.id_high == 0 && identity.created == 0) {
        return {identity.volume, identity.id_low};
    }
    // FNV-1a's starting value. The order of the three parts below is part of the result, so
    // changing it changes the digests.
    std::uint64_t hash = 0xCBF29CE484222325u;
    mix_bytes(identity.id_low, &hash);
    mix_bytes(identity.id_high, &hash);
    mix_bytes(identity.created, &hash);
    return {identity.volume, hash};
}
