// UNDELETE's reading of its command and parameters, by DIR's rules with its own switches.
#include <gtest/gtest.h>

#include "command/text/undelete_request.h"

namespace {

// For a refused text, offending is the word at fault, or empty where the verdict names none.
struct RequestCase {
    const char *text;
    int verdict;
    unsigned switches;
    const char *path;
    const char *offending;
};

// Switches may touch one another, and quotes let a path hold a space without being kept in it. A
// refusal clears what was read before it: " A B" reports B and leaves the path empty.
const RequestCase request_cases[] = {
    {"", dir_listed, 0, "", ""},
    {" A:\\SUB\\*.BAK /LIST", dir_listed, undelete_list, "A:\\SUB\\*.BAK", ""},
    {" /list/All /PuRgE", dir_listed, undelete_list | undelete_all | undelete_purge, "", ""},
    {" \"A:\\ODD NAME\" /ALL", dir_listed, undelete_all, "A:\\ODD NAME", ""},
    {" /L", dir_bad_switch, 0, "", "/L"},
    {" /LISTS", dir_bad_switch, 0, "", "/LISTS"},
    {" /S", dir_bad_switch, 0, "", "/S"},
    {" A B", dir_too_many, 0, "", "B"},
    {" A:\\X > OUT", dir_redirection, 0, "", ""},
};

TEST(UndeleteRequest, ReadAsDirReadsItsOwn) {
    for (const RequestCase &c : request_cases) {
        // All three fields are compared after refusals too, so the parser has to set them on those
        // paths as well.
        DirRequest request;
        EXPECT_EQ(parse_undelete_parameters(c.text, &request), c.verdict) << c.text;
        EXPECT_EQ(request.switches, c.switches) << c.text;
        EXPECT_STREQ(request.path, c.path) << c.text;
        EXPECT_STREQ(request.offending, c.offending) << c.text;
    }
}

TEST(UndeleteRequest, TheVerbInAnyCaseAndNothingElse) {
    const char *parameters = nullptr;
    EXPECT_TRUE(is_undelete_command("undelete /LIST", &parameters));
    // The rest keeps its leading space, the form in which the rows above hand parameters to the
    // parser.
    EXPECT_STREQ(parameters, " /LIST");
    EXPECT_TRUE(is_undelete_command("UnDelete", &parameters));
    EXPECT_FALSE(is_undelete_command("UNDEL /LIST", &parameters));
    EXPECT_FALSE(is_undelete_command("DEL X", &parameters));
}

} // namespace
