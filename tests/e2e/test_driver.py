"""The program driver end to end: option words, the banner, the masks handed on in order,
the full-path check and Ctrl-C during a run."""

import os

import pytest

from support.programs import KV_ZAPR, zapr
from support.report import ends_with_report, screen_text
from support.texts import ASK, BAD_OPTION, BANNER, BEL, CLOSING, CTRL_BREAK, FULL_PATH
from support.trees import make_tree


@pytest.fixture
def drive_a(tmp_path):
    """An empty drive A: (and C:, so that nothing outside the tree can be reached)."""
    root = tmp_path / "A"
    root.mkdir()
    return {"A": str(root), "C": str(root)}


# Each case: the words and the number of error lines they must draw.
BAD_WORD_CASES = {
    "one_bad_letter": (["-x", "A:\\*.TMP"], 1),
    "three_bad_letters": (["-xyz"], 3),
    "bad_around_good": (["-xPy"], 2),
    "question_mark": (["-?"], 1),
    "colon": (["-:"], 1),
    "bad_last_ends_options": (["-Px", "-T"], 1),
    "second_bad_word_is_a_mask": (["-x", "-y"], 1),
    "high_byte": ([b"-\xff\xfe"], 2),
    "long_word": (["-" + "x" * 3000], 3000),
    "switch_alone": (["-"], 0),
    "double_hyphen": (["--xyz", "-q"], 0),
    "empty_word": ([""], 0),
    "empty_after_option": (["-P", ""], 0),
    "slash_is_a_mask": (["/x"], 0),
}


@pytest.mark.parametrize("words,lines", BAD_WORD_CASES.values(), ids=BAD_WORD_CASES.keys())
def test_each_bad_letter_draws_one_line(drive_a, words, lines):
    result = zapr(*words, drives=drive_a, cwd=drive_a["A"])
    assert result.returncode == 0
    assert result.stderr == BAD_OPTION * lines
    assert result.stdout.startswith(BANNER)
    assert ends_with_report(result.stdout)


def test_bad_option_comes_before_the_banner_on_a_terminal(pty_session, drive_a):
    s = pty_session([KV_ZAPR, "-x", "A:\\*.TMP"], drives=drive_a, cwd=drive_a["A"])
    assert s.finish() == 0
    text = screen_text(s.raw)
    assert text.startswith(BAD_OPTION + BANNER)
    assert text.count(BAD_OPTION) == 1
    assert ends_with_report(text)


def test_more_words_than_the_scanner_counts(drive_a):
    """Word counts past 16 bits neither wrap nor overrun: -x is still read as an option."""
    words = ["-x"] + ["-P"] * 32767
    result = zapr(*words, drives=drive_a, cwd=drive_a["A"], timeout=600)
    assert result.returncode == 0
    assert result.stderr == BAD_OPTION
    assert result.stdout.startswith(BANNER)
    assert ends_with_report(result.stdout)


def mask_of_length(total):
    """An absolute mask on drive A whose full path is `total` characters (79 or 80)."""
    dirs = {79: "ABCDEFG\\" * 8, 80: "ABCDEFGH\\" + "ABCDEFG\\" * 7}[total]
    mask = "A:\\" + dirs + "ABCDEFGH.TMP"
    assert len(mask) == total
    return mask


@pytest.mark.parametrize("total,refused", [(79, False), (80, True)])
def test_full_path_limit(drive_a, total, refused):
    mask = mask_of_length(total)
    os.makedirs(os.path.join(drive_a["A"], *mask[3:].split("\\")[:-1]))
    result = zapr(mask, drives=drive_a, cwd=drive_a["A"])
    # A mask too long for DOS's full path is too long for the walk too: it is not searched.
    assert result.returncode == (1 if refused else 0)
    unable = FULL_PATH + mask.encode() + b"\n"
    assert result.stdout.startswith(BANNER + unable) == refused
    assert (b"Unable to obtain" in result.stdout) == refused
    assert ends_with_report(result.stdout)


def test_relative_mask_too_long_from_a_deep_directory(drive_a):
    deep = os.path.join(drive_a["A"], *["ABCDEFG"] * 8)
    os.makedirs(deep)
    mask = "X\\ABCDEFGH.TMP"
    result = zapr(mask, "ABCDEFGH.TMP", drives=drive_a, cwd=deep)
    # The walk reads the mask from the root too, where it is past DOS's limits.
    assert result.returncode == 1
    assert result.stdout.startswith(BANNER + b"Unable to obtain full path of X\\ABCDEFGH.TMP\n")
    assert result.stdout.count(b"Unable to obtain") == 1
    assert result.stdout.count(b", not searched: ") == 1
    assert b"\nPath too long, not searched: X\\ABCDEFGH.TMP" in result.stdout
    assert ends_with_report(result.stdout)


def test_invalid_drive_is_reported_and_searched(drive_a):
    result = zapr("Q:\\*.TMP", drives=drive_a, cwd=drive_a["A"])
    # Mend: the run has failed, which its status tells.
    assert result.returncode == 1
    assert result.stdout.startswith(BANNER + b"Unable to obtain full path of Q:\\*.TMP\n")
    assert ends_with_report(result.stdout)


def wait_for_ask(session, count):
    while screen_text(session.raw).count(ASK) < count:
        session.wait_for(ASK)
        session.pump()
    session.settle()


def test_options_after_a_mask_are_masks(pty_session, drive_a):
    """-P takes effect; A:\\*.TMP and -T are both searched, as masks; no tones. The file
    named -T going shows that the word was searched."""
    make_tree(drive_a["A"], ["X.TMP", "-T", "KEEP.DAT"])
    s = pty_session([KV_ZAPR, "-P", "A:\\*.TMP", "-T"], drives=drive_a, cwd=drive_a["A"])
    assert s.finish() == 0
    text = screen_text(s.raw)
    assert text.startswith(BANNER)
    assert ASK not in text
    assert ends_with_report(text)
    assert BEL not in s.raw
    assert sorted(os.listdir(drive_a["A"])) == ["KEEP.DAT"]


def test_masks_are_searched_in_the_order_given(pty_session, drive_a):
    make_tree(drive_a["A"], ["X.TMP", "-T"])
    s = pty_session([KV_ZAPR, "A:\\*.TMP", "-T"], drives=drive_a, cwd=drive_a["A"])
    wait_for_ask(s, 1)
    assert b"X.TMP" + ASK in screen_text(s.raw)
    s.send(b"n")
    wait_for_ask(s, 2)
    assert screen_text(s.raw).index(b"X.TMP" + ASK) < screen_text(s.raw).index(b"-T" + ASK)
    s.send(b"n")
    assert s.finish() == 0
    assert BEL not in s.raw
    assert sorted(os.listdir(drive_a["A"])) == ["-T", "X.TMP"]


GROUPED_CASES = {"grouped": ["-pt"], "apart": ["-p", "-t"], "reversed": ["-tP"]}


@pytest.mark.parametrize("options", GROUPED_CASES.values(), ids=GROUPED_CASES.keys())
def test_grouped_letters_act_as_apart(pty_session, drive_a, options):
    make_tree(drive_a["A"], ["X.TMP", "Y.TMP"])
    s = pty_session([KV_ZAPR, *options, "A:\\*.TMP"], drives=drive_a, cwd=drive_a["A"])
    assert s.finish() == 0
    text = screen_text(s.raw)
    assert text.startswith(BANNER)
    assert ASK not in text
    assert ends_with_report(text)
    assert s.raw.count(BEL) == 3


def test_option_after_a_bad_last_letter_is_a_mask(pty_session, drive_a):
    """-x ends the options, so -p is searched as a mask and every file is asked about."""
    make_tree(drive_a["A"], ["-P", "X.TMP"])
    s = pty_session([KV_ZAPR, "-x", "-p", "A:\\*.TMP"], drives=drive_a, cwd=drive_a["A"])
    wait_for_ask(s, 1)
    assert b"\\-P" + ASK in screen_text(s.raw)
    s.send(b"n")
    wait_for_ask(s, 2)
    assert b"\\X.TMP" + ASK in screen_text(s.raw)
    s.send(b"n")
    assert s.finish() == 0
    text = screen_text(s.raw)
    assert text.startswith(BAD_OPTION + BANNER)
    assert ends_with_report(text)
    assert sorted(os.listdir(drive_a["A"])) == ["-P", "X.TMP"]


@pytest.mark.parametrize("tones", [False, True], ids=["quiet", "tones"])
def test_ctrl_c_at_a_prompt_ends_the_run(pty_session, drive_a, tones):
    make_tree(drive_a["A"], ["X.TMP"])
    words = ["-T"] * tones + ["A:\\*.TMP"]
    s = pty_session([KV_ZAPR, *words], drives=drive_a, cwd=drive_a["A"])
    wait_for_ask(s, 1)
    s.send(b"\x03")
    if tones:
        # A second press while the tones sound changes nothing.
        s.wait_for(CTRL_BREAK.replace(b"\n", b"\r\n") + BEL)
        s.send(b"\x03")
    assert s.finish() == 0
    text = screen_text(s.raw)
    assert text.startswith(BANNER)
    assert text.endswith(ASK + CTRL_BREAK + CLOSING)
    assert text.count(CTRL_BREAK) == 1
    assert b"Elapsed Time" not in text
    assert s.raw.count(BEL) == (3 if tones else 0)
    assert os.listdir(drive_a["A"]) == ["X.TMP"]
