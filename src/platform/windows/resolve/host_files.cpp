/*
 * Lists directories and opens their entries by handle, so that a walk can go down from a drive's
 * root one name at a time. open_drive_root gives the first handle, read_directory hands a
 * directory's entries to a callback, open_relative turns a listed name into a handle, and
 * handle_facts tells what that handle holds. Handles given out are the caller's to close.
 * open_relative and open_drive_root tell a failure by their return value alone and set no
 * dos_errno themselves.
 */
#include "platform/windows/resolve/host_files.h"

#include <winternl.h>

namespace {

// The NTSTATUS values NtCreateFile answers that the platform tells apart.
constexpr NTSTATUS status_object_name_not_found = static_cast<NTSTATUS>(0xC0000034L);
constexpr NTSTATUS status_object_path_not_found = static_cast<NTSTATUS>(0xC000003AL);
constexpr NTSTATUS status_no_such_file = static_cast<NTSTATUS>(0xC000000FL);
// Kept apart from a refusal: the name is still there only until the last handle to the deleted
// file closes.
constexpr NTSTATUS status_delete_pending = static_cast<NTSTATUS>(0xC0000056L);

constexpr DWORD directory_buffer_bytes = 64 * 1024;

} // namespace

// The attribute is tested first because a tag means something only on a reparse point. A symbolic
// link's tag 0xA000000C has the surrogate bit 0x20000000.
bool is_name_surrogate(DWORD attributes, DWORD reparse_tag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparse_tag);
}

// The outer loop fills the buffer and the inner one walks the entries in it. The next fill
// overwrites the names and the end frees them, so a callback must copy what it keeps.
int read_directory(HANDLE dir, HostEntryVisit each, void *context) {
    auto *buffer = static_cast<unsigned char *>(dos_malloc(directory_buffer_bytes));
    if (buffer == nullptr) {
        return -1;
    }
    // The restart class makes the first call begin at the first entry even if dir was read before.
    // The plain class must follow it, or each call would give the first batch again.
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    int result = 0;
    bool going = true;
    while (going) {
        if (!GetFileInformationByHandleEx(dir, kind, buffer, directory_buffer_bytes)) {
            // Running out of entries is the normal end. After another error the result is -1,
            // though entries already handed to the callback stay handed over.
            if (GetLastError() != ERROR_NO_MORE_FILES) {
                dos_errno = dos_access_denied;
                result = -1;
            }
            break;
        }
        kind = FileIdBothDirectoryInfo;
        std::size_t at = 0;
        for (;;) {
            const auto *info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO *>(buffer + at);
            HostEntry entry{};
            entry.name = info->FileName;
            // The volume counts names in bytes: 10 bytes are 5 characters.
            entry.name_length = info->FileNameLength / sizeof(wchar_t);
            entry.short_name = info->ShortName;
            entry.short_length = static_cast<std::size_t>(info->ShortNameLength) / sizeof(wchar_t);
            entry.attributes = info->FileAttributes;
            // For a reparse point the volume gives its tag where the EA size would be.
            entry.reparse_tag =
                (info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? info->EaSize : 0;
            entry.file_id = static_cast<std::uint64_t>(info->FileId.QuadPart);
            entry.write_time = static_cast<std::uint64_t>(info->LastWriteTime.QuadPart);
            entry.creation_time = static_cast<std::uint64_t>(info->CreationTime.QuadPart);
            entry.size = static_cast<std::uint64_t>(info->EndOfFile.QuadPart);
            const bool dot = entry.name_length == 1 && entry.name[0] == L'.';
            const bool dot_dot =
                entry.name_length == 2 && entry.name[0] == L'.' && entry.name[1] == L'.';
            // Lengths are compared as well as characters, so a name such as ".git" is still handed
            // on.
            if (!dot && !dot_dot && !each(entry, context)) {
                going = false;
                break;
            }
            // Zero marks the last entry of this buffer, not of the directory, so the outer loop
            // asks for more. Otherwise the offset counts from the current entry.
            if (info->NextEntryOffset == 0) {
                break;
            }
            at += info->NextEntryOffset;
        }
    }
    dos_free(buffer);
    return result;
}

HostOpenResult open_relative(HANDLE dir, const wchar_t *name, std::size_t length, HostOpen kind,
                             HANDLE *out) {
    *out = INVALID_HANDLE_VALUE;
    // An empty name would mean the directory itself. UNICODE_STRING counts bytes in 16 bits, so
    // 32767 characters are the most; 32769 would be cut to a length of 2 bytes.
    if (length == 0 || length * sizeof(wchar_t) > 0xFFFE) {
        return host_not_found;
    }
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t *>(name);
    text.Length = static_cast<USHORT>(length * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    // Not inherited by any child: the object's attributes carry no OBJ_INHERIT.
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, dir, nullptr);
    IO_STATUS_BLOCK status_block{};
    // SYNCHRONIZE is required by the synchronous option set below; without it the open fails.
    ACCESS_MASK access = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    if (kind == host_open_directory) {
        access |= FILE_LIST_DIRECTORY | FILE_TRAVERSE;
    } else if (kind == host_open_for_delete) {
        access |= DELETE;
    }
    const ULONG share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    ULONG options = FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT;
    if (kind == host_open_directory) {
        // With this option a name that is a file fails to open, and that failure ends as
        // host_refused.
        options |= FILE_DIRECTORY_FILE;
    }
    HANDLE handle = nullptr;
    const NTSTATUS status = NtCreateFile(&handle, access, &attributes, &status_block, nullptr, 0,
                                         share, FILE_OPEN, options, nullptr, 0);
    // Error statuses have the top bit set and so are negative as NTSTATUS.
    if (status >= 0) {
        *out = handle;
        return host_opened;
    }
    if (status == status_object_name_not_found || status == status_object_path_not_found ||
        status == status_no_such_file) {
        return host_not_found;
    }
    return status == status_delete_pending ? host_delete_pending : host_refused;
}

HANDLE open_drive_root(int drive) {
    if (drive < 0 || drive >= dos_drive_count) {
        return INVALID_HANDLE_VALUE;
    }
    // The letter stands at index 4, after the four characters of the prefix: drive 2 opens the
    // root of C.
    wchar_t root[] = L"\\\\?\\A:\\";
    root[4] = static_cast<wchar_t>(L'A' + drive);
    // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
    return CreateFileW(root, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// Both queries must succeed before the attributes and tag are stored, and handle_identity writes
// only on success, so a failure leaves *out as it was.
int handle_facts(HANDLE handle, HandleFacts *out) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ||
        handle_identity(handle, &out->identity) != 0) {
        return -1;
    }
    out->attributes = tag.FileAttributes;
    out->reparse_tag = (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? tag.ReparseTag : 0;
    return 0;
}
