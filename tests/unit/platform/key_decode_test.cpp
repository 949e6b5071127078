// The terminal's key sequences as PC key codes, and cursor reports among typed keys.
#include "platform/key_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pointer leads into the string's own buffer, so it holds only while that string lives
// unchanged.
const unsigned char *bytes_of(const std::string &text) {
    return reinterpret_cast<const unsigned char *>(text.data());
}

// By default more bytes may still come, and an unfinished sequence answers key_need_more. With
// key_no_more_follow the decoder has to settle for what it has.
KeyDecoded decode(const std::string &text, KeyFollow follow = key_more_may_follow) {
    return key_decode(bytes_of(text), text.size(), follow);
}

// Every key code the bytes give when they all arrived at once and nothing follows; dropped
// sequences give nothing.
std::vector<int> codes_of(std::string text) {
    // Takes one key off the front per turn. For ESC [ A y the first turn adds 0 and 72 and erases
    // three bytes, and the second adds 'y', giving {0, 72, 'y'}.
    std::vector<int> codes;
    while (!text.empty()) {
        KeyDecoded key = decode(text, key_no_more_follow);
        EXPECT_NE(key.status, key_need_more) << "with nothing to follow, the decoder must decide";
        EXPECT_GE(key.length, 1u);
        // The expectations above record a failure but do not stop the loop. Without this break a
        // length of 0 would erase nothing and the loop would not end.
        if (key.status == key_need_more || key.length == 0) {
            break;
        }
        // A dropped sequence skips this block but is still erased below, so its bytes are used up
        // without giving a code.
        if (key.status == key_decoded) {
            codes.push_back(key.code);
            if (key.scan_code >= 0) {
                codes.push_back(key.scan_code);
            }
        }
        text.erase(0, key.length);
    }
    return codes;
}

// The name becomes part of the test's name, so it must be unique within the table and made of
// letters, digits and underscores.
struct SequenceCase {
    const char *name;
    std::string bytes;
    int scan_code;
};

class ExtendedKey : public testing::TestWithParam<SequenceCase> {};

// Code 0 marks an extended key and scan_code says which one. The default follow is used here, so a
// complete sequence must be decided at once, without waiting for more bytes.
TEST_P(ExtendedKey, GivesZeroThenItsScanCode) {
    const SequenceCase &c = GetParam();
    KeyDecoded key = decode(c.bytes);
    EXPECT_EQ(key.status, key_decoded);
    EXPECT_EQ(key.length, c.bytes.size());
    EXPECT_EQ(key.code, 0);
    EXPECT_EQ(key.scan_code, c.scan_code);
}

// Terminals spell the same key differently, and the spellings must agree: cursor up is 72 as ESC [
// A and as ESC O A. The numbered forms have gaps, F5 being 15 and F6 17, and the scan codes jump
// too, from 68 for F10 to 133 for F11.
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
                         [](const testing::TestParamInfo<SequenceCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(KeyDecode, OrdinaryBytesAreTheirOwnCodes) {
    for (int byte :
         {1, 3, 13, 10, int{'a'}, int{'Y'}, int{' '}, int{'~'}, 0x7F, 0x80, 0xE9, 0xFF}) {
        // Bytes from 0x80 up may be negative as char, yet the code must come back as 0 to 255:
        // 0xE9 gives 233. The "x" added after the byte shows that one byte is taken and no more.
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
    // An escape may be the key itself or the start of a sequence, and the byte alone cannot tell.
    // Only the caller's word that nothing follows turns it into 27.
    EXPECT_EQ(decode("\x1b").status, key_need_more);
    KeyDecoded key = decode("\x1b", key_no_more_follow);
    EXPECT_EQ(key.status, key_decoded);
    EXPECT_EQ(key.length, 1u);
    EXPECT_EQ(key.code, 27);
    EXPECT_EQ(key.scan_code, -1);
}

TEST(KeyDecode, EscapeThenAnOrdinaryKeyAreTwoKeys) {
    EXPECT_EQ(codes_of("\x1bq"), (std::vector<int>{27, 'q'}));
    // The first escape cannot take the second into a sequence, so it stands as a key, and the
    // second then begins the arrow: 27, then 0 and 72.
    EXPECT_EQ(codes_of("\x1b\x1b[A"), (std::vector<int>{27, 0, 72}));
    EXPECT_EQ(codes_of("\x1b\r"), (std::vector<int>{27, 13}));
}

TEST(KeyDecode, SequencesFollowedByTypedKeys) {
    EXPECT_EQ(codes_of("\x1b[Ay\x1bOPn"), (std::vector<int>{0, 72, 'y', 0, 59, 'n'}));
    EXPECT_EQ(codes_of("a\x1b[6~\x1b[[Eb"), (std::vector<int>{'a', 0, 81, 0, 63, 'b'}));
}

TEST(KeyDecode, SplitSequenceAsksForMoreAtEveryCut) {
    const std::string whole = "\x1b[15;5~";
    // The sequence has seven bytes, so the cuts run from 1 to 6, through both parameters and the
    // semicolon. None of these beginnings may be mistaken for a shorter key.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        EXPECT_EQ(decode(whole.substr(0, cut)).status, key_need_more) << "cut at " << cut;
    }
    KeyDecoded key = decode(whole + "z");
    EXPECT_EQ(key.length, whole.size());
    EXPECT_EQ(key.scan_code, 63);
}

TEST(KeyDecode, SequenceCutOffByTheWaitGivesItsBytesAsTyped) {
    // The escape is given up as a key of length 1 and the rest is decoded afresh as ordinary
    // bytes, so nothing the user typed is lost.
    EXPECT_EQ(codes_of("\x1b["), (std::vector<int>{27, '['}));
    EXPECT_EQ(codes_of("\x1bO"), (std::vector<int>{27, 'O'}));
    EXPECT_EQ(codes_of("\x1b[1;"), (std::vector<int>{27, '[', '1', ';'}));
    EXPECT_EQ(codes_of("\x1b[["), (std::vector<int>{27, '[', '['}));
}

TEST(KeyDecode, ByteThatCannotBelongBreaksTheSequence) {
    // A carriage return can be neither a parameter nor the end of a sequence. The escape falls
    // back to a key by itself, and the bytes after it, the return included, come out as typed.
    EXPECT_EQ(codes_of("\x1b[1\r"), (std::vector<int>{27, '[', '1', 13}));
    EXPECT_EQ(codes_of("\x1bO\x7f"), (std::vector<int>{27, 'O', 0x7F}));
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
        // The "k" shows where the dropping stops: ESC [ Z loses exactly three bytes and the key
        // after it is still read. The messages leave out the escape, which would disturb a
        // terminal.
        KeyDecoded key = decode(text + "k");
        EXPECT_EQ(key.status, key_dropped) << text.substr(1);
        EXPECT_EQ(key.length, text.size()) << text.substr(1);
        EXPECT_EQ(codes_of(text + "k"), (std::vector<int>{'k'})) << text.substr(1);
    }
}

TEST(KeyDecode, OverlongParametersAreNotAKey) {
    std::string text = "\x1b[" + std::string(40, '1') + "~";
    // The cut leaves ESC, [ and 38 digits, with more allowed to follow. The answer is nevertheless
    // the escape as a key, not key_need_more, so a long run of digits cannot keep the decoder
    // waiting.
    KeyDecoded key = decode(text.substr(0, 40));
    EXPECT_EQ(key.status, key_decoded);
    EXPECT_EQ(key.code, 27);
    EXPECT_EQ(key.length, 1u);
}

TEST(KeyDecode, HugeParameterDoesNotOverflow) {
    // Fourteen nines do not fit in 32 bits. The number must not wrap round to that of a known key;
    // the sequence is dropped like any unknown one and x remains.
    EXPECT_EQ(codes_of("\x1b[99999999999999~x"), (std::vector<int>{'x'}));
}

// The start and length count bytes in the input, so the caller can cut the report out; the row
// comes before the column, as in the sequence itself.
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
    // The fields mean something only when 1 is returned, so the test stops here otherwise.
    ASSERT_EQ(find_cursor_report(bytes_of(c.bytes), c.bytes.size(), &report), 1);
    EXPECT_EQ(report.start, c.start);
    EXPECT_EQ(report.length, c.length);
    EXPECT_EQ(report.row, c.row);
    EXPECT_EQ(report.column, c.column);
}

// In "yn" ESC [25;80R the two typed keys put the start at 2, and the report is 8 bytes long. In
// the last case the broken report fills bytes 0 to 4, and the search must go on past it to find
// the good one at 5.
const ReportCase reports[] = {
    {"alone", "\x1b[5;10R", 0, 7, 5, 10},
    {"after_keys", "yn\x1b[25;80R", 2, 8, 25, 80},
    {"between_keys", "a\x1b[1;1Rb", 1, 6, 1, 1},
    {"after_an_arrow", "\x1b[A\x1b[3;7R", 3, 6, 3, 7},
    {"after_a_lone_escape", "\x1b\x1b[3;7R", 1, 6, 3, 7},
    {"after_a_broken_report", "\x1b[3;R\x1b[4;2R", 5, 6, 4, 2},
};

INSTANTIATE_TEST_SUITE_P(Reports, CursorReportIn, testing::ValuesIn(reports),
                         [](const testing::TestParamInfo<ReportCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(CursorReport, IncompleteOrOtherSequencesAreNoReport) {
    // A report needs ESC [, both numbers, the semicolon and the final R. Each text here lacks at
    // least one of these, down to the empty input.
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
    // The report starts at 4, after y and the three bytes of the arrow, and is 8 bytes long.
    // Taking it out joins the arrow to the q without damaging either.
    bytes.erase(report.start, report.length);
    EXPECT_EQ(codes_of(bytes), (std::vector<int>{'y', 0, 80, 'q'}));
}

} // namespace
