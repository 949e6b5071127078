// A fresh tree of the Windows host for one test (under wine, on its C: drive), and the
// host calls the tests make on it.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/dos.h"
#include "platform/windows/resolve/host_identity.h"

// The text of a wide ASCII string; other characters as '?'.
std::string narrow(const std::wstring &wide);

void make_file(const std::wstring &path, DWORD attributes = FILE_ATTRIBUTE_NORMAL,
               const char *content = "x");
bool host_exists(const std::wstring &path);
void remove_tree(const std::wstring &dir);

// The identity of a host entry, as the platform's handle facts give it.
HostIdentity identity_of(const std::wstring &path);

// The last component of the host's short form of a path: the entry's DOS name where the
// volume keeps a short name.
std::string short_name_of(const std::wstring &path);

// A fresh directory of its own in the host's temporary directory, and its DOS path: the
// temporary directory's short form, whose components are the DOS names of its entries.
class HostTree : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::wstring host(const wchar_t *name) const { return host_dir + L"\\" + name; }
    std::string dos(const char *name) const { return dos_dir + name; }

    std::wstring host_dir;
    std::string dos_dir; // with its trailing '\'
};
