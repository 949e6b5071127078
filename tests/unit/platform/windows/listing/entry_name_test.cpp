// The DOS name of a Windows entry: the volume's short name where it is a valid 8.3 name in
// bytes, else the rule every host applies to the long name's bytes.
#include "platform/windows/listing/entry_name.h"

#include <gtest/gtest.h>

#include <string>

#include "case_names.h"

namespace {

// One name as a volume's listing gives it, with the DOS name and the kind expected for it. An
// empty short_name stands for a volume that made no short name.
struct EntryCase {
    const char *name;
    std::wstring long_name;
    std::wstring short_name;
    const char *dos_name;
    NameKind kind;
};

class EntryName : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryName, IsTheShortNameOrTheHostRule) {
    const EntryCase &row = GetParam();
    char bytes[1024];
    const long length =
        entry_host_bytes(row.long_name.data(), row.long_name.size(), bytes, sizeof bytes);
    // A refusal comes back negative, so it has to stop the test before the cast below, where -1
    // would turn into a huge length.
    ASSERT_GE(length, 0);
    char dos_name[dos_name_room];
    const NameKind kind = entry_dos_name(bytes, static_cast<std::size_t>(length),
                                         row.short_name.data(), row.short_name.size(), dos_name);
    EXPECT_STREQ(dos_name, row.dos_name);
    EXPECT_EQ(kind, row.kind);
}

// The two rows that expect ALO~49VK.TEX belong together: a short name with a blank in it, ALONG
// FI.TEX, is passed over and gives the same alias as having no short name. A short name that is
// taken counts as name_plain, in upper case, even when it holds a tilde.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryName,
    testing::Values(
        EntryCase{"8.3 already, no short name", L"ReadMe.Txt", L"", "README.TXT", name_plain},
        EntryCase{"long name with its short name", L"A long file name.text", L"ALONGF~1.TEX",
                  "ALONGF~1.TEX", name_plain},
        EntryCase{"wine's hashed short name", L"A long file name.text", L"ALO~2P1.TEX",
                  "ALO~2P1.TEX", name_plain},
        EntryCase{"lower-case short name", L"longer name.txt", L"longer~1.txt", "LONGER~1.TXT",
                  name_plain},
        EntryCase{"8dot3 off: the alias", L"A long file name.text", L"", "ALO~49VK.TEX",
                  name_alias},
        EntryCase{"the alias of the documented example", L"CMakeLists.txt", L"", "CMA~SPBZ.TXT",
                  name_alias},
        EntryCase{"short name of other characters", L"caf\u00e9 menu.txt", L"CAF\u00c9ME~1.TXT",
                  "CAF~A8VE.TXT", name_alias},
        EntryCase{"short name that is no valid 8.3 name", L"A long file name.text",
                  L"ALONG FI.TEX", "ALO~49VK.TEX", name_alias},
        EntryCase{"short name that is a device's", L"con.txt", L"CON.TXT", "CON~LQEL.TXT",
                  name_alias},
        EntryCase{"unpaired surrogate from its WTF-8 bytes",
                  std::wstring{L'a', wchar_t(0xD800), L'.', L't', L'x', L't'}, L"", "A~8JPP.TXT",
                  name_alias}),
    NamedBy<&EntryCase::name>());

// Five ASCII characters need five bytes and the room has four; the answer is -1, not the first
// four bytes.
TEST(EntryHostBytes, TooLongForTheRoomIsRefused) {
    char bytes[4];
    EXPECT_EQ(entry_host_bytes(L"abcde", 5, bytes, sizeof bytes), -1);
}

} // namespace
