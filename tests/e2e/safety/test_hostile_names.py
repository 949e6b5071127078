"""Hostile host names: every one-byte name and a few hundred made ones, walked with -P over
several masks and answered Y to every prompt. Only the files offered may go, a name shared
by two entries is refused and both are kept, and no prompt carries a control byte."""

import os

import pytest

from conftest import KV_ZAPR
from support.hostile_names import made_names, single_byte_names
import support as kit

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
        kit.put_file(single, name)
    for name in made_names():
        kit.put_file(made, name)
    for name in DIR_NAMES:
        sub = os.path.join(made, name)
        os.mkdir(sub)
        for leaf in (b"VICTIM.BAK", b"keep.txt", b";x.bak"):
            kit.put_file(sub, leaf)
    canary = kit.make_canary(base)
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
    before = kit.manifest(drive, hostile["canary"])
    exp = kit.expect_masks(drive, masks)
    result = kit.zapr("-P", *masks, drives=hostile["drives"], timeout=240)
    after = kit.manifest(drive, hostile["canary"])

    assert result.returncode == kit.status_told(result.stdout), result.stderr
    assert kit.manifest_changes(before, after, exp.gone) == []
    assert kit.removed(before, after) == exp.gone
    assert kit.lines_after(result.stdout, kit.UNABLE) == exp.unable
    assert kit.totals(result.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert exp.unable, "the tree holds names shared by two entries"
    assert os.path.exists("/dev/null") and not os.path.isfile("/dev/null")


def every_third(shown):
    """Y for about one prompt in three, chosen by the path shown, else N."""
    return b"Y" if kit.fnv1a(shown) % 3 == 0 else b"N"


@pytest.mark.parametrize("answer", [lambda shown: b"Y", every_third], ids=["all-yes", "mixed"])
def test_every_prompt_answered(hostile, pty_session, answer):
    drive = hostile["drive"]
    before = kit.manifest(drive, hostile["canary"])
    exp = kit.expect_masks(drive, ["A:\\*"], answer=answer)
    s = pty_session([KV_ZAPR, "A:\\*"], drives=hostile["drives"])
    status = kit.answer_every_prompt(s, answer, timeout=240)
    assert status == kit.status_told(s.raw)
    after = kit.manifest(drive, hostile["canary"])

    shown = kit.prompts_in(s.raw)
    assert [p for p in shown if not kit.shows_only_printable(p)] == []
    assert shown == exp.prompts
    assert kit.manifest_changes(before, after, exp.gone) == []
    assert kit.removed(before, after) == exp.gone
    assert kit.lines_after(s.raw, kit.UNABLE) == exp.unable
    assert kit.totals(s.raw) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert len(exp.prompts) >= names_tried() - len(DIR_NAMES)


def test_host_files_named_like_the_null_device(tmp_path):
    """A host file that bears the DOS name NUL may go as itself or be refused and told;
    the null device itself is never touched."""
    drive = os.path.join(os.fsencode(tmp_path), b"drive")
    os.mkdir(drive)
    names = [b"nul", b"NUL.BAK", b"Nul.txt", b"nul.", b"OTHER.BAK"]
    for name in names:
        kit.put_file(drive, name)
    device = os.stat("/dev/null")
    before = kit.manifest(drive)
    result = kit.zapr("-P", "A:\\*", drives={"A": os.fsdecode(drive)})
    after = kit.manifest(drive)

    assert result.returncode == kit.status_told(result.stdout), result.stderr
    gone = kit.removed(before, after)
    refused = set(kit.lines_after(result.stdout, kit.UNABLE))
    for name in names[:-1]:
        shown = b"A:\\" + kit.dos_name(name)
        assert (os.path.join(drive, name) in gone) != (shown in refused), name
    assert os.path.join(drive, b"OTHER.BAK") in gone
    assert kit.manifest_changes(before, after, gone) == []
    assert kit.totals(result.stdout) == (len(gone), len(refused), 0)
    now = os.stat("/dev/null")
    assert (now.st_ino, now.st_rdev, now.st_mode) == (device.st_ino, device.st_rdev,
                                                       device.st_mode)
