// The identity of a host file on Windows: the widening of a 32-bit serial and a 64-bit
// index to FILE_ID_INFO's form, the volumes whose ids are directory slots, and the
// listing's identity of a real file against its handle's, which must never differ.
#include "platform/windows/resolve/host_identity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "case_names.h"
#include "host_tree.h"
#include "platform/windows/resolve/host_files.h"

namespace {

struct WideningCase {
    const char *name;
    std::uint64_t serial;
    std::uint64_t index;
    unsigned char id[16]; // FILE_ID_128's bytes as the volume gives them
};

class Widening : public testing::TestWithParam<WideningCase> {};

// Builds one identity from the 64-bit index and one from the 16 id bytes, and wants them equal, so
// that a file looked up either way is taken for the same file.
TEST_P(Widening, AnIndexIsTheLowHalfOfTheIdItWidensTo) {
    const WideningCase &row = GetParam();
    const HostIdentity widened = identity_from_index(row.serial, row.index, ids_name_files, 0);
    const HostIdentity from_id = identity_from_file_id(row.serial, row.id, ids_name_files, 0);
    EXPECT_TRUE(same_host_identity(widened, from_id));
    EXPECT_EQ(widened.volume, row.serial);
    EXPECT_EQ(widened.id_low, row.index);
    EXPECT_EQ(widened.id_high, 0u);
}

// The id bytes run from the lowest up: 0x0003000000012345 is stored as 45 23 01 00 00 00 03 00.
// The eight bytes left out of each row are zero, which is why the high half is expected to be 0.
INSTANTIATE_TEST_SUITE_P(
    Indexes, Widening,
    testing::Values(
        WideningCase{"zero", 0, 0, {}},
        WideningCase{"small", 0x1234ABCD, 5, {5}},
        // NTFS: the record number in the low 48 bits, the sequence number above.
        WideningCase{"record and sequence", 0xFFFFFFFF, 0x0003000000012345,
                     {0x45, 0x23, 0x01, 0, 0, 0, 0x03, 0x00}},
        WideningCase{"every bit", 0x80000001, ~static_cast<std::uint64_t>(0) - 1,
                     {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
    NamedBy<&WideningCase::name>());

TEST(WideIds, TheHighHalfOfA128BitIdIsKeptAndTellsFilesApart) {
    // The first eight bytes give the low half, 1. The last eight, 22 at the bottom and 80 at the
    // top, give the high half 0x8000000000000022.
    unsigned char id[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0x22, 0, 0, 0, 0, 0, 0, 0x80};
    const HostIdentity wide = identity_from_file_id(7, id, ids_name_files, 0);
    EXPECT_EQ(wide.id_low, 1u);
    EXPECT_EQ(wide.id_high, 0x8000000000000022u);
    // Same volume and same low half as index 1, so the high half alone keeps the two apart.
    EXPECT_FALSE(same_host_identity(wide, identity_from_index(7, 1, ids_name_files, 0)));
    // The layers above get a digest that still tells the two apart.
    const DosIdentity folded = dos_identity_of(wide);
    const DosIdentity narrow_one = dos_identity_of(identity_from_index(7, 1, ids_name_files, 0));
    EXPECT_EQ(folded.device, 7u);
    EXPECT_NE(folded.inode, narrow_one.inode);
    // An id that fits 64 bits is passed up unchanged as the inode; only a wider one is folded.
    EXPECT_EQ(narrow_one.inode, 1u);
}

struct FileSystemCase {
    const char *name;
    const wchar_t *file_system;
    VolumeIds ids;
};

class FileSystemIds : public testing::TestWithParam<FileSystemCase> {};

// The whole name is compared without regard to case: fat32 counts as FAT32, but FATX and exFAT2 do
// not count for beginning alike. A name not known as FAT or exFAT, the empty one included, gives
// ids_name_files.
TEST_P(FileSystemIds, OnlyFatAndExfatIdsAreDirectorySlots) {
    EXPECT_EQ(volume_ids_of_file_system(GetParam().file_system), GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileSystemIds,
    testing::Values(FileSystemCase{"FAT", L"FAT", ids_are_slots},
                    FileSystemCase{"FAT12", L"FAT12", ids_are_slots},
                    FileSystemCase{"FAT16", L"FAT16", ids_are_slots},
                    FileSystemCase{"FAT32", L"FAT32", ids_are_slots},
                    FileSystemCase{"fat32 lower case", L"fat32", ids_are_slots},
                    FileSystemCase{"exFAT", L"exFAT", ids_are_slots},
                    FileSystemCase{"EXFAT", L"EXFAT", ids_are_slots},
                    FileSystemCase{"NTFS", L"NTFS", ids_name_files},
                    FileSystemCase{"ReFS", L"ReFS", ids_name_files},
                    FileSystemCase{"UDF", L"UDF", ids_name_files},
                    FileSystemCase{"FAT with more", L"FATX", ids_name_files},
                    FileSystemCase{"exFAT with more", L"exFAT2", ids_name_files},
                    FileSystemCase{"empty", L"", ids_name_files}),
    NamedBy<&FileSystemCase::name>());

// A directory slot can be used again by a later file, so on such volumes slot 40 created at 1000
// and slot 40 created at 2000 must be two files. Elsewhere the id is enough, and the creation time
// must not split one file in two.
TEST(SlotIds, TheCreationTimeJoinsOnlyWhereIdsAreSlots) {
    const HostIdentity first = identity_from_index(9, 40, ids_are_slots, 1000);
    const HostIdentity made_later = identity_from_index(9, 40, ids_are_slots, 2000);
    EXPECT_FALSE(same_host_identity(first, made_later));
    EXPECT_NE(dos_identity_of(first).inode, dos_identity_of(made_later).inode);
    EXPECT_TRUE(same_host_identity(identity_from_index(9, 40, ids_name_files, 1000),
                                   identity_from_index(9, 40, ids_name_files, 2000)));
}

TEST(ListedIds, AreWidenedAsAHandlesIndexOrLeftToTheHandle) {
    // A listed entry carries no volume serial of its own; it is taken from the identity of the
    // directory being listed.
    const HostIdentity dir = identity_from_index(0xABCD, 3, ids_name_files, 0);
    HostIdentity listed{};
    ASSERT_TRUE(identity_from_listing(dir, ids_are_slots, 77, 555, &listed));
    EXPECT_TRUE(same_host_identity(listed, identity_from_index(0xABCD, 77, ids_are_slots, 555)));
    // An entry without an id gets no identity at all, and the caller has to open the file and ask
    // its handle.
    EXPECT_FALSE(identity_from_listing(dir, ids_name_files, listed_id_none, 0, &listed));
    // The ninth byte is the lowest of the high half, so this directory's id does not fit 64 bits.
    // The listing's 64-bit ids may then be cut short on the same volume, and 77 is refused
    // although it looks usable.
    unsigned char wide_id[16] = {3, 0, 0, 0, 0, 0, 0, 0, 1};
    const HostIdentity wide_dir = identity_from_file_id(0xABCD, wide_id, ids_name_files, 0);
    EXPECT_FALSE(identity_from_listing(wide_dir, ids_name_files, 77, 0, &listed));
}

// A real file of the host: what the listing takes for it and what its handle says.
using IdentityOnHost = HostTree;

// Backup semantics are needed to open a directory at all, and the reparse flag opens a link itself
// instead of its target. Sharing everything, deletion included, keeps the handle from getting in
// the way of other users of the file.
HANDLE open_to_look(const std::wstring &path, DWORD access = FILE_READ_ATTRIBUTES) {
    return CreateFileW(path.c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// What take_named looks for and where it leaves the entry; found tells an entry that was copied
// from the zeroed one it starts with.
struct Listed {
    const wchar_t *name;
    bool found;
    HostEntry entry;
};

// Called by read_directory for an entry: true goes on to the next, false ends the reading once the
// name is found.
bool take_named(const HostEntry &entry, void *context) {
    auto *listed = static_cast<Listed *>(context);
    // The lengths are compared first, so that the comparison of characters never runs past the end
    // of the shorter name. It is exact in case.
    if (entry.name_length == std::wcslen(listed->name) &&
        std::wmemcmp(entry.name, listed->name, entry.name_length) == 0) {
        listed->entry = entry;
        listed->found = true;
        return false;
    }
    return true;
}

TEST_F(IdentityOnHost, TheListingAndTheHandleGiveOneIdentityOnEitherKindOfVolume) {
    make_file(host(L"listed.txt"));
    ASSERT_TRUE(CreateDirectoryW(host(L"folder").c_str(), nullptr));
    // Listing needs the right to list as well as to read attributes, since the same handle also
    // gives the directory's identity.
    HANDLE lister = open_to_look(host_dir, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES);
    ASSERT_NE(lister, INVALID_HANDLE_VALUE);
    for (const wchar_t *name : {L"listed.txt", L"folder"}) {
        HANDLE file = open_to_look(host(name));
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        Listed listed{name, false, {}};
        // The same handle is read once for each name, so a reading that stopped early must not
        // make the next one miss entries.
        ASSERT_EQ(read_directory(lister, take_named, &listed), 0);
        ASSERT_TRUE(listed.found) << narrow(name);
        // Both kinds are forced on the same file, so both ways of forming an identity are tried
        // whatever file system the host really has.
        for (VolumeIds ids : {ids_name_files, ids_are_slots}) {
            HostIdentity of_dir{};
            HostIdentity of_handle{};
            HostIdentity of_listing{};
            ASSERT_EQ(handle_identity_as(lister, ids, &of_dir), 0);
            ASSERT_EQ(handle_identity_as(file, ids, &of_handle), 0);
            if (!identity_from_listing(of_dir, ids, listed.entry.file_id,
                                       listed.entry.creation_time, &of_listing)) {
                GTEST_SKIP() << "this volume's ids do not fit in the listing's";
            }
            EXPECT_TRUE(same_host_identity(of_listing, of_handle))
                << narrow(name) << (ids == ids_are_slots ? " as a slot volume" : "");
            // The creation time is filled in only for slot ids and stays 0 otherwise, so it cannot
            // take part in a comparison by accident.
            EXPECT_EQ(of_handle.created != 0, ids == ids_are_slots);
        }
        // handle_identity finds out the kind of volume by itself; it must agree with naming that
        // kind outright.
        HostIdentity as_volume_says{};
        ASSERT_EQ(handle_identity(file, &as_volume_says), 0);
        HostIdentity as_files{};
        ASSERT_EQ(handle_identity_as(file, volume_ids_of(file), &as_files), 0);
        EXPECT_TRUE(same_host_identity(as_volume_says, as_files));
        CloseHandle(file);
    }
    CloseHandle(lister);
}

TEST_F(IdentityOnHost, TheIndexOfAHandleIsItsIdsLowHalfWhereTheIdFits) {
    make_file(host(L"indexed.txt"));
    HANDLE file = open_to_look(host(L"indexed.txt"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILE_ID_INFO info{};
    BY_HANDLE_FILE_INFORMATION by_handle{};
    // Kept and not asserted, because a volume may refuse FileIdInfo. The older call below has to
    // succeed, since both branches compare with its index.
    const bool have_id = GetFileInformationByHandleEx(file, FileIdInfo, &info, sizeof info) != 0;
    ASSERT_TRUE(GetFileInformationByHandle(file, &by_handle));
    HostIdentity taken{};
    ASSERT_EQ(handle_identity_as(file, ids_name_files, &taken), 0);
    CloseHandle(file);
    // The high part is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 0x0000000100000002.
    const std::uint64_t index =
        (static_cast<std::uint64_t>(by_handle.nFileIndexHigh) << 32) | by_handle.nFileIndexLow;
    if (!have_id) {
        // FileIdInfo refused: the identity is the serial and index widened.
        EXPECT_TRUE(same_host_identity(
            taken, identity_from_index(by_handle.dwVolumeSerialNumber, index, ids_name_files, 0)));
        return;
    }
    EXPECT_EQ(taken.volume, info.VolumeSerialNumber);
    // An index holds 64 bits, so for a wider id there is nothing equal to compare it with.
    if (taken.id_high != 0) {
        GTEST_SKIP() << "this volume's ids are wider than an index";
    }
    EXPECT_EQ(taken.id_low, index);
}

} // namespace
