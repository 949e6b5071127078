"""The exit status at each end of a run: 1 once a file could not be deleted or a mask was
not searched, so that a script can tell; 0 for a clean run, Q and Ctrl-Break."""

import os

import pytest

from support.programs import KV_ZAPR, zapr
from support.texts import ASK, CLOSING
from support.trees import drives_of, make_tree, on_drive


def read_only(root, name):
    os.chmod(os.path.join(root, name), 0o444)


def too_deep(root):
    """A mask whose directory DOS cannot name: the level is not searched."""
    rel = "/".join(["DDDDDDDD"] * 8)
    os.makedirs(os.path.join(root, rel))
    return "A:\\" + rel.replace("/", "\\") + "\\*.TXT"


# Each case: what to lay out (it returns the mask), the words before the mask, the keys
# answered, the status wanted, and a text the output must hold.
ENDS = {
    "clean": (lambda root: "A:\\*.TXT", ["-P"], b"", 0, b"Elapsed Time"),
    "nothing_found": (lambda root: "A:\\*.NON", [], b"", 0, b"Elapsed Time"),
    "usage_pages": (None, [], b"\n" * 5, 0, CLOSING),
    "unable_to_delete": (lambda root: (read_only(root, "G.TXT"), "A:\\*.TXT")[1], ["-P"], b"",
                         1, b"\nUnable to delete A:\\G.TXT"),
    "unable_then_more": (lambda root: (read_only(root, "F.TXT"), "A:\\*.TXT")[1], [], b"yy",
                         1, b"\nUnable to delete A:\\F.TXT"),
    "not_searched": (too_deep, ["-P"], b"", 1, b", not searched: "),
    "not_searched_then_clean": (lambda root: too_deep(root) + " A:\\*.TXT", ["-P"], b"", 1,
                                b", not searched: "),
    "quit": (lambda root: "A:\\*.TXT", [], b"q", 0, b"Elapsed Time"),
    "quit_after_unable": (lambda root: (read_only(root, "F.TXT"), read_only(root, "G.TXT"),
                                        "A:\\*.TXT")[2], [], b"yq", 1, b"\nUnable to delete "),
    "end_of_input_answers_quit": (lambda root: "A:\\*.TXT", [], b"", 0, b"Elapsed Time"),
}


@pytest.mark.parametrize("lay_out, words, keys, status, shown", ENDS.values(), ids=ENDS.keys())
def test_each_end_has_its_status(drive, lay_out, words, keys, status, shown):
    make_tree(drive, ["F.TXT", "G.TXT"])
    masks = lay_out(drive).split(" ") if lay_out else []
    result = zapr(*words, *masks, input=keys, **on_drive(drive))
    assert shown in result.stdout
    assert result.stdout.endswith(CLOSING)
    assert result.returncode == status


@pytest.mark.parametrize("unable", [False, True], ids=["clean", "after_unable"])
def test_ctrl_break_keeps_the_status_of_what_came_before(pty_session, drive, unable):
    make_tree(drive, ["F.TXT", "G.TXT"])
    if unable:
        read_only(drive, "F.TXT")
        read_only(drive, "G.TXT")
    s = pty_session([KV_ZAPR, "A:\\*.TXT"], drives=drives_of(drive), cwd=drive)
    s.wait_for(ASK)
    s.send(b"y")
    while s.raw.count(ASK) < 2:
        s.wait_for(ASK)
        s.pump()
    s.send(b"\x03")
    s.wait_for(b"Control-Break pressed.")
    assert s.finish() == (1 if unable else 0)
