// The terminal's key sequences as PC key codes, and cursor reports among typed keys.
#include "platform/console/key_decode.h"
#include "platform/console/key_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const unsigned char *bytes_of(const std::string &text) {
    return reinterpret_cast<const unsigned char *>(text.data());
}

KeyDecoded decode(const std::string &text, KeyFollow follow = key_more_may_follow) {
    KeyDecoder decoder{key_open_none, 0, false, 0};
    return key_decode(&decoder, {bytes_of(text), text.size(), text.size()}, follow);
}

// Every key code the reads give, through the keyboard's loop (key_feed.h).
std::vector<int> codes_of_reads(std::vector<std::string> reads, std::size_t room = 256,
                                FeedPause pause = pause_none) {
    FedKeys fed = feed_keys(std::move(reads), room, pause);
    EXPECT_TRUE(fed.fault == nullptr) << "the decoder " << fed.fault;
    return fed.codes;
}

// Every key code the bytes give when they all came in one read and nothing follows.
std::vector<int> codes_of(const std::string &text) {
    return codes_of_reads({text});
}

struct SequenceCase {
    const char *name;
    std::string bytes;
    int scan_code;
};

class ExtendedKey : public testing::TestWithParam<SequenceCase> {};

TEST_P(ExtendedKey, GivesZeroThenItsScanCode) {
    const SequenceCase &c = GetParam();
    KeyDecoded key = decode(c.bytes);
    EXPECT_EQ(key.status, key_decoded);
    EXPECT_EQ(key.length, c.bytes.size());
    EXPECT_EQ(key.code, 0);
    EXPECT_EQ(key.scan_code, c.scan_code);
}

const SequenceCase sequences[] = {
    {"csi_up", "\x1b[A", 72},
    {"csi_down", "\x1b[B", 80},
    {"csi_right", "\x1b[C", 77},
    {"csi_left", "\x1b[D", 75},
    {"csi_home", "\x1b[H", 71},
    {"csi_end", "\x1b[F", 79},
    {"ss3_up", "\x1bOA", 72},
    {"ss3_down", "\x1bOB", 80},
    {"ss3_right", "\x1bOC", 77},
    {"ss3_left", "\x1bOD", 75},
    {"ss3_home", "\x1bOH", 71},
    {"ss3_end", "\x1bOF", 79},
    {"vt_home", "\x1b[1~", 71},
    {"vt_insert", "\x1b[2~", 82},
    {"vt_delete", "\x1b[3~", 83},
    {"vt_end", "\x1b[4~", 79},
    {"vt_page_up", "\x1b[5~", 73},
    {"vt_page_down", "\x1b[6~", 81},
    {"rxvt_home", "\x1b[7~", 71},
    {"rxvt_end", "\x1b[8~", 79},
    {"ss3_f1", "\x1bOP", 59},
    {"ss3_f2", "\x1bOQ", 60},
    {"ss3_f3", "\x1bOR", 61},
    {"ss3_f4", "\x1bOS", 62},
    {"vt_f1", "\x1b[11~", 59},
    {"vt_f2", "\x1b[12~", 60},
    {"vt_f3", "\x1b[13~", 61},
    {"vt_f4", "\x1b[14~", 62},
    {"vt_f5", "\x1b[15~", 63},
    {"vt_f6", "\x1b[17~", 64},
    {"vt_f7", "\x1b[18~", 65},
    {"vt_f8", "\x1b[19~", 66},
    {"vt_f9", "\x1b[20~", 67},
    {"vt_f10", "\x1b[21~", 68},
    {"vt_f11", "\x1b[23~", 133},
    {"vt_f12", "\x1b[24~", 134},
    {"linux_f1", "\x1b[[A", 59},
    {"linux_f2", "\x1b[[B", 60},
    {"linux_f3", "\x1b[[C", 61},
    {"linux_f4", "\x1b[[D", 62},
    {"linux_f5", "\x1b[[E", 63},
    // Modifiers are read past: the key is the unmodified one.
    {"ctrl_up", "\x1b[1;5A", 72},
    {"shift_end", "\x1b[1;2F", 79},
    {"alt_delete", "\x1b[3;3~", 83},
    {"ctrl_f5", "\x1b[15;5~", 63},
    {"shift_f1", "\x1b[1;2P", 59},
    {"ss3_modified_up", "\x1bO5A", 72},
};

INSTANTIATE_TEST_SUITE_P(Sequences, ExtendedKey, testing::ValuesIn(sequences),
                         [](const testing::TestParamInfo<SequenceCase> &row) {
                             return std::string(row.param.name);
                         });

TEST(KeyDecode, OrdinaryBytesAreTheirOwnCodes) {
    for (int byte :
         {1, 3, 13, 10, int{'a'}, int{'Y'}, int{' '}, int{'~'}, 0x7F, 0x80, 0xE9, 0xFF}) {
        std::string text(1, static_cast<char>(byte));
        text += "x";
        KeyDecoded key = decode(text);
        EXPECT_EQ(key.status, key_decoded) << byte;
        EXPECT_EQ(key.length, 1u) << byte;
        EXPECT_EQ(key.code, byte);
        EXPECT_EQ(key.scan_code, -1) << byte;
    }
}

TEST(KeyDecode, LoneEscapeWaitsThenGives27) {
    EXPECT_EQ(decode("\x1b").status, key_need_more);
    KeyDecoded key = decode("\x1b", key_no_more_follow);
    EXPECT_EQ(key.status, key_decoded);
    EXPECT_EQ(key.length, 1u);
    EXPECT_EQ(key.code, 27);
    EXPECT_EQ(key.scan_code, -1);
}

TEST(KeyDecode, EscapeThenAControlOrEscapeAreTwoKeys) {
    EXPECT_EQ(codes_of("\x1b\x1b[A"), (std::vector<int>{27, 0, 72}));
    EXPECT_EQ(codes_of("\x1b\r"), (std::vector<int>{27, 13}));
    EXPECT_EQ(codes_of("\x1b\x7f"), (std::vector<int>{27, 0x7F}));
    EXPECT_EQ(codes_of("\x1b\xe9"), (std::vector<int>{27, 0xE9}));
}

struct AltCase {
    char key;
    int scan_code; // -1: the PC has no code for Alt with it
};

TEST(KeyDecode, EscapeThenAPrintableKeyInOneReadIsAltWithIt) {
    const AltCase cases[] = {
        {'y', 0x15}, {'Y', 0x15}, {'n', 0x31}, {'N', 0x31}, {'q', 0x10}, {'Q', 0x10},
        {'p', 0x19}, {'a', 0x1E}, {'l', 0x26}, {'z', 0x2C}, {'m', 0x32}, {'1', 0x78},
        {'9', 0x80}, {'0', 0x81}, {'-', 0x82}, {'=', 0x83}, {'!', -1},   {' ', -1},
        {';', -1},   {'~', -1},
    };
    for (const AltCase &c : cases) {
        std::vector<int> expected;
        if (c.scan_code >= 0) {
            expected = {0, c.scan_code};
        }
        EXPECT_EQ(codes_of(std::string("\x1b") + c.key), expected) << c.key;
        expected.push_back('k');
        EXPECT_EQ(codes_of(std::string("\x1b") + c.key + "k"), expected) << c.key;
    }
}

// Mend: Esc and an introducer byte begin a sequence however they came, never Alt with it:
// at the end of input nothing is given, and a read after a lone Esc continues it.
TEST(KeyDecode, EscapeThenAnIntroducerIsNeverAlt) {
    for (char introducer : std::string("[O]PX^_")) {
        const std::string begun = std::string("\x1b") + introducer;
        EXPECT_EQ(codes_of(begun), (std::vector<int>{})) << introducer;
        EXPECT_EQ(codes_of_reads({"\x1b", std::string(1, introducer)}), (std::vector<int>{}))
            << introducer;
        // Given as Esc once its moment passed, the Esc still begins what follows it.
        EXPECT_EQ(codes_of_reads({"\x1b", std::string(1, introducer)}, 256, pause_past_moment),
                  (std::vector<int>{27}))
            << introducer;
    }
    EXPECT_EQ(codes_of_reads({"\x1b", "[Ay"}, 256, pause_past_moment),
              (std::vector<int>{27, 0, 72, 'y'}));
    EXPECT_EQ(codes_of_reads({"\x1b", "]2;yes\x07y"}, 256, pause_past_moment),
              (std::vector<int>{27, 'y'}));
}

// Mend: a report split in time by a slow link answers nothing, as it does in one read.
TEST(KeyDecode, ReportsSplitByPausesAreDroppedWhole) {
    struct Split {
        const char *name;
        std::vector<std::string> reads;
    };
    const Split splits[] = {
        {"esc | [M | payload", {"\x1b", "[M", " yy", "k"}},
        {"[M | payload", {"\x1b[M", " y", "y", "k"}},
        {"csi parameters", {"\x1b[", "1;5", "y", "k"}},
        {"sgr mouse", {"\x1b[<0;89;", "121M", "k"}},
        {"osc in its body", {"\x1b]11;rgb:", "yyyy/nnnn/qqqq\x07", "k"}},
        {"dcs in its body", {"\x1bP1$r0;1;", "yNq\x1b\\", "k"}},
        {"8-bit csi", {"\x9b", "<0;89;121M", "k"}},
        {"8-bit csi as utf-8", {"\xc2\x9b", "<0;89;121M", "k"}},
        {"ss3", {"\x1bO", "y", "k"}},
        {"utf-8 mouse", {"\x1b[M \xc3", "\xbf\xc2", "\xa0", "k"}},
    };
    for (const Split &split : splits) {
        std::vector<int> expected{'k'};
        if (split.reads[0] == "\x1b") {
            expected.insert(expected.begin(), 27);
        }
        EXPECT_EQ(codes_of_reads(split.reads, 256, pause_past_moment), expected) << split.name;
    }
}

// Mend: a paste answers nothing. Everything between the markers is dropped, however it
// is split; the keys typed before it and after it are keys.
TEST(KeyDecode, PastedTextIsNoKey) {
    EXPECT_EQ(codes_of("n\x1b[200~yyy\x1b[201~k"), (std::vector<int>{'n', 'k'}));
    EXPECT_EQ(codes_of("\x1b[200~y\x1b[Aq\x1b]2;x\x07\x1b[201~k"), (std::vector<int>{'k'}));
    EXPECT_EQ(codes_of_reads({"\x1b[200~y", "y\x1b[2", "01~k"}), (std::vector<int>{'k'}));
    EXPECT_EQ(codes_of_reads({"\x1b[2", "00~", "yyy", "\x1b[201~", "k"}, 256, pause_past_moment),
              (std::vector<int>{'k'}));
    EXPECT_EQ(codes_of_reads({"\x1b[200~" + std::string(300, 'y'), "\x1b[201~k"}, 64),
              (std::vector<int>{'k'}));
    // A paste never ended gives the keys back after its silence, as a string does.
    EXPECT_EQ(codes_of_reads({"\x1b[200~yy", "k"}, 256, pause_past_string),
              (std::vector<int>{'k'}));
    EXPECT_EQ(codes_of_reads({"\x1b[200~yy", "k"}, 256, pause_past_moment),
              (std::vector<int>{}));
}

// Mend: a string ends after its silence, so a terminal that never ends it loses no key
// for longer than that; a control sequence waits for its final byte however long.
TEST(KeyDecode, OnlyAStringEndsBySilence) {
    EXPECT_EQ(codes_of_reads({"\x1b]2;ab", "yk"}, 256, pause_past_string),
              (std::vector<int>{'y', 'k'}));
    EXPECT_EQ(codes_of_reads({"\x1bPq", "yk"}, 256, pause_past_string),
              (std::vector<int>{'y', 'k'}));
    EXPECT_EQ(codes_of_reads({"\x1b[1;", "yk"}, 256, pause_past_string),
              (std::vector<int>{'k'}));
    EXPECT_EQ(codes_of_reads({"\x1b[M", "yyyk"}, 256, pause_past_string),
              (std::vector<int>{'k'}));
}

// Mend: a byte that continues a UTF-8 character is no 8-bit control, though the link cut
// the character; C2 and 80-9F are the 8-bit controls' own UTF-8 form.
TEST(KeyDecode, ACutCharacterHidesNoControl) {
    EXPECT_EQ(codes_of_reads({"\xc4", "\x9by"}, 256, pause_past_moment),
              (std::vector<int>{0xC4, 0x9B, 'y'}));
    EXPECT_EQ(codes_of_reads({"\xe2\x80", "\x9dy"}, 256, pause_past_moment),
              (std::vector<int>{0xE2, 0x80, 0x9D, 'y'}));
    EXPECT_EQ(codes_of_reads({"\xc2", "\x9b<0;89;121Mk"}, 256, pause_past_moment),
              (std::vector<int>{0xC2, 'k'}));
}

TEST(KeyDecode, ReadCutByAFullBufferIsStillOneRead) {
    std::vector<int> expected(63, 'a');
    expected.insert(expected.end(), {0, 0x15});
    EXPECT_EQ(codes_of_reads({std::string(63, 'a') + "\x1by"}, 64), expected);
}

TEST(KeyDecode, EscapeAloneThenAKeyInALaterReadAreTwoKeys) {
    for (std::string key : {"y", "n", "q", "Y", "1", "yes"}) {
        std::vector<int> expected{27};
        expected.insert(expected.end(), key.begin(), key.end());
        EXPECT_EQ(codes_of_reads({"\x1b", key}), expected) << key;
    }
}

TEST(KeyDecode, SequencesFollowedByTypedKeys) {
    EXPECT_EQ(codes_of("\x1b[Ay\x1bOPn"), (std::vector<int>{0, 72, 'y', 0, 59, 'n'}));
    EXPECT_EQ(codes_of("a\x1b[6~\x1b[[Eb"), (std::vector<int>{'a', 0, 81, 0, 63, 'b'}));
    // SS3 takes one byte; a digit is a modifier only when a key letter follows.
    EXPECT_EQ(codes_of("\x1bO5q"), (std::vector<int>{'q'}));
    EXPECT_EQ(codes_of("\x1bO5Ay"), (std::vector<int>{0, 72, 'y'}));
}

TEST(KeyDecode, SplitSequenceAsksForMoreAtEveryCut) {
    const std::string whole = "\x1b[15;5~";
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        EXPECT_EQ(decode(whole.substr(0, cut)).status, key_need_more) << "cut at " << cut;
    }
    KeyDecoded key = decode(whole + "z");
    EXPECT_EQ(key.length, whole.size());
    EXPECT_EQ(key.scan_code, 63);
}

// Cut short by the end of input, the introducer is dropped and the bytes after come as
// typed: parameters, never a final byte.
TEST(KeyDecode, SequenceCutOffByTheEndOfInputLeavesItsParameters) {
    EXPECT_EQ(codes_of("\x1b["), (std::vector<int>{}));
    EXPECT_EQ(codes_of("\x1bO"), (std::vector<int>{}));
    EXPECT_EQ(codes_of("\x1b[1;"), (std::vector<int>{'1', ';'}));
    EXPECT_EQ(codes_of("\x1b[["), (std::vector<int>{'['}));
    EXPECT_EQ(codes_of_reads({"\x1b", "[1;"}), (std::vector<int>{'1', ';'}));
    EXPECT_EQ(codes_of_reads({"\x1b", "O"}), (std::vector<int>{}));
}

TEST(KeyDecode, ByteThatCannotBelongBreaksTheSequence) {
    EXPECT_EQ(codes_of("\x1b[1\r"), (std::vector<int>{'1', 13}));
    EXPECT_EQ(codes_of("\x1bO\x7f"), (std::vector<int>{0x7F}));
    EXPECT_EQ(codes_of_reads({"\x1b", "[1\r"}), (std::vector<int>{'1', 13}));
}

TEST(KeyDecode, SequenceSplitAcrossReadsIsOneKey) {
    EXPECT_EQ(codes_of_reads({"\x1b", "[A"}), (std::vector<int>{0, 72}));
    EXPECT_EQ(codes_of_reads({"\x1b[1", ";5", "C"}), (std::vector<int>{0, 77}));
    EXPECT_EQ(codes_of_reads({"\x1b[M", " y", "yk"}), (std::vector<int>{'k'}));
    EXPECT_EQ(codes_of_reads({"\x1b]2;y", "es\x1b", "\\k"}), (std::vector<int>{'k'}));
}

// Reports and strings a terminal sends: each is dropped whole, and the key after it stays.
TEST(KeyDecode, TerminalReportsAndStringsAreDroppedWhole) {
    const char *reports[] = {
        "\x1b[M Yy", // X10 mouse, coordinates 'Y' and 'y'
        "\x1b[M#Nn", // X10 mouse release
        "\x1b[MQqY",
        "\x1b[M \xc2\x80y",        // UTF-8 mouse (mode 1005), column 96
        "\x1b[M#\xc3\xbf\xc2\xa0", // UTF-8 mouse, both coordinates large
        "\x1b[<0;89;121M",         // SGR mouse press
        "\x1b[<0;78;110m",         // SGR mouse release
        "\x1b[32;89;121M",         // urxvt mouse
        "\x1b[tYy",                // highlight mouse, two characters
        "\x1b[TYyNnQq",            // highlight mouse, six characters
        "\x1b[I",                  // focus in
        "\x1b[O",                  // focus out
        "\x1b[201~",               // paste ends
        "\x1b[?2004;2$y",          // mode report
        "\x1b[4;1$y",              // ANSI mode report
        "\x1b[Y",                  // CSI with final Y
        "\x1b[2Y",
        "\x1b[1;5y",
        "\x1b[>0;95;0c", // device attributes
        "\x1bOy",        // SS3 y
        "\x1bOn",
        "\x1bOM",                           // SS3 M, the keypad Enter
        "\x1b]11;rgb:yyyy/nnnn/qqqq\x07",   // OSC ended by BEL
        "\x1b]11;rgb:yyyy/nnnn/qqqq\x1b\\", // ended by ST
        "\x1b]2;yes\x9c",                   // ended by the 8-bit ST
        "\x1b]2;yes\xc2\x9c",               // ended by ST in UTF-8 form
        "\x1b]2;\xc4\x9cyes\x07",           // a UTF-8 character whose last byte is 9C is not ST
        "\x1bP1$r0;1;yNq\x1b\\",            // DCS reply
        "\x1bP>|XTerm(yes)\x07",
        "\x1b_Gi=1;OK y\x1b\\", // APC
        "\x1b^yes\x1b\\",       // PM
        "\x1bXno\x1b\\",        // SOS
        "\x1b]2;yes\x18",       // CAN ends a string
        "\x9b<0;89;121M",       // 8-bit CSI
        "\x9bM Yy",
        "\x8fy", // 8-bit SS3
        "\x9d"
        "2;yes\x9c",          // 8-bit OSC
        "\x90yes\x1b\\",      // 8-bit DCS
        "\xc2\x9b<0;89;121M", // CSI in UTF-8 form
        "\xc2\x9d"
        "2;yes\xc2\x9c",
    };
    for (const char *report : reports) {
        std::string text = report;
        EXPECT_EQ(codes_of(text + "k"), (std::vector<int>{'k'})) << text.substr(1);
        EXPECT_EQ(codes_of(text), (std::vector<int>{})) << text.substr(1);
    }
}

TEST(KeyDecode, StringEndsAtAnEscapeThatBeginsSomethingElse) {
    EXPECT_EQ(codes_of("\x1b]2;yes\x1b[Ak"), (std::vector<int>{0, 72, 'k'}));
    EXPECT_EQ(codes_of_reads({"\x1b]2;yes\x1b", "[A"}), (std::vector<int>{0, 72}));
}

TEST(KeyDecode, UnendedStringIsDroppedWhenNothingMoreCame) {
    EXPECT_EQ(codes_of_reads({"\x1b]2;yes"}), (std::vector<int>{}));
    EXPECT_EQ(codes_of_reads({"\x1b]2;yes\x1b"}), (std::vector<int>{27}));
}

TEST(KeyDecode, Utf8CharactersAreTheirBytesAndHideNoControl) {
    EXPECT_EQ(codes_of("\xc3\xa9y"), (std::vector<int>{0xC3, 0xA9, 'y'}));
    EXPECT_EQ(codes_of("\xc3\x9by"), (std::vector<int>{0xC3, 0x9B, 'y'}));
    EXPECT_EQ(codes_of("\xe2\x80\x9d;y"), (std::vector<int>{0xE2, 0x80, 0x9D, ';', 'y'}));
    EXPECT_EQ(codes_of("\xc3y"), (std::vector<int>{0xC3, 'y'}));
    EXPECT_EQ(codes_of_reads({"\xc3", "\x9by"}), (std::vector<int>{0xC3, 0x9B, 'y'}));
    EXPECT_EQ(decode("\xc3").status, key_need_more);
}

TEST(KeyDecode, CompleteSequencesWithNoPcKeyAreDroppedWhole) {
    const char *unknown[] = {
        "\x1b[Z",        // Shift-Tab
        "\x1b[E",        // keypad 5
        "\x1b[99~",      // no such key
        "\x1b[16~",      // the gap between F5 and F6
        "\x1bOx",        // application keypad
        "\x1b[?1;2c",    // a device report
        "\x1b[<0;10;5M", // a mouse report
        "\x1b[12;40R",   // a cursor report that came late
        "\x1b[[Z",       // Linux console, no such key
        "\x1b[2A",       // a count on a cursor key is no key
    };
    for (const char *sequence : unknown) {
        std::string text = sequence;
        KeyDecoded key = decode(text + "k");
        EXPECT_EQ(key.status, key_dropped) << text.substr(1);
        EXPECT_EQ(key.length, text.size()) << text.substr(1);
        EXPECT_EQ(codes_of(text + "k"), (std::vector<int>{'k'})) << text.substr(1);
    }
}

// However long, a control sequence or string is dropped to its end, even when it does not
// fit in the bytes held at once.
TEST(KeyDecode, OverlongSequencesAreDroppedToTheirEnd) {
    std::string parameters = "\x1b[" + std::string(300, '1') + ";" + std::string(40, '2');
    EXPECT_EQ(codes_of(parameters + "~k"), (std::vector<int>{'k'}));
    EXPECT_EQ(codes_of_reads({parameters + "yk"}, 64), (std::vector<int>{'k'}));
    EXPECT_EQ(codes_of_reads({parameters, "Yk"}, 64), (std::vector<int>{'k'}));
    std::string body;
    for (int i = 0; i < 300; ++i) {
        body += "yYnNqQ\xc3\xa9";
    }
    for (std::string end : {"\x07", "\x1b\\", "\x9c", "\xc2\x9c"}) {
        EXPECT_EQ(codes_of_reads({"\x1b]52;c;" + body + end + "k"}, 64), (std::vector<int>{'k'}));
        EXPECT_EQ(codes_of_reads({"\x1bP" + body, body + end + "k"}, 100), (std::vector<int>{'k'}));
    }
}

TEST(KeyDecode, HugeParameterDoesNotOverflow) {
    EXPECT_EQ(codes_of("\x1b[99999999999999~x"), (std::vector<int>{'x'}));
}

struct ReportCase {
    const char *name;
    std::string bytes;
    std::size_t start;
    std::size_t length;
    int row;
    int column;
};

class CursorReportIn : public testing::TestWithParam<ReportCase> {};

TEST_P(CursorReportIn, IsFoundAmongTypedKeys) {
    const ReportCase &c = GetParam();
    CursorReport report{};
    ASSERT_EQ(find_cursor_report(bytes_of(c.bytes), c.bytes.size(), &report), 1);
    EXPECT_EQ(report.start, c.start);
    EXPECT_EQ(report.length, c.length);
    EXPECT_EQ(report.row, c.row);
    EXPECT_EQ(report.column, c.column);
}

const ReportCase reports[] = {
    {"alone", "\x1b[5;10R", 0, 7, 5, 10},
    {"after_keys", "yn\x1b[25;80R", 2, 8, 25, 80},
    {"between_keys", "a\x1b[1;1Rb", 1, 6, 1, 1},
    {"after_an_arrow", "\x1b[A\x1b[3;7R", 3, 6, 3, 7},
    {"after_a_lone_escape", "\x1b\x1b[3;7R", 1, 6, 3, 7},
    {"after_a_broken_report", "\x1b[3;R\x1b[4;2R", 5, 6, 4, 2},
};

INSTANTIATE_TEST_SUITE_P(Reports, CursorReportIn, testing::ValuesIn(reports),
                         [](const testing::TestParamInfo<ReportCase> &row) {
                             return std::string(row.param.name);
                         });

TEST(CursorReport, IncompleteOrOtherSequencesAreNoReport) {
    const char *none[] = {"",         "\x1b",       "\x1b[",  "\x1b[5;1", "\x1b[5;10", "\x1b[5R",
                          "\x1b[;5R", "\x1b[5;10~", "\x1b[A", "5;10R",    "\x1bO5;10R"};
    for (const char *text : none) {
        std::string bytes = text;
        CursorReport report{};
        EXPECT_EQ(find_cursor_report(bytes_of(bytes), bytes.size(), &report), 0)
            << (bytes.empty() ? bytes : bytes.substr(1));
    }
}

TEST(CursorReport, KeysAroundItDecodeAsTypedOnceItIsTakenOut) {
    std::string bytes = "y\x1b[B\x1b[12;34Rq";
    CursorReport report{};
    ASSERT_EQ(find_cursor_report(bytes_of(bytes), bytes.size(), &report), 1);
    bytes.erase(report.start, report.length);
    EXPECT_EQ(codes_of(bytes), (std::vector<int>{'y', 0, 80, 'q'}));
}

} // namespace
