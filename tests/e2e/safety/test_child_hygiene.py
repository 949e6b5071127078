"""What the command interpreter gets: a recorder named by COMSPEC notes its arguments, open
descriptors and signal state on every start, then hands the command to kv-command. It must
see the three standard descriptors only (and, with a name vouched alone in a big directory,
that directory's watch), standard output on the null device, nothing blocked or ignored, and
exactly "/C" and "DEL " with the one file's path."""

import os
import signal

import pytest

from support.interpreters import build_recorder, read_records
from support.programs import KV_COMMAND, KV_ZAPR, zapr
from support.pty_session import answer_every_prompt
from support.report import totals
from support.trees import manifest, manifest_changes, put_file
from support.walk_model import expect_masks


NAMES = [b"OLD.BAK", b"A&B.BAK", b"X^Y.BAK", b"P%Q%.BAK", b"(1).BAK", b"'Q'.BAK", b"`X`.BAK",
         b"a b.bak", b"semi;c.bak", b"-RF.BAK", b"!X!.BAK", b"{}.BAK", b"@X.BAK", b"$X.BAK",
         b"pipe|x.bak", b"lt<gt>.bak", b'quo"te.bak', b"keep.txt"]
NO_SIGNALS = b"0000000000000000"


@pytest.fixture(scope="module")
def recorder(tmp_path_factory):
    return build_recorder(str(tmp_path_factory.mktemp("interp")))


@pytest.fixture
def tree(tmp_path):
    drive = os.path.join(os.fsencode(tmp_path), b"drive")
    for d in (b"", b"D&D", b"x y"):
        os.makedirs(os.path.join(drive, d), exist_ok=True)
        for name in NAMES:
            put_file(os.path.join(drive, d), name)
    return drive


def unquoted(word):
    return word[1:-1] if len(word) >= 2 and word[:1] == word[-1:] == b'"' else word


def strange_signals():
    """The run is started with signals ignored and blocked that its child must not inherit."""
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)
    signal.signal(signal.SIGUSR1, signal.SIG_IGN)
    signal.signal(signal.SIGQUIT, signal.SIG_IGN)
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR2, signal.SIGTERM})


@pytest.mark.parametrize("start", [None, strange_signals], ids=["plain", "signals-ignored"])
def test_interpreter_gets_clean_start_and_one_path(recorder, tree, tmp_path, start):
    record = os.path.join(tmp_path, "record")
    exp = expect_masks(tree, ["A:\\*.BAK"])
    before = manifest(tree)
    done = zapr("-P", "A:\\*.BAK", drives={"A": os.fsdecode(tree)}, preexec_fn=start,
                COMSPEC=recorder, KV_RECORD=record, KV_NEXT=KV_COMMAND)
    after = manifest(tree)
    records = read_records(record)

    assert done.returncode == 0, done.stderr
    assert b"INTERPRETER SAYS HELLO" not in done.stdout
    assert len(records) == len(exp.prompts)
    for rec in records:
        assert rec["fds"] == b"0,1,2,", rec
        assert rec["out"] == b"/dev/null", rec
        assert (rec["blocked"], rec["ignored"]) == (NO_SIGNALS, NO_SIGNALS), rec
        assert rec["argc"] == b"3" and rec["args"][:2] == [os.fsencode(recorder), b"/C"], rec
        assert rec["args"][2].startswith(b"DEL "), rec
    paths = [unquoted(rec["args"][2][4:]) for rec in records]
    assert sorted(paths) == sorted(exp.prompts)
    assert manifest_changes(before, after, exp.gone) == []
    assert totals(done.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)


def test_interpreter_under_a_terminal(recorder, tree, tmp_path, pty_session):
    record = os.path.join(tmp_path, "record")
    s = pty_session([KV_ZAPR, "A:\\D&D\\*.BAK"], drives={"A": os.fsdecode(tree)},
                    COMSPEC=recorder, KV_RECORD=record, KV_NEXT=KV_COMMAND)
    assert answer_every_prompt(s, b"y", timeout=60) == 0
    records = read_records(record)
    assert len(records) == len(NAMES) - 1
    for rec in records:
        assert rec["fds"] == b"0,1,2,", rec
        assert rec["out"] == b"/dev/null", rec
        assert (rec["blocked"], rec["ignored"]) == (NO_SIGNALS, NO_SIGNALS), rec
    assert b"INTERPRETER SAYS HELLO" not in s.raw


def test_a_name_vouched_alone_comes_with_its_directorys_watch(recorder, tmp_path):
    """In a directory big enough to be watched, the name vouched alone is handed over with
    the directory's watch at descriptor 3, so that the interpreter can see a name come in
    since; in a small one, and for everything else, the three standard ones only."""
    drive = os.path.join(os.fsencode(tmp_path), b"drive")
    big, small = os.path.join(drive, b"BIG"), os.path.join(drive, b"SMALL")
    for d in (big, small):
        os.makedirs(d)
        put_file(d, b"OLD.BAK")
    for i in range(3000):
        put_file(big, b"F%05d.DAT" % i)
    record = os.path.join(tmp_path, "record")
    done = zapr("-P", "A:\\*.BAK", drives={"A": os.fsdecode(drive)}, COMSPEC=recorder,
                KV_RECORD=record, KV_NEXT=KV_COMMAND, timeout=60)
    assert done.returncode == 0, done.stdout
    fds = {unquoted(rec["args"][2][4:]): rec["fds"] for rec in read_records(record)}
    assert fds == {b"A:\\BIG\\OLD.BAK": b"0,1,2,3,", b"A:\\SMALL\\OLD.BAK": b"0,1,2,"}
    assert not os.path.lexists(os.path.join(big, b"OLD.BAK"))
