/*
 * Makes a fresh host directory for each test and offers the calls with which tests set up and
 * check files on the Windows side. SetUp creates the directory under the temporary path and keeps
 * two names for it, the wide host path and the upper-case DOS path, which must lead to the same
 * place; TearDown removes the tree. Files are made, looked for and removed through the Windows API
 * directly, so a check does not pass through the DOS delete under test.
 */
#include "host_tree.h"

#include <cstring>
#include <cwchar>

#include "platform/windows/resolve/host_files.h"

std::string narrow(const std::wstring &wide) {
    std::string text;
    for (wchar_t c : wide) {
        text += static_cast<char>(c < 0x80 ? c : '?');
    }
    return text;
}

void make_file(const std::wstring &path, DWORD attributes, const char *content) {
    // CREATE_NEW fails if the name is already there, so a test cannot write over its own file
    // unnoticed. A read-only attribute given here does not stop this handle from writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes,
                              nullptr);
    // A failed assertion returns from this helper only; the calling test is marked as failed but
    // runs on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << narrow(path);
    DWORD written = 0;
    WriteFile(file, content, static_cast<DWORD>(std::strlen(content)), &written, nullptr);
    CloseHandle(file);
}

bool host_exists(const std::wstring &path) {
    // Looks at a link itself and not at its target, so a link whose target is gone still exists
    // here.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void remove_tree(const std::wstring &dir) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = dir + L"\\" + name;
            // A read-only file could not be deleted otherwise.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            // A link to a directory is removed but not entered, or the target's contents would be
            // deleted with it.
            if (directory && !link) {
                remove_tree(path);
            } else if (directory) {
                RemoveDirectoryW(path.c_str());
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        // Closed before the directory is removed, since an open search holds a handle on it.
        FindClose(search);
    }
    RemoveDirectoryW(dir.c_str());
}

HostIdentity identity_of(const std::wstring &path) {
    // Backup semantics are needed to open a directory, and the reparse flag gives the identity of
    // a link rather than of its target.
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr);
    HandleFacts facts{};
    const int read = file != INVALID_HANDLE_VALUE ? handle_facts(file, &facts) : -1;
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    EXPECT_EQ(read, 0) << narrow(path);
    return facts.identity;
}

std::string short_name_of(const std::wstring &path) {
    wchar_t short_path[MAX_PATH];
    const DWORD got = GetShortPathNameW(path.c_str(), short_path, MAX_PATH);
    EXPECT_GT(got, 0u) << narrow(path);
    // When the buffer is too small the call returns the size needed, not a length, so the text is
    // then taken as empty.
    const std::wstring whole(short_path, got < MAX_PATH ? got : 0);
    return narrow(whole.substr(whole.rfind(L'\\') + 1));
}

void HostTree::SetUp() {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    wchar_t short_temp[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(temp, short_temp, MAX_PATH), 0u);
    static unsigned serial = 0;
    wchar_t name[16];
    // One letter and seven hex digits make eight characters, such as K1A2B001, so the name is a
    // valid DOS name as it stands and can follow the short form of the temporary path. The process
    // id keeps test processes apart, the serial the tests within one.
    std::swprintf(name, 16, L"K%04X%03X", GetCurrentProcessId() & 0xFFFF, ++serial & 0xFFF);
    host_dir = std::wstring(temp) + name;
    ASSERT_TRUE(CreateDirectoryW(host_dir.c_str(), nullptr));
    dos_dir = narrow(std::wstring(short_temp) + name) + "\\";
    for (char &c : dos_dir) {
        c = dos_upcase_char(c);
    }
}

void HostTree::TearDown() {
    remove_tree(host_dir);
}
