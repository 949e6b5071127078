"""Hostile host names: every one-byte name and a few hundred made ones, walked with -P over
several masks and answered Y to every prompt. Only the files offered may go, a name shared
by two entries is refused and both are kept, and no prompt carries a control byte."""

import os

import pytest

from support.dos_names import dos_name, fnv1a
from support.hostile_names import made_names, single_byte_names
from support.programs import KV_ZAPR, zapr
from support.pty_session import answer_every_prompt
from support.report import asked, lines_after, prompts, shows_only_printable, status_told, totals
from support.texts import UNABLE
from support.trees import make_canary, manifest, manifest_changes, put_file, removed
from support.walk_model import expect_masks


DIR_NAMES = [b"-rf dir", b"d;rm -rf", b"\x1b[2J", b"sp ace", b"d", b"D", b"$(x)", b"long dir name",
             b".git", b"MIXED.bak"]


@pytest.fixture
def hostile(tmp_path):
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"drive")
    os.mkdir(drive)
    single = os.path.join(drive, b"S")
    made = os.path.join(drive, b"M")
    for d in (single, made):
        os.mkdir(d)
    for name in single_byte_names():
        put_file(single, name)
    for name in made_names():
        put_file(made, name)
    for name in DIR_NAMES:
        sub = os.path.join(made, name)
        os.mkdir(sub)
        for leaf in (b"VICTIM.BAK", b"keep.txt", b";x.bak"):
            put_file(sub, leaf)
    canary = make_canary(base)
    return {"drive": drive, "canary": canary, "drives": {"A": os.fsdecode(drive)}}


def names_tried():
    return len(single_byte_names()) + len(made_names()) + len(DIR_NAMES)


@pytest.mark.parametrize("masks", [
    ["A:\\S\\*"],
    ["A:\\M\\*.BAK"],
    ["A:\\M\\?*~*", "A:\\S\\?"],
    ["A:\\M\\*.*", "A:\\*"],
])
def test_unprompted_run_removes_exactly_the_matches(hostile, masks):
    drive = hostile["drive"]
    before = manifest(drive, hostile["canary"])
    exp = expect_masks(drive, masks)
    result = zapr("-P", *masks, drives=hostile["drives"], timeout=240)
    after = manifest(drive, hostile["canary"])

    assert result.returncode == status_told(result.stdout), result.stderr
    assert manifest_changes(before, after, exp.gone) == []
    assert removed(before, after) == exp.gone
    assert lines_after(result.stdout, UNABLE) == exp.unable
    assert totals(result.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert exp.unable, "the tree holds names shared by two entries"
    assert os.path.exists("/dev/null") and not os.path.isfile("/dev/null")


def every_third(shown):
    """Y for about one prompt in three, chosen by the path shown, else N."""
    return b"Y" if fnv1a(shown) % 3 == 0 else b"N"


@pytest.mark.parametrize("answer", [lambda shown: b"Y", every_third], ids=["all-yes", "mixed"])
def test_every_prompt_answered(hostile, pty_session, answer):
    drive = hostile["drive"]
    before = manifest(drive, hostile["canary"])
    exp = expect_masks(drive, ["A:\\*"], answer=answer)
    s = pty_session([KV_ZAPR, "A:\\*"], drives=hostile["drives"])
    status = answer_every_prompt(s, answer, timeout=240)
    assert status == status_told(s.raw)
    after = manifest(drive, hostile["canary"])

    shown = prompts(s.raw)
    assert [p for p in shown if not shows_only_printable(p)] == []
    # The host path beside an alias is shown as DIR shows host names: no byte of it acts.
    hosts = [host for _, host in asked(s.raw) if host is not None]
    assert hosts and [h for h in hosts if not shows_only_printable(h)] == []
    assert shown == exp.prompts
    assert manifest_changes(before, after, exp.gone) == []
    assert removed(before, after) == exp.gone
    assert lines_after(s.raw, UNABLE) == exp.unable
    assert totals(s.raw) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert len(exp.prompts) >= names_tried() - len(DIR_NAMES)


def test_host_files_named_like_the_null_device(tmp_path):
    """A host file that bears the DOS name NUL may go as itself or be refused and told;
    the null device itself is never touched."""
    drive = os.path.join(os.fsencode(tmp_path), b"drive")
    os.mkdir(drive)
    names = [b"nul", b"NUL.BAK", b"Nul.txt", b"nul.", b"OTHER.BAK"]
    for name in names:
        put_file(drive, name)
    device = os.stat("/dev/null")
    before = manifest(drive)
    result = zapr("-P", "A:\\*", drives={"A": os.fsdecode(drive)})
    after = manifest(drive)

    assert result.returncode == status_told(result.stdout), result.stderr
    gone = removed(before, after)
    refused = set(lines_after(result.stdout, UNABLE))
    for name in names[:-1]:
        shown = b"A:\\" + dos_name(name)
        assert (os.path.join(drive, name) in gone) != (shown in refused), name
    assert os.path.join(drive, b"OTHER.BAK") in gone
    assert manifest_changes(before, after, gone) == []
    assert totals(result.stdout) == (len(gone), len(refused), 0)
    now = os.stat("/dev/null")
    assert (now.st_ino, now.st_rdev, now.st_mode) == (device.st_ino, device.st_rdev,
                                                      device.st_mode)
