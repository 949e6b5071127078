// The hand-over's text: the whole identity, 128-bit id and creation time too, goes to the
// interpreter and comes back unchanged; a text of any other shape for the path is refused.
#include "platform/windows/handover/handover_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HandoverText, CarriesTheWholeIdentity) {
    const HostIdentity sent = {0xFEDCBA9876543210u, 0x0003000000012345u, 0x8000000000000001u,
                               133000000000000000u};
    char text[256];
    ASSERT_TRUE(handover_write("C:\\DIR\\X.TXT", sent, text, sizeof text));
    const std::string entry = text;
    ASSERT_EQ(entry.rfind(handover_variable, 0), 0u) << entry;
    HostIdentity read{};
    EXPECT_EQ(handover_read(text + sizeof handover_variable - 1, "C:\\DIR\\X.TXT", &read),
              handover_taken);
    EXPECT_TRUE(same_host_identity(read, sent));
    EXPECT_EQ(handover_read(text + sizeof handover_variable - 1, "C:\\DIR\\Y.TXT", &read),
              handover_absent);
    char tight[20];
    EXPECT_FALSE(handover_write("C:\\DIR\\X.TXT", sent, tight, sizeof tight));
}

TEST(HandoverText, AnyOtherShapeForThePathIsMalformed) {
    HostIdentity read{};
    for (const char *value : {"C:\\X|1|2", "C:\\X|1|2|3", "C:\\X|1|2|3|4|5", "C:\\X|1|2|x|4",
                              "C:\\X|1||3|4", "C:\\X|1|2|3|18446744073709551616"}) {
        EXPECT_EQ(handover_read(value, "C:\\X", &read), handover_malformed) << value;
    }
    EXPECT_EQ(handover_read("C:\\X|1|2|3|4", "C:\\X", &read), handover_taken);
    EXPECT_EQ(read.volume, 1u);
    EXPECT_EQ(read.id_high, 2u);
    EXPECT_EQ(read.id_low, 3u);
    EXPECT_EQ(read.created, 4u);
}

} // namespace
