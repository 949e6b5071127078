// Host names as DIR and the prompts show them.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_listing.h"

namespace {

// Only a-z and A-Z count as the same letter in another case: the two UTF-8 forms of a-umlaut in
// the last check differ in their second byte, so the host name is shown.
TEST(HostShown, HostNameShownOnlyWhenItIsNotTheDosNameInAnotherCase) {
    EXPECT_FALSE(dos_host_name_differs("readme.txt", 10, "README.TXT"));
    EXPECT_FALSE(dos_host_name_differs("ReadMe.Txt", 10, "README.TXT"));
    EXPECT_TRUE(dos_host_name_differs("readme.tx", 9, "README.TXT"));
    EXPECT_TRUE(dos_host_name_differs("Makefile~", 9, "MAK~KBGT"));
    EXPECT_TRUE(dos_host_name_differs("\xC3\xA4.txt", 6, "\xC3\x84.TXT"));
}

// The length is passed along, so a NUL inside the host name is shown instead of ending it.
std::string shown(const std::string &host) {
    char out[dos_shown_name_room];
    dos_show_host_name(host.data(), host.size(), out);
    return out;
}

// A backslash is escaped too, or a name holding the text \x1B would look like one holding that
// byte.
TEST(HostShown, HostNameBytesThatCannotShowAsThemselves) {
    EXPECT_EQ(shown("notes.old.txt"), "notes.old.txt");
    EXPECT_EQ(shown("bad\x1b[31mname"), "bad\\x1B[31mname");
    EXPECT_EQ(shown(std::string("a\0b", 3)), "a\\x00b");
    EXPECT_EQ(shown("tab\there\x7f"), "tab\\x09here\\x7F");
    EXPECT_EQ(shown("back\\slash"), "back\\x5Cslash");
    EXPECT_EQ(shown("caf\xC3\xA9"), "caf\xC3\xA9");
    // Not UTF-8, a C1 control, a direction override, a cut character.
    EXPECT_EQ(shown("caf\xE9"), "caf\\xE9");
    EXPECT_EQ(shown("x\xC2\x9By"), "x\\xC2\\x9By");
    EXPECT_EQ(shown("\xE2\x80\xAEtxt.exe"), "\\xE2\\x80\\xAEtxt.exe");
    EXPECT_EQ(shown("end\xE2\x82"), "end\\xE2\\x82");
    // Each byte can grow to four characters, so 255 bytes need 1020 and the NUL.
    const std::string worst(255, '\x01');
    EXPECT_EQ(shown(worst).size(), 4u * 255);
}

} // namespace
