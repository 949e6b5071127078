"""Ctrl-C at a prompt, in the middle of an unprompted run and while the interpreter runs:
the message and the closing notice, status 0, every file whole or gone, the child ended and
waited for, and the terminal's mode as it was."""

import os
import time

import pytest

from support.interpreters import script
from support.programs import KV_ZAPR, bound
from support.pty_session import in_bash_with_stty, in_key_read_without_echo, quick, read_mark
from support.report import screen_text, totals
from support.texts import ASK, CLOSING, CTRL_BREAK
from support.trees import make_canary, manifest, manifest_changes, put_file, removed


def lay_tree(tmp_path, files):
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"drive")
    os.makedirs(os.path.join(drive, b"SUB"))
    for i in range(files):
        put_file(drive, b"F%04d.BAK" % i, b"x" * 4096)
    put_file(os.path.join(drive, b"SUB"), b"OLD.BAK")
    canary = make_canary(base)
    return {"drive": drive, "canary": canary, "drives": {"A": os.fsdecode(drive)}}


@pytest.fixture
def tree(tmp_path):
    """A few files: a prompt, or an interpreter that hangs at the first, needs no more."""
    return lay_tree(tmp_path, 20)


@pytest.fixture
def long_tree(tmp_path):
    """Enough files that an unprompted run is still deleting when Ctrl-C comes. Only the
    test that needs them lays them: five such trees made the file's time on a loaded
    machine a matter of its disk, not of the program."""
    return lay_tree(tmp_path, 1500)


def ended_by_ctrl_c(s, marks, tree, before):
    assert s.finish(timeout=30) == 0
    assert read_mark(marks, "status") == "0"
    assert read_mark(marks, "before") == read_mark(marks, "after")
    assert screen_text(s.raw).endswith(CTRL_BREAK + CLOSING)
    assert totals(s.raw) is None  # no report after Ctrl-C
    after = manifest(tree["drive"], tree["canary"])
    gone = removed(before, after)
    # Whole or gone: whatever is left is exactly as it was.
    assert manifest_changes(before, after, gone) == []
    return gone


def test_ctrl_c_at_a_prompt(tree, tmp_path, pty_session):
    marks = str(tmp_path)
    before = manifest(tree["drive"], tree["canary"])
    s = pty_session(in_bash_with_stty([KV_ZAPR, "A:\\*.BAK"], marks), drives=tree["drives"])
    s.wait_for(ASK)
    s.send(b"y")
    s.wait_for(b"F0001.BAK" + ASK)
    s.send(b"\x03")
    gone = ended_by_ctrl_c(s, marks, tree, before)
    assert gone == {os.path.join(tree["drive"], b"F0000.BAK")}


def test_ctrl_c_in_the_middle_of_an_unprompted_run(long_tree, tmp_path, pty_session):
    tree = long_tree
    marks = str(tmp_path)
    before = manifest(tree["drive"], tree["canary"])
    s = pty_session(in_bash_with_stty([KV_ZAPR, "-P", "A:\\*.BAK"], marks),
                    drives=tree["drives"])
    first = os.path.join(tree["drive"], b"F0020.BAK")
    deadline = time.monotonic() + bound(30)
    while os.path.exists(first):
        assert time.monotonic() < deadline, s.raw[-300:]
        s.pump(0.01)
    s.send(b"\x03")
    gone = ended_by_ctrl_c(s, marks, tree, before)
    assert first in gone
    assert os.path.exists(os.path.join(tree["drive"], b"SUB", b"OLD.BAK"))


def test_ctrl_c_while_the_interpreter_runs(tree, tmp_path, pty_session):
    marks = str(tmp_path)
    sleeper = script(marks, "sleeper", f"echo $$ >> {marks}/children; sleep 20")
    before = manifest(tree["drive"], tree["canary"])
    s = pty_session(in_bash_with_stty([KV_ZAPR, "-P", "A:\\*.BAK"], marks),
                    drives=tree["drives"], COMSPEC=sleeper)
    deadline = time.monotonic() + bound(20)
    while not os.path.exists(os.path.join(marks, "children")):
        assert time.monotonic() < deadline, s.raw[-300:]
        s.pump(0.05)
    s.settle(0.2)
    s.send(b"\x03")
    gone = ended_by_ctrl_c(s, marks, tree, before)
    assert gone == set()
    children = read_mark(marks, "children").split()
    assert len(children) == 1  # no second command after the press
    time.sleep(0.2)
    assert not os.path.exists(f"/proc/{children[0]}"), "the interpreter was left unreaped"


def test_ctrl_c_twice_while_the_interpreter_runs(tree, tmp_path, pty_session):
    """A second press while the first is being handled starts no second ending."""
    marks = str(tmp_path)
    sleeper = script(marks, "sleeper", f"echo $$ >> {marks}/children; sleep 20")
    before = manifest(tree["drive"], tree["canary"])
    s = quick(pty_session(in_bash_with_stty([KV_ZAPR, "-P", "A:\\*.BAK"], marks),
                          drives=tree["drives"], COMSPEC=sleeper))
    deadline = time.monotonic() + bound(20)
    while not os.path.exists(os.path.join(marks, "children")):
        assert time.monotonic() < deadline, s.raw[-300:]
        s.pump(0.05)
    s.send(b"\x03")
    s.send(b"\x03")
    assert ended_by_ctrl_c(s, marks, tree, before) == set()
    assert s.raw.count(b"Control-Break pressed") == 1
    assert s.raw.count(b"Questions or suggestions") == 1


def test_ctrl_c_at_the_usage_pages_is_a_key(tmp_path, pty_session):
    """The pages read keys without echo, which takes Ctrl-C as the key 3: each press turns
    a page, and the run ends after the last as after any other key."""
    marks = str(tmp_path)
    s = quick(pty_session(in_bash_with_stty([KV_ZAPR], marks)))
    for page in range(1, 6):
        deadline = time.monotonic() + bound(10)
        while s.raw.count(b"PRESS ANY KEY TO CONTINUE:") < page:
            assert time.monotonic() < deadline and s.pump(0.05), s.raw[-200:]
        # Pressed once the page's read has begun: before, Ctrl-C is Ctrl-Break.
        assert s.wait_until(lambda: in_key_read_without_echo(s)), s.raw[-200:]
        s.send(b"\x03")
    assert s.finish(timeout=30) == 0
    assert read_mark(marks, "status") == "0"
    assert read_mark(marks, "before") == read_mark(marks, "after")
    assert screen_text(s.raw).endswith(CLOSING)
    assert b"Control-Break" not in s.raw
