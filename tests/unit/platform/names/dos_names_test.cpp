// DOS names of host names: plain where the name already is a valid 8.3 name whose stem is
// no device's, else the alias, whose four digits are FNV-1a of the host name's bytes
// modulo 36^4 (values worked out separately).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/names/dos_names.h"

namespace {

struct NameCase {
    std::string host;
    const char *dos;
    int kind;
};

std::string name_of(const std::string &host, int *kind) {
    char out[dos_name_room];
    *kind = host_dos_name(host.data(), host.size(), out);
    return out;
}

const NameCase name_cases[] = {
    {"readme.txt", "README.TXT", name_plain},
    {"ReadMe.Txt", "README.TXT", name_plain},
    {"A", "A", name_plain},
    {"12345678.123", "12345678.123", name_plain},
    {"a~b$c.{}_", "A~B$C.{}_", name_plain},
    {"caf\xc3\xa9.txt", "CAF\xc3\xa9.TXT", name_plain},
    {"CMakeLists.txt", "CMA~SPBZ.TXT", name_alias},
    {"Makefile~", "MAK~KBGT", name_alias},
    {".bashrc", "BAS~SMUW", name_alias},
    {"+++", "~7NZC", name_alias},
    {"a.b.c", "AB~KL8F.C", name_alias},
    {"name.", "NAM~OKWO", name_alias},
    {"my file.text", "MYF~KTX0.TEX", name_alias},
    // Not UTF-8: the high byte is no legal character and is dropped.
    {"\xff.txt", "~SA94.TXT", name_alias},
    // A UTF-8 stem is cut before a character, never inside one.
    {"\xc3\xa9\xc3\xa9 x", "\xc3\xa9~F27H", name_alias},
    // A device's name would hide the host file behind the device.
    {"nul", "NUL~BCWW", name_alias},
    {"nul.txt", "NUL~2UBA.TXT", name_alias},
    {"NUL.TXT", "NUL~E14M.TXT", name_alias},
    {"CON.BAK", "CON~82FV.BAK", name_alias},
    {"clock$", "CLO~3ZI3", name_alias},
    {"com1.x", "COM~EO8Z.X", name_alias},
    {"lpt9.txt", "LPT~CKPW.TXT", name_alias},
    {"aux.c", "AUX~B536.C", name_alias},
    {"com0", "COM0", name_plain},
    {"nulx", "NULX", name_plain},
    // Nearly plain: each fails one rule late in the name.
    {"abc.defg", "ABC~5CYJ.DEF", name_alias},
    {"abcdefghi", "ABC~FROS", name_alias},
    {"abcdefghij", "ABC~XPTE", name_alias},
    {"a..b", "A~SYA6.B", name_alias},
};

// Listings tell names apart by all the bytes of their room, so nothing may be left after
// the NUL, whichever way the name was made.
TEST(DosNames, NothingWrittenAfterTheName) {
    for (const NameCase &c : name_cases) {
        char out[dos_name_room];
        std::memset(out, 0x7F, sizeof out);
        host_dos_name(c.host.data(), c.host.size(), out);
        const std::size_t end = std::strlen(c.dos);
        for (std::size_t i = end + 1; i < sizeof out; ++i) {
            EXPECT_EQ(out[i], 0x7F) << c.host << " byte " << i;
        }
    }
}

TEST(DosNames, PlainAndAliasTable) {
    for (const NameCase &c : name_cases) {
        int kind = -1;
        EXPECT_EQ(name_of(c.host, &kind), c.dos) << c.host;
        EXPECT_EQ(kind, c.kind) << c.host;
    }
}

TEST(DosNames, EveryIllegalOrBadlyPlacedPartMakesAnAlias) {
    const char *const hosts[] = {
        "123456789",
        "a.1234",
        "a..b",
        ".a",
        "a.",
        "a b",
        "a+b",
        "a,b",
        "a;b",
        "a=b",
        "a[b]",
        "a\tb",
        "a\x7f"
        "b",
        "a\"b",
        "a*b",
        "a?b",
    };
    for (const char *host : hosts) {
        int kind = -1;
        const std::string dos = name_of(host, &kind);
        EXPECT_EQ(kind, name_alias) << host;
        EXPECT_NE(dos.find('~'), std::string::npos) << host;
        EXPECT_TRUE(name_valid_8_3(dos.c_str())) << host;
    }
}

TEST(DosNames, TerminalControlsAndReorderingMakeHighBytesIllegal) {
    const char *const hosts[] = {
        "a\xc2\x85",     // U+0085, a C1 control
        "a\xe2\x80\xa8", // U+2028
        "a\xe2\x80\xae", // U+202E, right-to-left override
        "a\xe2\x81\xa6", // U+2066
        "a\xe2\x80\x8f", // U+200F, right-to-left mark
        "a\xd8\x9c",     // U+061C, Arabic letter mark
        "a\xe2\x80\x8b", // U+200B, zero-width space
        "a\xe2\x81\xa0", // U+2060, word joiner
        "a\xef\xbb\xbf", // U+FEFF, zero-width no-break space
        "a\xc0\xaf",     // an overlong '/'
        "a\xed\xa0\x80", // a surrogate
    };
    for (const char *host : hosts) {
        int kind = -1;
        const std::string dos = name_of(host, &kind);
        EXPECT_EQ(kind, name_alias) << host;
        for (unsigned char c : dos) {
            EXPECT_LT(c, 0x80) << host; // every high byte dropped
        }
    }
    EXPECT_FALSE(dos_name_utf8_clean("\xe2\x80\xa9", 3));
    EXPECT_TRUE(dos_name_utf8_clean("\xe2\x82\xac", 3)); // the euro sign shows as itself
}

// Mend: every Default_Ignorable_Code_Point shows as nothing, so a name holding one would
// look like another: each range's first and last point make an alias, and its neighbours
// outside it do not.
TEST(DosNames, CharactersThatShowAsNothingMakeHighBytesIllegal) {
    const long ignorable[][2] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
        {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
        {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    };
    const auto utf8 = [](long point) {
        std::string out;
        if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
        } else if (point < 0x10000) {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (point & 0x3F));
        return out;
    };
    for (const auto &range : ignorable) {
        for (const long point : {range[0], range[1]}) {
            const std::string host = "a" + utf8(point);
            int kind = -1;
            const std::string dos = name_of(host.c_str(), &kind);
            EXPECT_EQ(kind, name_alias) << std::hex << point;
            EXPECT_FALSE(dos_name_utf8_clean(host.data(), host.size())) << std::hex << point;
        }
        for (const long point : {range[0] - 1, range[1] + 1}) {
            const std::string text = utf8(point);
            // U+2029 beside U+202A is the paragraph separator, refused on its own.
            EXPECT_EQ(dos_name_utf8_clean(text.data(), text.size()), point != 0x2029)
                << std::hex << point;
        }
    }
}

TEST(DosNames, CaseAloneNeverMakesTwoNames) {
    int kind = -1;
    EXPECT_EQ(name_of("old.bak", &kind), name_of("OLD.BAK", &kind));
    EXPECT_EQ(kind, name_plain);
}

TEST(DosNames, AliasDependsOnTheWholeNameNotOnlyItsParts) {
    int kind = -1;
    const std::string one = name_of("long name one.txt", &kind);
    const std::string two = name_of("long name two.txt", &kind);
    EXPECT_EQ(one.substr(0, 4), "LON~");
    EXPECT_EQ(two.substr(0, 4), "LON~");
    EXPECT_NE(one, two);
}

TEST(DosNames, ValidityOfTypedNames) {
    EXPECT_TRUE(name_valid_8_3("FOO.TXT"));
    EXPECT_TRUE(name_valid_8_3("FOO"));
    EXPECT_FALSE(name_valid_8_3(""));
    EXPECT_FALSE(name_valid_8_3(".TXT"));
    EXPECT_FALSE(name_valid_8_3("FOO."));
    EXPECT_FALSE(name_valid_8_3("TOOLONGNA.ME"));
    EXPECT_FALSE(name_valid_8_3("A.B.C"));
}

// A short name kept by the file system is taken with a-z upper-cased, and only where it is
// a valid 8.3 name of no device; otherwise the host name's own DOS name holds.
TEST(DosNames, ShortNamesTakenOnlyWhenValid) {
    struct ShortCase {
        std::string kept;
        const char *dos; // null: refused
    };
    const ShortCase cases[] = {
        {"LONGFI~1.TXT", "LONGFI~1.TXT"},
        {"progra~1", "PROGRA~1"},
        {"Mixed~1.Bak", "MIXED~1.BAK"},
        {"CAF\xc3\x89~1.BAK", "CAF\xc3\x89~1.BAK"}, // only a-z change case
        {"caf\xc3\xa9~1.bak", "CAF\xc3\xa9~1.BAK"},
        {"12345678.123", "12345678.123"},
        {"", nullptr},
        {"ODD+1.BAK", nullptr},
        {"A B.TXT", nullptr},
        {"TOOLONGNA.TXT", nullptr},
        {"ABCDEFGHI", nullptr},
        {"A.TEXT", nullptr},
        {"A.B.C", nullptr},
        {".TXT", nullptr},
        {"NUL.TXT", nullptr},
        {"com1", nullptr},
        {"\xff~1.TXT", nullptr},          // no UTF-8
        {"\xe2\x80\xae~1.TXT", nullptr}, // reorders text
        {std::string("AB\0C.TXT", 8), nullptr},
        {"ABCDEFGH.TXTX", nullptr}, // one byte past a DOS name's room
    };
    for (const ShortCase &c : cases) {
        char out[dos_name_room];
        std::memset(out, 0x7F, sizeof out);
        const bool taken = short_dos_name(c.kept.data(), c.kept.size(), out);
        EXPECT_EQ(taken, c.dos != nullptr) << c.kept;
        if (taken && c.dos != nullptr) {
            EXPECT_STREQ(out, c.dos) << c.kept;
        }
    }
}

} // namespace
