// Which host file an entry or an open handle is, on Windows (internal to the platform). One
// function decides it for an open handle, and a listing's ids are widened the same way, so
// the listing, the offer and DEL always compare like with like.
#pragma once

#include <cstdint>

#include <windows.h>

#include "platform/dos.h"

// The volume's 64-bit serial and the file's 128-bit id, as FILE_ID_INFO gives them; where
// a volume's ids are directory slots (FAT, exFAT), the creation time too, since a slot
// freed by a deletion is given to the next file made there.
struct HostIdentity {
    std::uint64_t volume;
    std::uint64_t id_low;
    std::uint64_t id_high;
    std::uint64_t created; // FILETIME; 0 on volumes whose ids are the file's own
};

bool same_host_identity(const HostIdentity &a, const HostIdentity &b);

// Whether a volume's file ids name files or directory slots, by its file system's name.
enum VolumeIds { ids_name_files, ids_are_slots };
VolumeIds volume_ids_of_file_system(const wchar_t *name);

// The volume of an open handle, by GetVolumeInformationByHandleW; files where it cannot
// be told.
VolumeIds volume_ids_of(HANDLE handle);

// The identity from FILE_ID_INFO's fields, and from a 32-bit serial and a 64-bit index
// (BY_HANDLE_FILE_INFORMATION's, and a directory listing's file id, which is that index)
// widened the same way: the serial zero-extended, the index the id's low half.
HostIdentity identity_from_file_id(std::uint64_t volume, const unsigned char (&id)[16],
                                   VolumeIds ids, std::uint64_t created);
HostIdentity identity_from_index(std::uint64_t volume, std::uint64_t index, VolumeIds ids,
                                 std::uint64_t created);

// The identity of an open handle: FileIdInfo, or where that class is refused the handle's
// serial and index widened. ids as volume_ids_of gives it for the handle. 0, or -1.
int handle_identity_as(HANDLE handle, VolumeIds ids, HostIdentity *out);
int handle_identity(HANDLE handle, HostIdentity *out);

// A listing's 64-bit id that stands for no id: the volume's ids do not fit in 64 bits.
constexpr std::uint64_t listed_id_none = ~static_cast<std::uint64_t>(0);

// The identity a listing gives an entry from its directory's volume and the entry's listed
// id and creation time; false where the listed id cannot be widened (listed_id_none, or a
// volume whose ids are wider than 64 bits, as the directory's own id shows), and the
// entry's handle must be asked instead.
bool identity_from_listing(const HostIdentity &dir, VolumeIds ids, std::uint64_t listed_id,
                           std::uint64_t created, HostIdentity *out);

// The identity the layers above hold for a directory: the volume, and the id itself where
// it fits in 64 bits alone, else a digest of the id and the creation time.
DosIdentity dos_identity_of(const HostIdentity &identity);
