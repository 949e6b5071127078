"""The walk of a mask end to end on real trees: the order of the prompts, the answers, the
cursor behind the prompt, Q, -P, and how a mask's text turns into a directory and a
pattern."""

import os
import re

from support.programs import KV_ZAPR, zapr
from support.pty_session import CURSOR_REQUEST
from support.report import ends_with_report, prompts, screen_text, totals, whole_run
from support.texts import BANNER, NO_CURRENT, TOO_LONG
from support.trees import drives_of, exists, make_tree, on_drive


TRAVERSAL_TREE = ["DOS/A.COM", "DOS/X/C.COM", "DOS/B.COM", "DOS/Y/D.COM"]


def test_own_files_first_then_each_subdirectory(drive):
    make_tree(drive, TRAVERSAL_TREE)
    result = zapr("A:\\DOS\\*.COM", input=b"yyyy", **on_drive(drive))
    assert result.returncode == 0
    expected = [b"\nA:\\DOS\\A.COM (Y/N/Q)? ", b"\nA:\\DOS\\B.COM (Y/N/Q)? ",
                b"\nA:\\DOS\\X\\C.COM (Y/N/Q)? ", b"\nA:\\DOS\\Y\\D.COM (Y/N/Q)? "]
    assert whole_run(re.escape(b"".join(expected))).match(result.stdout), result.stdout
    assert totals(result.stdout) == (4, 0, 2)
    assert not any(exists(drive, name) for name in TRAVERSAL_TREE)


ANSWERS = {
    # keys: (files left, totals)
    "Y": (b"YY", [], (2, 0, 0)),
    "y": (b"yy", [], (2, 0, 0)),
    "N": (b"NN", ["F.TXT", "G.TXT"], (0, 2, 0)),
    "n": (b"nn", ["F.TXT", "G.TXT"], (0, 2, 0)),
    "mixed": (b"Yn", ["G.TXT"], (1, 1, 0)),
    "no_answer_keys_skipped": (b"x\r 1yZ?n", ["G.TXT"], (1, 1, 0)),
}


def test_each_answer(drive):
    for name, (keys, left, counted) in ANSWERS.items():
        make_tree(drive, ["F.TXT", "G.TXT"])
        result = zapr("A:\\*.TXT", input=keys, **on_drive(drive))
        assert result.returncode == 0, name
        assert prompts(result.stdout) == [b"A:\\F.TXT", b"A:\\G.TXT"], name
        assert totals(result.stdout) == counted, name
        assert sorted(os.listdir(drive)) == left, name
        for f in os.listdir(drive):
            os.unlink(os.path.join(drive, f))


def test_q_ends_at_once_with_masks_left(drive):
    make_tree(drive, ["F.TXT", "G.TXT", "H.TXT", "SUB/I.TXT", "X.DOC"])
    for key in (b"Q", b"q"):
        result = zapr("A:\\*.TXT", "A:\\*.DOC", input=b"n" + key + b"yyyy", **on_drive(drive))
        assert result.returncode == 0
        asked = re.escape(b"\nA:\\F.TXT (Y/N/Q)? \nA:\\G.TXT (Y/N/Q)? ")
        assert whole_run(asked).match(result.stdout), result.stdout
        assert totals(result.stdout) == (0, 1, 0)
        assert sorted(os.listdir(drive)) == ["F.TXT", "G.TXT", "H.TXT", "SUB", "X.DOC"]


def test_end_of_input_is_taken_as_q(drive):
    make_tree(drive, ["F.TXT", "G.TXT"])
    result = zapr("A:\\*.TXT", "A:\\*.TXT", input=b"y", **on_drive(drive))
    assert result.returncode == 0
    assert prompts(result.stdout) == [b"A:\\F.TXT", b"A:\\G.TXT"]
    assert totals(result.stdout) == (1, 0, 0)
    assert exists(drive, "G.TXT")


def test_without_prompting_prints_only_banner_and_report(drive):
    make_tree(drive, TRAVERSAL_TREE + ["DOS/KEEP.TXT", "DOS/X/KEEP.EXE"])
    for option in ("-P", "-p"):
        result = zapr(option, "A:\\DOS\\*.COM", **on_drive(drive))
        assert result.returncode == 0
        assert whole_run(b"").match(result.stdout), result.stdout
        assert result.stderr == b""
        assert totals(result.stdout) == (4 if option == "-P" else 0, 2, 2)
        assert not any(exists(drive, name) for name in TRAVERSAL_TREE)
        assert exists(drive, "DOS/KEEP.TXT") and exists(drive, "DOS/X/KEEP.EXE")


def test_lower_case_mask_is_searched_and_shown_in_upper_case(drive):
    make_tree(drive, ["dos/format.com", "dos/Sub/edit.COM", "dos/readme.txt"])
    result = zapr("a:\\dos\\*.com", input=b"nn", **on_drive(drive))
    assert prompts(result.stdout) == [b"A:\\DOS\\FORMAT.COM", b"A:\\DOS\\SUB\\EDIT.COM"]
    assert totals(result.stdout) == (0, 3, 1)


def test_a_mask_without_trailing_separator_names_files_on_the_whole_drive(drive):
    make_tree(drive, ["DOS/DOS", "DOS/OTHER", "X/DOS", "X/DOS.TXT", "X/Y/DOS"])
    result = zapr("A:\\DOS", input=b"nnn", **on_drive(drive))
    assert prompts(result.stdout) == [b"A:\\DOS\\DOS", b"A:\\X\\DOS", b"A:\\X\\Y\\DOS"]
    assert totals(result.stdout) == (0, 5, 3)


def test_a_mask_ending_in_a_separator_passes_every_file(drive):
    make_tree(drive, ["S/A.TXT", "S/B", "S/T/C.TXT", "S/T/U/D", "S/V/E"])
    for mask in ("A:\\S\\", "A:/S/"):
        result = zapr(mask, input=b"yyyy", **on_drive(drive))
        assert whole_run(b"").match(result.stdout), result.stdout
        assert totals(result.stdout) == (0, 5, 3)
    assert exists(drive, "S/T/U/D")


def test_a_bare_drive_mask_passes_every_file_at_the_root_and_below(drive):
    make_tree(drive, ["A.TXT", "S/B.TXT"])
    result = zapr("A:", input=b"yy", **on_drive(drive))
    assert prompts(result.stdout) == []
    assert totals(result.stdout) == (0, 2, 1)


def test_directories_are_never_offered(drive):
    make_tree(drive, ["X.TXT/IN.TXT", "Y.TXT"])
    os.mkdir(os.path.join(drive, "EMPTY.TXT"))
    result = zapr("A:\\*.TXT", input=b"nn", **on_drive(drive))
    assert prompts(result.stdout) == [b"A:\\Y.TXT", b"A:\\X.TXT\\IN.TXT"]
    assert totals(result.stdout) == (0, 2, 2)


def test_a_mask_with_a_directory_and_no_drive_takes_the_current_drive(drive):
    make_tree(drive, ["DOS/F.COM", "DOS/SUB/G.COM", "DOS/H.TXT"])
    cases = [("\\DOS\\*.COM", drive), ("/DOS/*.COM", drive), ("DOS\\*.COM", drive),
             ("*.COM", os.path.join(drive, "DOS"))]
    shown = {"\\DOS\\*.COM": b"A:\\DOS\\", "/DOS/*.COM": b"A:\\DOS\\", "DOS\\*.COM": b"A:DOS\\",
             "*.COM": b"A:\\DOS\\"}
    for mask, cwd in cases:
        result = zapr(mask, input=b"nn", **on_drive(drive, cwd=cwd))
        start = shown[mask]
        assert prompts(result.stdout) == [start + b"F.COM", start + b"SUB\\G.COM"], mask
        assert totals(result.stdout) == (0, 3, 1), mask


def test_a_drive_without_a_directory_takes_its_current_directory(drive):
    make_tree(drive, ["GAMES/F.EXE", "R.EXE"])
    for mask, cwd, first in (("A:*.EXE", "GAMES", b"A:\\GAMES\\F.EXE"),
                             ("a:*.exe", "GAMES", b"A:\\GAMES\\F.EXE"),
                             ("A:*.EXE", "", b"A:R.EXE")):
        result = zapr(mask, input=b"nn", **on_drive(drive, cwd=os.path.join(drive, cwd)))
        assert prompts(result.stdout)[0] == first, mask


# A level too deep for DOS tells its own mask, and so shows the pattern the split made.
def deep_dirs(drive, count):
    rel = "/".join(["DDDDDDDD"] * count)
    os.makedirs(os.path.join(drive, rel))
    return "A:\\" + "DDDDDDDD\\" * count


def test_a_name_part_over_eight_is_not_searched(drive):
    make_tree(drive, ["A1.TXT", "B2", "C3X.Y"])
    result = zapr("A:\\[A-C][0-9]*.*", input=b"yyy", **on_drive(drive))
    assert prompts(result.stdout) == []
    assert whole_run(re.escape(b"\nName too long, not searched: A:\\[A-C][0-9]*.*")).match(
        result.stdout), result.stdout
    assert totals(result.stdout) == (0, 0, 0)


def test_the_extension_begins_at_the_last_dot(drive):
    shown = deep_dirs(drive, 8)
    result = zapr("A:\\a.b.c", **on_drive(drive))
    assert TOO_LONG + shown.encode() + b"A.B.C" in result.stdout


def test_a_directory_too_deep_for_dos_is_not_searched(drive):
    shown = deep_dirs(drive, 8)
    make_tree(drive, [shown[3:].replace("\\", "/") + "F.TXT", "DDDDDDDD/G.TXT"])
    result = zapr("A:\\*.TXT", input=b"yy", **on_drive(drive))
    assert prompts(result.stdout) == [b"A:\\DDDDDDDD\\G.TXT"]
    assert result.stdout.count(TOO_LONG) == 1
    assert exists(drive, shown[3:].replace("\\", "/") + "F.TXT")


def test_a_current_directory_too_deep_for_dos_is_not_searched(drive):
    deep_dirs(drive, 8)
    cwd = os.path.join(drive, *["DDDDDDDD"] * 8)
    make_tree(cwd, ["F.TXT"])
    make_tree(drive, ["F.TXT"])
    for mask in ("*.TXT", "A:*.TXT"):
        result = zapr(mask, input=b"yy", **on_drive(drive, cwd=cwd))
        message = NO_CURRENT + mask.encode()
        assert message in result.stdout
        assert prompts(result.stdout) == [] and totals(result.stdout) == (0, 0, 0)
    assert exists(cwd, "F.TXT") and exists(drive, "F.TXT")


def test_an_invalid_drive_finds_nothing_and_says_nothing_more(drive):
    for mask in ("Q:\\*.*", "q:*.*"):
        result = zapr(mask, **on_drive(drive))
        assert result.returncode == 1
        assert totals(result.stdout) == (0, 0, 0)
        assert b"not searched" not in result.stdout and prompts(result.stdout) == []


# ---------------------------------------------------------------- on a terminal

def prompt_row(session, text):
    for row in range(session.screen.lines):
        if session.line(row).startswith(text.rstrip()):
            return row
    raise AssertionError(f"{text!r} not on the screen: {session.screen.display!r}")


def test_a_key_that_is_no_answer_leaves_the_cursor_behind_the_prompt(pty_session, drive):
    make_tree(drive, ["F.TXT", "G.TXT"])
    s = pty_session([KV_ZAPR, "A:\\*.TXT"], drives=drives_of(drive), cwd=os.path.dirname(drive))
    s.wait_for(b"A:\\F.TXT (Y/N/Q)? " + CURSOR_REQUEST)
    prompt = "A:\\F.TXT (Y/N/Q)? "
    row = prompt_row(s, prompt)

    def behind_the_prompt_with(shown):
        return s.line(row) == shown and (s.screen.cursor.y, s.screen.cursor.x) == (row, len(prompt))

    assert s.wait_until(lambda: behind_the_prompt_with(prompt.rstrip())), s.screen.display
    for key in ("x", "7", "z"):
        s.send(key)
        # The echo, then the cursor put back behind the prompt for the next key.
        assert s.wait_until(lambda: behind_the_prompt_with(prompt + key)), s.screen.display
    s.send("n")
    s.wait_for(b"A:\\G.TXT (Y/N/Q)? ")
    assert s.wait_until(lambda: s.line(row) == prompt + "n"), s.screen.display
    s.send("q")
    assert s.finish() == 0
    assert exists(drive, "F.TXT") and exists(drive, "G.TXT")
    assert totals(screen_text(s.raw)) == (0, 1, 0)


def test_a_prompt_that_ends_at_the_last_column_keeps_its_echo_there(pty_session, drive):
    """The prompt fills the row, so the terminal reports the cursor one column past it: the
    echo of each key that is no answer takes the last one's place in the last column."""
    make_tree(drive, ["F.TXT", "G.TXT"])
    prompt = "A:\\F.TXT (Y/N/Q)? "
    s = pty_session([KV_ZAPR, "A:\\*.TXT"], drives=drives_of(drive), cwd=os.path.dirname(drive),
                    columns=len(prompt))
    s.wait_for(b"A:\\F.TXT (Y/N/Q)? " + CURSOR_REQUEST)
    row = prompt_row(s, prompt)
    for key in ("x", "7", "z"):
        s.send(key)
        assert s.wait_until(lambda: s.line(row) == prompt[:-1] + key), s.screen.display
    assert s.line(row + 1) == "", s.screen.display
    s.send("n")
    s.wait_for(b"A:\\G.TXT (Y/N/Q)? ")
    s.send("q")
    assert s.finish() == 0
    assert exists(drive, "F.TXT") and exists(drive, "G.TXT")


def test_the_prompt_after_a_deletion_is_on_the_screen(pty_session, drive):
    make_tree(drive, ["F.TXT", "G.TXT"])
    s = pty_session([KV_ZAPR, "A:\\*.TXT"], drives=drives_of(drive), cwd=os.path.dirname(drive))
    s.wait_for(b"A:\\F.TXT (Y/N/Q)? " + CURSOR_REQUEST)
    s.send("y")
    s.wait_for(b"A:\\G.TXT (Y/N/Q)? " + CURSOR_REQUEST)
    prompt_row(s, "A:\\F.TXT (Y/N/Q)? y")
    row = prompt_row(s, "A:\\G.TXT (Y/N/Q)? ")
    at = (row, len("A:\\G.TXT (Y/N/Q)? "))
    assert s.wait_until(lambda: (s.screen.cursor.y, s.screen.cursor.x) == at), s.screen.display
    assert not exists(drive, "F.TXT")
    s.send("y")
    assert s.finish() == 0
    text = screen_text(s.raw)
    assert ends_with_report(text, 2, 0, 0)
    assert text.startswith(BANNER)


def test_a_directory_named_like_the_null_device_is_not_entered_by_that_name(drive):
    """Whatever DOS name the host directory bears, NUL.D is the device and never leads into
    it."""
    make_tree(drive, ["nul.d/IN.TXT", "F.TXT"])
    result = zapr("A:\\*.TXT", input=b"nn", **on_drive(drive))
    assert result.returncode == 0
    shown = prompts(result.stdout)
    assert b"A:\\F.TXT" in shown
    assert [p for p in shown if p.startswith(b"A:\\NUL.D\\")] == []
