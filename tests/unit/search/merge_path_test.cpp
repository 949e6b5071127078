// Joining a path from drive, directory, name and extension; null and empty both absent.
#include "search/delete_file.h"

#include <gtest/gtest.h>

#include "case_names.h"

#include <cstring>
#include <string>

namespace {

struct MergeCase {
    const char *drive, *dir, *name, *ext, *result;
};

const MergeCase merge_cases[] = {
    {nullptr, "C:\\DOS\\", "OLD.BAK", nullptr, "C:\\DOS\\OLD.BAK"},
    {nullptr, "C:\\DOS", "OLD.BAK", nullptr, "C:\\DOS\\OLD.BAK"},
    {nullptr, "C:/DOS/SUB/", "OLD.BAK", nullptr, "C:\\DOS\\SUB\\OLD.BAK"},
    {nullptr, "A:", "X.TXT", nullptr, "A:\\X.TXT"},
    {"C", "\\DOS", "OLD", "BAK", "C:\\DOS\\OLD.BAK"},
    {"C:", nullptr, "OLD", ".BAK", "C:OLD.BAK"},
    {"C:", "\\DOS\\", nullptr, "BAK", "C:\\DOS\\"},
    {nullptr, nullptr, nullptr, nullptr, ""},
    // Empty counts as absent, like null.
    {"", "", "", "", ""},
    {"C:", "", "OLD", "", "C:OLD"},
    {"", "C:\\DOS", "", "BAK", "C:\\DOS\\"},
    // The drive's '/' turns too; the name's and the extension's stay.
    {"C/", "DOS", "A/B", "C/D", "C\\:DOS\\A/B.C/D"},
    {nullptr, "/", "X", nullptr, "\\X"},
};

class MergePath : public testing::TestWithParam<MergeCase> {};

TEST_P(MergePath, JoinsThePieces) {
    const MergeCase &c = GetParam();
    char out[128];
    std::memset(out, '#', sizeof out);
    merge_path(out, c.drive, c.dir, c.name, c.ext);
    EXPECT_STREQ(out, c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, MergePath, testing::ValuesIn(merge_cases),
                         NamedBy<&MergeCase::result>());

} // namespace
