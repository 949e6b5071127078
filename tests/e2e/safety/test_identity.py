"""The file offered is the file deleted, or nothing. A file made anew under the offered
name while its prompt waits, which most file systems give the freed inode number, stamped
from a coarse clock or in whole seconds, is refused on every kind of file system; so is a
file of an overlay's other layer that bears the offered file's inode number on another
device. A file renamed away while its DEL runs is not counted as deleted. And nothing
listed, offered and confirmed unchanged is ever refused."""

import os

import pytest

from support.file_systems import KINDS, file_system, mount_overlay, two_ext2_images, unmount
from support.interpreters import interpreter_that_first_runs
from support.programs import KV_ZAPR, zapr
from support.pty_session import answer_every_prompt
from support.report import lines_after, prompts, totals
from support.texts import UNABLE
from support.trees import make_anew, put_file

# Runs of each race on each file system; each must end with the new file kept.
RUNS = 4


def refused_lines(session):
    return lines_after(session.raw.replace(b"\r\n", b"\n"), UNABLE)


@pytest.mark.parametrize("kind", KINDS)
def test_file_made_anew_while_its_prompt_waits_stays(tmp_path, pty_session, kind):
    """A.BAK is deleted and made again under its name at its prompt, then confirmed: the
    new file was never offered and stays; B.BAK, confirmed unchanged, goes."""
    with file_system(tmp_path, kind) as root:
        w = os.path.join(root, b"W")
        reused = 0
        for run in range(RUNS):
            os.makedirs(w, exist_ok=True)
            for name in (b"A.BAK", b"B.BAK"):
                put_file(w, name)
            s = pty_session([KV_ZAPR, "A:\\W\\*.BAK"], drives={"A": os.fsdecode(root)})

            def remake_then_yes(path):
                nonlocal reused
                if path == b"A:\\W\\A.BAK":
                    reused += make_anew(w, b"A.BAK", b"made anew", wait_for_tick=False)
                return b"Y"

            assert answer_every_prompt(s, remake_then_yes, timeout=60) == 1, run
            assert prompts(s.raw) == [b"A:\\W\\A.BAK", b"A:\\W\\B.BAK"]
            with open(os.path.join(w, b"A.BAK"), "rb") as f:
                assert f.read() == b"made anew", run
            assert not os.path.lexists(os.path.join(w, b"B.BAK")), run
            assert refused_lines(s) == [b"A:\\W\\A.BAK"], run
            os.unlink(os.path.join(w, b"A.BAK"))
        print(f"{kind}: made anew {RUNS} times, inode number reused {reused} times")


@pytest.mark.parametrize("prompted", [True, False], ids=["prompted", "unprompted"])
@pytest.mark.parametrize("kind", KINDS)
def test_files_made_just_before_the_run_are_deleted(tmp_path, pty_session, kind, prompted):
    """Files made a moment before the run, listed, offered and confirmed unchanged, are
    each deleted: none is refused for being new."""
    names = [b"F%02d.BAK" % i for i in range(30)]
    with file_system(tmp_path, kind) as root:
        w = os.path.join(root, b"W")
        os.mkdir(w)
        for name in names:
            put_file(w, name)
        if prompted:
            s = pty_session([KV_ZAPR, "A:\\W\\*.BAK"], drives={"A": os.fsdecode(root)})
            status = answer_every_prompt(s, b"Y", timeout=60)
            out = s.raw.replace(b"\r\n", b"\n")
        else:
            result = zapr("-P", "A:\\W\\*.BAK", drives={"A": os.fsdecode(root)}, timeout=60)
            status, out = result.returncode, result.stdout
        assert lines_after(out, UNABLE) == []
        assert totals(out) == (len(names), 0, 0)
        assert status == 0
        assert os.listdir(w) == []


def align_inode(directory, name, wanted):
    """Makes directory/name, a file, with the inode number `wanted`, making fillers first
    (an ext2 of one block group hands out the lowest number free): False where the number
    is taken already."""
    for i in range(64):
        put_file(directory, name, b"lower file")
        got = os.lstat(os.path.join(directory, name)).st_ino
        if got == wanted:
            return True
        if got > wanted:
            return False
        os.rename(os.path.join(directory, name), os.path.join(directory, b"FILL%02d.TXT" % i))
    return False


def test_other_layers_file_of_the_same_inode_number_stays(tmp_path, pty_session):
    """On an overlay whose layers lie on two file systems, an upper file that bears the
    lower file's inode number on its own device is renamed over the lower file at its
    prompt: it was never offered, and stays."""
    with two_ext2_images(tmp_path) as (first, second):
        upper, work = os.path.join(second, b"U"), os.path.join(second, b"WK")
        os.makedirs(os.path.join(upper, b"W"))
        os.mkdir(work)
        put_file(os.path.join(upper, b"W"), b"NEW.TMP", b"upper file")
        wanted = os.lstat(os.path.join(upper, b"W", b"NEW.TMP")).st_ino
        lower = os.path.join(first, b"L")
        os.makedirs(os.path.join(lower, b"W"))
        if not align_inode(os.path.join(lower, b"W"), b"OLD.BAK", wanted):
            pytest.skip("the two layers' inode numbers could not be made to meet")
        merged = os.path.join(os.fsencode(tmp_path), b"merged")
        os.mkdir(merged)
        mount_overlay(lower, upper, work, merged)
        try:
            w = os.path.join(merged, b"W")
            old, new = os.lstat(os.path.join(w, b"OLD.BAK")), os.lstat(os.path.join(w, b"NEW.TMP"))
            assert (old.st_ino, old.st_dev != new.st_dev) == (new.st_ino, True)
            s = pty_session([KV_ZAPR, "A:\\W\\*.BAK"], drives={"A": os.fsdecode(merged)})

            def rename_over_then_yes(path):
                os.rename(os.path.join(w, b"NEW.TMP"), os.path.join(w, b"OLD.BAK"))
                return b"Y"

            assert answer_every_prompt(s, rename_over_then_yes, timeout=60) == 1
            assert prompts(s.raw) == [b"A:\\W\\OLD.BAK"]
            with open(os.path.join(w, b"OLD.BAK"), "rb") as f:
                assert f.read() == b"upper file"
            assert refused_lines(s) == [b"A:\\W\\OLD.BAK"]
        finally:
            unmount(merged)


def test_file_renamed_away_during_its_del_is_not_counted(tmp_path):
    """The interpreter finds the name gone, since the file was renamed away as its DEL
    began: nothing was deleted, so A.BAK is told as not deleted, and B.BAK after it goes."""
    drive = os.path.join(os.fsencode(tmp_path), b"drive")
    w = os.path.join(drive, b"W")
    os.makedirs(w)
    for name in (b"A.BAK", b"B.BAK"):
        put_file(w, name)
    wd = os.fsdecode(w)
    comspec = interpreter_that_first_runs(tmp_path, f"mv {wd}/A.BAK {wd}/AWAY.TXT")
    result = zapr("-P", "A:\\W\\*.BAK", drives={"A": os.fsdecode(drive)}, COMSPEC=comspec,
                  timeout=60)
    assert sorted(os.listdir(w)) == [b"AWAY.TXT"]
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK"]
    assert totals(result.stdout) == (1, 1, 0)
    assert result.returncode == 1
