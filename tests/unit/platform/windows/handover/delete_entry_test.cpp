// DEL of one entry by handle, on a real tree of the Windows host (under wine, on its C:
// drive): only the entry the DOS path names, reached through no link, only while it is
// the entry identified, never a directory or a read-only file.
#include "platform/windows/handover/delete_entry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "case_names.h"
#include "host_tree.h"
#include "platform/dos_delete.h"
#include "platform/windows/resolve/host_files.h"

namespace {

using DeleteByHandle = HostTree;

// The second file differs only in its extension, so a match on the base name alone would show.
TEST_F(DeleteByHandle, DeletesThePlainFileNamedAndNoOther) {
    make_file(host(L"notes.txt"));
    make_file(host(L"notes.bak"));
    EXPECT_EQ(dos_delete_file(dos("NOTES.TXT").c_str()), 0);
    EXPECT_FALSE(host_exists(host(L"notes.txt")));
    EXPECT_TRUE(host_exists(host(L"notes.bak")));
}

TEST_F(DeleteByHandle, TakesTheDosNameInEitherCase) {
    make_file(host(L"MiXeD.TxT"));
    EXPECT_EQ(dos_delete_file(dos("mixed.txt").c_str()), 0);
    EXPECT_FALSE(host_exists(host(L"MiXeD.TxT")));
}

// The long name cannot be written as a DOS name, so the file is reached by the short name the
// volume made for it.
TEST_F(DeleteByHandle, DeletesALongNameByTheVolumesShortName) {
    const std::wstring long_path = host(L"A long file name.text");
    make_file(long_path);
    const std::string short_name = short_name_of(long_path);
    // Where a volume keeps no short name, Windows hands back the long one, and the test stops here
    // rather than failing on the delete.
    ASSERT_NE(short_name, "A long file name.text") << "the volume keeps no short names";
    EXPECT_EQ(dos_delete_file(dos(short_name.c_str()).c_str()), 0) << short_name;
    EXPECT_FALSE(host_exists(long_path));
}

TEST_F(DeleteByHandle, ReachesTheFileThroughSubdirectories) {
    ASSERT_TRUE(CreateDirectoryW(host(L"sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(host(L"sub\\deeper").c_str(), nullptr));
    make_file(host(L"sub\\deeper\\x.tmp"));
    EXPECT_EQ(dos_delete_file(dos("SUB\\DEEPER\\X.TMP").c_str()), 0);
    EXPECT_FALSE(host_exists(host(L"sub\\deeper\\x.tmp")));
}

struct RefusalCase {
    const char *name;
    const char *dos_name;
    int error;
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class DeleteRefusal : public DeleteByHandle, public testing::WithParamInterface<RefusalCase> {};

TEST_P(DeleteRefusal, LeavesEverythingInPlace) {
    make_file(host(L"keep.txt"));
    make_file(host(L"locked.txt"), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(CreateDirectoryW(host(L"folder").c_str(), nullptr));
    make_file(host(L"folder\\inner.txt"));
    // Cleared first, so that the error read below was set by this call and is not left from an
    // earlier one.
    dos_errno = dos_ok;
    EXPECT_EQ(dos_delete_file(dos(GetParam().dos_name).c_str()), -1);
    EXPECT_EQ(dos_errno, GetParam().error);
    EXPECT_TRUE(host_exists(host(L"keep.txt")));
    EXPECT_TRUE(host_exists(host(L"locked.txt")));
    // The inner file still standing shows that its folder does too.
    EXPECT_TRUE(host_exists(host(L"folder\\inner.txt")));
}

// The wildcards would match keep.txt if they were expanded; they are refused instead, as access
// denied. A missing last component is a missing file, while a component before it that is missing
// or is not a directory makes the path itself not found.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DeleteRefusal,
    testing::Values(RefusalCase{"read-only file", "LOCKED.TXT", dos_access_denied},
                    RefusalCase{"directory", "FOLDER", dos_access_denied},
                    RefusalCase{"wildcard", "*.TXT", dos_access_denied},
                    RefusalCase{"question mark", "KEEP.T?T", dos_access_denied},
                    RefusalCase{"missing file", "GONE.TXT", dos_file_not_found},
                    RefusalCase{"missing directory", "NOWHERE\\KEEP.TXT", dos_path_not_found},
                    RefusalCase{"a file taken for a directory", "KEEP.TXT\\INNER.TXT",
                                dos_path_not_found}),
    NamedBy<&RefusalCase::name>());

TEST(DeleteByHandleDrive, ALetterWithoutADriveIsAnInvalidDrive) {
    // Bit 0 of the drive mask is A:, bit 1 is B: and so on. The first letter without a bit is
    // enough for the test, which skips if there is none.
    for (int drive = 0; drive < dos_drive_count; ++drive) {
        if ((GetLogicalDrives() & (1u << drive)) == 0) {
            const std::string path = std::string(1, static_cast<char>('A' + drive)) + ":\\X.TXT";
            dos_errno = dos_ok;
            EXPECT_EQ(dos_delete_file(path.c_str()), -1);
            EXPECT_EQ(dos_errno, dos_invalid_drive);
            return;
        }
    }
    GTEST_SKIP() << "every letter names a drive here";
}

// Calls delete_entry directly, with the identity that dos_delete_file has no parameter for. A name
// that now leads to another file counts as not found, and neither file is touched.
TEST_F(DeleteByHandle, DeletesOnlyWhileTheEntryIsTheOneIdentified) {
    make_file(host(L"report.txt"));
    const HostIdentity confirmed = identity_of(host(L"report.txt"));
    // Swapped between the prompt and DEL: another file now bears the name.
    ASSERT_TRUE(MoveFileW(host(L"report.txt").c_str(), host(L"moved.txt").c_str()));
    // The first file was moved and not deleted, so both exist at once and cannot share a file id.
    make_file(host(L"report.txt"));
    dos_errno = dos_ok;
    EXPECT_EQ(delete_entry(dos("REPORT.TXT").c_str(), &confirmed), -1);
    EXPECT_EQ(dos_errno, dos_file_not_found);
    EXPECT_TRUE(host_exists(host(L"report.txt")));
    EXPECT_TRUE(host_exists(host(L"moved.txt")));
    // The entry identified, under its own name, goes.
    const HostIdentity now = identity_of(host(L"report.txt"));
    EXPECT_EQ(delete_entry(dos("REPORT.TXT").c_str(), &now), 0);
    EXPECT_FALSE(host_exists(host(L"report.txt")));
}

TEST_F(DeleteByHandle, DeletesAFileThatAnotherHandleHoldsOpen) {
    make_file(host(L"busy.log"));
    // Sharing for delete is what lets another handle delete the file; without FILE_SHARE_DELETE
    // here the DEL would meet a sharing violation.
    HANDLE reader = CreateFileW(host(L"busy.log").c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(dos_delete_file(dos("BUSY.LOG").c_str()), 0);
    // Closed before the check, because Windows may keep a deleted file's name until its last
    // handle is gone.
    CloseHandle(reader);
    EXPECT_FALSE(host_exists(host(L"busy.log")));
}

// Links, where the host lets this user make them. Wine 8 answers that it made one and makes
// nothing, so the link is looked for as a reparse point.
bool make_link(const std::wstring &link, const std::wstring &target, DWORD flags) {
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(),
                            flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) == 0) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(link.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a link that was never
    // made would pass for a reparse point.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The target exists and could be reached through the link, so the refusal comes from the link
// itself. It reads as a missing path, the same as a file taken for a directory.
TEST_F(DeleteByHandle, ALinkOnTheWayIsNoDirectoryOfThePath) {
    ASSERT_TRUE(CreateDirectoryW(host(L"real").c_str(), nullptr));
    make_file(host(L"real\\target.txt"));
    if (!make_link(host(L"linked"), host(L"real"), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        GTEST_SKIP() << "this host makes no directory links (wine does not)";
    }
    dos_errno = dos_ok;
    EXPECT_EQ(dos_delete_file(dos("LINKED\\TARGET.TXT").c_str()), -1);
    EXPECT_EQ(dos_errno, dos_path_not_found);
    EXPECT_TRUE(host_exists(host(L"real\\target.txt")));
}

TEST_F(DeleteByHandle, DeletingALinkRemovesTheLinkAlone) {
    make_file(host(L"target.txt"));
    ASSERT_TRUE(CreateDirectoryW(host(L"realdir").c_str(), nullptr));
    make_file(host(L"realdir\\inner.txt"));
    // Both links are needed: the second shows that a link to a directory can be deleted although a
    // directory cannot.
    if (!make_link(host(L"filelink"), host(L"target.txt"), 0) ||
        !make_link(host(L"dirlink"), host(L"realdir"), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        GTEST_SKIP() << "this host makes no links (wine does not)";
    }
    EXPECT_EQ(dos_delete_file(dos("FILELINK").c_str()), 0);
    EXPECT_EQ(dos_delete_file(dos("DIRLINK").c_str()), 0);
    EXPECT_FALSE(host_exists(host(L"filelink")));
    EXPECT_FALSE(host_exists(host(L"dirlink")));
    // Had the DEL followed a link, one of these two would be gone.
    EXPECT_TRUE(host_exists(host(L"target.txt")));
    EXPECT_TRUE(host_exists(host(L"realdir\\inner.txt")));
}

} // namespace
