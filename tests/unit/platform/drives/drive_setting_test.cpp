// Reading DOSDRIVES: a table of settings, each taken whole or refused whole with what is
// wrong; and the root identities handed on to the interpreters, read back as written.
#include <gtest/gtest.h>

#include <string>

#include "platform/drives/drive_handover.h"
#include "platform/drives/drive_setting.h"

namespace {

// One row of the table. A null `roots` is what marks a setting as refused; `fault` is compared for
// accepted rows too, so those hold "" there and not null.
struct SettingCase {
    const char *setting;
    const char *roots; // "A=/x|C=/y" as read, or null when refused
    const char *fault; // what is wrong, when refused
};

// Empty entries between semicolons are skipped, but a lone space counts as an entry and is
// refused. Letters are taken in either case, which is why "a=/x;A=/x" gives the same drive twice.
// Bytes outside printable ASCII are quoted in the fault as \x and two hex digits.
const SettingCase setting_cases[] = {
    {"", "", ""},
    {";;", "", ""},
    {"A=/x", "A=/x", ""},
    {"A=/x;", "A=/x", ""},
    {";A=/x;;d=/y;", "A=/x|D=/y", ""},
    {"c=/a dir;A=/", "A=/|C=/a dir", ""},
    {"A=/x ", "A=/x ", ""}, // taken as it stands: whether "/x " exists is asked later
    {"A=/x; ", nullptr, "an entry is not LETTER=ROOT: \" \""},
    {" A=/x", nullptr, "an entry is not LETTER=ROOT: \" A=/x\""},
    {"A=", nullptr, "drive A: has no root"},
    {"A", nullptr, "an entry is not LETTER=ROOT: \"A\""},
    {"A=/x;A=/y", nullptr, "drive A: is given twice"},
    {"a=/x;A=/x", nullptr, "drive A: is given twice"},
    {"A=x", nullptr, "the root of A: is not absolute: \"x\""},
    {"A=./x", nullptr, "the root of A: is not absolute: \"./x\""},
    {"garbage", nullptr, "an entry is not LETTER=ROOT: \"garbage\""},
    {"AB=/x", nullptr, "an entry is not LETTER=ROOT: \"AB=/x\""},
    {"1=/x", nullptr, "an entry is not LETTER=ROOT: \"1=/x\""},
    {"A:/x", nullptr, "an entry is not LETTER=ROOT: \"A:/x\""},
    {"A=/x;B=y\n", nullptr, "the root of B: is not absolute: \"y\\x0A\""},
    {"\xc3\x84=/x", nullptr, "an entry is not LETTER=ROOT: \"\\xC3\\x84=/x\""},
};

// Writes the roots in letter order, whatever their order in the setting: "c=/a dir;A=/" comes out
// as "A=/|C=/a dir". Each root is read by its length, so no NUL is expected after it.
std::string roots_text(const DriveRoots &roots) {
    std::string text;
    for (int i = 0; i < dos_drive_count; ++i) {
        if (roots.root[i] != nullptr) {
            text += std::string(text.empty() ? "" : "|") + static_cast<char>('A' + i) + "=" +
                    std::string(roots.root[i], roots.length[i]);
        }
    }
    return text;
}

TEST(DriveSetting, TakenWholeOrRefusedWhole) {
    for (const SettingCase &c : setting_cases) {
        DriveRoots roots;
        // Left unset on purpose for the check below: an accepted setting must still write an empty
        // string here.
        char fault[drive_fault_room];
        const int result = drive_setting_read(c.setting, &roots, fault);
        EXPECT_EQ(result, c.roots == nullptr ? -1 : 0) << c.setting;
        EXPECT_STREQ(fault, c.fault) << c.setting;
        if (c.roots != nullptr) {
            EXPECT_EQ(roots_text(roots), c.roots) << c.setting;
        }
    }
}

// The root lacks its leading slash, so the whole 3000-letter text would be quoted in the fault.
// The message must end in three dots and the closing quote, with no raw newline.
TEST(DriveSetting, LongTextInAFaultIsCutOnOneLine) {
    const std::string setting = "A=" + std::string(3000, 'x') + "\n";
    DriveRoots roots;
    char fault[drive_fault_room];
    EXPECT_EQ(drive_setting_read(setting.c_str(), &roots, fault), -1);
    const std::string text = fault;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "...\"");
}

TEST(DriveHandover, ReadsBackWhatItWrote) {
    // The drives not named below stay zero. They get no entry in the text, yet must read back as
    // the same zeros, so the reader has to fill every slot of `back`.
    RootIdentity ids[dos_drive_count] = {};
    ids[0] = RootIdentity{root_fixed, 2049, 12345678901ULL};
    ids[2] = RootIdentity{root_gone, 0, 0};
    ids[25] = RootIdentity{root_fixed, 0, 2};
    char text[drive_handover_room];
    drive_handover_write(ids, text);
    EXPECT_STREQ(text, "A=2049:12345678901;C=-;Z=0:2;");
    RootIdentity back[dos_drive_count];
    ASSERT_EQ(drive_handover_read(text, back), 0);
    for (int i = 0; i < dos_drive_count; ++i) {
        EXPECT_EQ(back[i].state, ids[i].state) << i;
        EXPECT_EQ(back[i].device, ids[i].device) << i;
        EXPECT_EQ(back[i].inode, ids[i].inode) << i;
    }
}

// With 20-digit numbers an entry takes 2 + 20 + 1 + 20 + 1 = 44 characters, so 26 drives need 1144
// and a NUL.
TEST(DriveHandover, EveryDriveAtTheLargestIdentityFitsItsRoom) {
    RootIdentity ids[dos_drive_count];
    for (RootIdentity &id : ids) {
        id = RootIdentity{root_fixed, static_cast<dev_t>(~0ULL), static_cast<ino_t>(~0ULL)};
    }
    char text[drive_handover_room + 1];
    // A guard byte just past the room: a writer that ran over by one would change it.
    text[drive_handover_room] = 'x';
    drive_handover_write(ids, text);
    EXPECT_EQ(text[drive_handover_room], 'x');
    EXPECT_EQ(std::string(text).substr(0, 46), "A=18446744073709551615:18446744073709551615;B=");
    RootIdentity back[dos_drive_count];
    ASSERT_EQ(drive_handover_read(text, back), 0);
    for (int i = 0; i < dos_drive_count; ++i) {
        EXPECT_EQ(back[i].device, ids[i].device) << i;
        EXPECT_EQ(back[i].inode, ids[i].inode) << i;
    }
}

// The reader takes only the writer's own form. Lower case, a repeated drive, an empty entry and a
// number too large for its type are refused, though a setting may have the first and the third.
TEST(DriveHandover, AnythingElseIsRefused) {
    const char *const texts[] = {
        "A",     "A=",        "A=1",    "A=1:",  "A=:2",
        "a=1:2", "A=1:2;A=-", "A=1:2x", "A=-;;", "A=99999999999999999999999:1",
        " A=1:2"};
    for (const char *text : texts) {
        RootIdentity ids[dos_drive_count];
        EXPECT_EQ(drive_handover_read(text, ids), -1) << text;
    }
    // Empty text is valid and means that no drive is mapped.
    RootIdentity ids[dos_drive_count];
    EXPECT_EQ(drive_handover_read("", ids), 0);
    EXPECT_EQ(ids[2].state, root_unmapped);
}

} // namespace
