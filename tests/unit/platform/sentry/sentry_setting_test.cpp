// Reading DOSSENTRY: a table of settings, each taken whole with its limits or refused
// whole with what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "platform/sentry/sentry_setting.h"

namespace {

struct SettingCase {
    const char *setting;
    const char *drives; // "A=7d,20%|C=1d,90%" as read, or null when refused
    const char *fault;  // what is wrong, when refused
};

// A drive given without a limit gets 7 days and 20%, and one given with a single limit keeps the
// default for the other. Letters are taken in either case and limits in either order. An empty
// entry between semicolons is skipped, but an empty limit after a comma is a fault, as is a
// leading zero or a capital D.
const SettingCase setting_cases[] = {
    {"", "", ""},
    {";;", "", ""},
    {"A", "A=7d,20%", ""},
    {"a;", "A=7d,20%", ""},
    {"A=1d", "A=1d,20%", ""},
    {"A=365d,90%", "A=365d,90%", ""},
    {"c=1%,3d;A", "A=7d,20%|C=3d,1%", ""},
    {"A=0d", nullptr, "a limit of A: is not 1d-365d or 1%-90%: \"0d\""},
    {"A=366d", nullptr, "a limit of A: is not 1d-365d or 1%-90%: \"366d\""},
    {"A=91%", nullptr, "a limit of A: is not 1d-365d or 1%-90%: \"91%\""},
    {"A=07d", nullptr, "a limit of A: is not 1d-365d or 1%-90%: \"07d\""},
    {"A=7", nullptr, "a limit of A: is not 1d-365d or 1%-90%: \"7\""},
    {"A=7D", nullptr, "a limit of A: is not 1d-365d or 1%-90%: \"7D\""},
    {"A=7d,", nullptr, "a limit of A: is not 1d-365d or 1%-90%: \"\""},
    {"A=7d,8d", nullptr, "drive A: gives its age limit twice"},
    {"A=5%,6%", nullptr, "drive A: gives its size limit twice"},
    {"A=", nullptr, "an entry is not LETTER[=LIMIT[,LIMIT]]: \"A=\""},
    {"AB", nullptr, "an entry is not LETTER[=LIMIT[,LIMIT]]: \"AB\""},
    {" A", nullptr, "an entry is not LETTER[=LIMIT[,LIMIT]]: \" A\""},
    {"A; ", nullptr, "an entry is not LETTER[=LIMIT[,LIMIT]]: \" \""},
    {"A=/x", nullptr, "a limit of A: is not 1d-365d or 1%-90%: \"/x\""},
    {"A;a", nullptr, "drive A: is given twice"},
    {"1", nullptr, "an entry is not LETTER[=LIMIT[,LIMIT]]: \"1\""},
};

// Puts the guarded drives in letter order whatever the order of the setting, so "c=1%,3d;A" reads
// back as "A=7d,20%|C=3d,1%". No guarded drive gives an empty text.
std::string drives_text(const SentryLimits &limits) {
    std::string text;
    for (int i = 0; i < dos_drive_count; ++i) {
        if (limits.guarded[i]) {
            text += std::string(text.empty() ? "" : "|") + static_cast<char>('A' + i) + "=" +
                    std::to_string(limits.days[i]) + "d," + std::to_string(limits.percent[i]) +
                    "%";
        }
    }
    return text;
}

TEST(SentrySetting, TakenWholeOrRefusedWhole) {
    for (const SettingCase &c : setting_cases) {
        SentryLimits limits;
        char fault[drive_fault_room];
        const int result = sentry_setting_read(c.setting, &limits, fault);
        EXPECT_EQ(result, c.drives == nullptr ? -1 : 0) << c.setting;
        // Checked on success as well: the buffer starts uninitialised, so the reader has to leave
        // an empty string in it when nothing is wrong.
        EXPECT_STREQ(fault, c.fault) << c.setting;
        // Limits are compared only for a setting that should be taken; for a refused one the test
        // asks nothing of them.
        if (c.drives != nullptr) {
            EXPECT_EQ(drives_text(limits), c.drives) << c.setting;
        }
    }
}

} // namespace
