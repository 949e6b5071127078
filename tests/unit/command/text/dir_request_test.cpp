// DIR's reading of its parameters.
#include <gtest/gtest.h>

#include <string>

#include "command/text/dir_request.h"

namespace {

// Checks how parse_dir_parameters splits the text after the verb into switches and one path, and
// how is_dir_command recognises the verb and hands over that text. Each refused request must carry
// its own verdict and, for a bad switch or a second path, the piece at fault. The last test covers
// the path's size limit.
struct RequestCase {
    const char *text;
    int verdict;
    unsigned switches;
    const char *path;
    const char *offending;
};

constexpr unsigned all_five = dir_subdirectories | dir_all | dir_bare | dir_wide | dir_pause;

// The first fault from the left decides: " A B /Q" is refused for B, " /Q A B" for /Q. A refused
// request keeps nothing it had read, so " /S/x/B" ends with switches at 0. A slash inside a path
// or within quotes belongs to the path and starts no switch.
const RequestCase request_cases[] = {
    {"", dir_listed, 0, "", ""},
    {" A:\\PROJ", dir_listed, 0, "A:\\PROJ", ""},
    {" /s /a /b /w /p", dir_listed, all_five, "", ""},
    {"/S/A/B/W/P", dir_listed, all_five, "", ""},
    {" *.TXT /S", dir_listed, dir_subdirectories, "*.TXT", ""},
    {" /B,A:\\X;/W", dir_listed, dir_bare | dir_wide, "A:\\X", ""},
    {" \"A:\\ODD NAME\"", dir_listed, 0, "A:\\ODD NAME", ""},
    {" \"/S\"", dir_listed, 0, "/S", ""},
    {" A:/PROJ/SUB", dir_listed, 0, "A:/PROJ/SUB", ""},
    {" /X", dir_bad_switch, 0, "", "/X"},
    {" /S/x/B", dir_bad_switch, 0, "", "/x"},
    {" /SB", dir_bad_switch, 0, "", "/SB"},
    {" /A:H", dir_bad_switch, 0, "", "/A:H"},
    {" /", dir_bad_switch, 0, "", "/"},
    {" /S/", dir_bad_switch, 0, "", "/"},
    {" A:\\ B:\\", dir_too_many, 0, "", "B:\\"},
    {" A B /Q", dir_too_many, 0, "", "B"},
    {" /Q A B", dir_bad_switch, 0, "", "/Q"},
    {" > OUT", dir_redirection, 0, "", ""},
    {" \"A&B\"", dir_listed, 0, "A&B", ""},
    {" A&B", dir_redirection, 0, "", ""},
};

TEST(DirRequest, Table) {
    for (const RequestCase &c : request_cases) {
        DirRequest request;
        EXPECT_EQ(parse_dir_parameters(c.text, &request), c.verdict) << c.text;
        EXPECT_EQ(request.verdict, c.verdict) << c.text;
        EXPECT_EQ(request.switches, c.switches) << c.text;
        EXPECT_STREQ(request.path, c.path) << c.text;
        EXPECT_STREQ(request.offending, c.offending) << c.text;
    }
}

// The parameters begin right after the verb with nothing skipped, so "DIR/W" hands over "/W" and
// "dir /w" keeps its blank.
TEST(DirRequest, VerbInAnyCaseAndRunOnToItsSwitch) {
    struct VerbCase {
        const char *text;
        bool dir;
        const char *parameters;
    };
    const VerbCase cases[] = {
        {"DIR", true, ""},         {"dir /w", true, " /w"},     {"  DiR\tA:", true, "\tA:"},
        {"DIR/W", true, "/W"},     {"DIRX", false, nullptr},    {"DI", false, nullptr},
        {"DEL X", false, nullptr}, {"\"DIR\"", false, nullptr},
    };
    for (const VerbCase &c : cases) {
        const char *parameters = nullptr;
        EXPECT_EQ(is_dir_command(c.text, &parameters), c.dir) << c.text;
        // For other commands the pointer is left unchecked; the null in those rows is only a
        // filler.
        if (c.dir) {
            EXPECT_STREQ(parameters, c.parameters) << c.text;
        }
    }
}

TEST(DirRequest, OverlongPathIsRefusedNotCut) {
    DirRequest request;
    // The leading blank does not count towards the path, so the X's alone fill the room up to its
    // null.
    const std::string fits = " " + std::string(command_path_room - 1, 'X');
    EXPECT_EQ(parse_dir_parameters(fits.c_str(), &request), dir_listed);
    EXPECT_EQ(std::string(request.path).size(), command_path_room - 1);
    // Reuses the request, so the path that fitted must be gone after the refusal.
    EXPECT_EQ(parse_dir_parameters((fits + "Y").c_str(), &request), dir_path_too_long);
    EXPECT_STREQ(request.path, "");
}

} // namespace
