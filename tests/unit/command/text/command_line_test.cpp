// kv-command's reading of its one command.
#include <gtest/gtest.h>

#include <string>

#include "command/text/command_line.h"

namespace {

// Hands command texts to parse_command_line and checks the verdict, both as returned and as stored
// in ParsedCommand, together with the path it extracted. A table covers verbs, quoting, separators
// and refused characters. A further test builds paths right at the size limit.
struct LineCase {
    const char *text;
    int verdict;
    const char *path;
};

// Quotes make separators and redirection signs part of the path, may open in the middle of it, and
// need not be closed. A quote also ends the verb, as in DEL"X", but a quoted verb is unknown. In
// all rows but those with command_delete the path must come back empty.
const LineCase line_cases[] = {
    {"DEL A:\\X.TXT", command_delete, "A:\\X.TXT"},
    {"del a:\\x.txt", command_delete, "a:\\x.txt"},
    {"ErAsE X", command_delete, "X"},
    {"  DEL\t X ", command_delete, "X"},
    {"DEL \"A:\\ODD ONE.TXT\"", command_delete, "A:\\ODD ONE.TXT"},
    {"DEL \"A:\\A;B&C|D<E>F=G,H\"", command_delete, "A:\\A;B&C|D<E>F=G,H"},
    {"DEL A:\\\"X Y\".Z", command_delete, "A:\\X Y.Z"},
    {"DEL\"X\"", command_delete, "X"},
    {"DEL \"unclosed name", command_delete, "unclosed name"},
    {"DEL", command_no_parameter, ""},
    {"DEL  ;, ", command_no_parameter, ""},
    {"DEL \"\"", command_no_parameter, ""},
    {"DEL A B", command_too_many, ""},
    {"DEL A,B", command_too_many, ""},
    {"DEL A;B", command_too_many, ""},
    {"DEL A=B", command_too_many, ""},
    {"DEL A&B", command_redirection, ""},
    {"DEL A|MORE", command_redirection, ""},
    {"DEL A>NUL", command_redirection, ""},
    {"DEL <A", command_redirection, ""},
    {"DEL /P X", command_switch, ""},
    {"DEL/P", command_switch, ""},
    {"DIR", command_unknown, ""},
    {"DELETE X", command_unknown, ""},
    {"ERASER X", command_unknown, ""},
    {"", command_unknown, ""},
    {"\"DEL\" X", command_unknown, ""},
};

TEST(CommandLine, Table) {
    for (const LineCase &c : line_cases) {
        ParsedCommand parsed;
        EXPECT_EQ(parse_command_line(c.text, &parsed), c.verdict) << c.text;
        EXPECT_EQ(parsed.verdict, c.verdict) << c.text;
        EXPECT_STREQ(parsed.path, c.path) << c.text;
    }
}

// The room includes the terminating null, so command_path_room - 1 characters fit and one more is
// refused.
TEST(CommandLine, OverlongPathIsReportedNotCut) {
    ParsedCommand parsed;
    const std::string fits = "DEL " + std::string(command_path_room - 1, 'X');
    EXPECT_EQ(parse_command_line(fits.c_str(), &parsed), command_delete);
    EXPECT_EQ(std::string(parsed.path).size(), command_path_room - 1);
    const std::string over = fits + "Y";
    // Parses into the same struct again, so the empty path checked next shows that the earlier one
    // was cleared.
    EXPECT_EQ(parse_command_line(over.c_str(), &parsed), command_path_too_long);
    EXPECT_STREQ(parsed.path, "");
}

} // namespace
