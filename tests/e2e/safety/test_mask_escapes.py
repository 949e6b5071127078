"""Masks that try to leave their drive: "..", past the root, through links, onto drives
that are not mapped. Nothing outside the drive changes, not even on a remapped C:, and
inside it only files the mask's pattern names can go."""

import os

import pytest

from support.programs import zapr
from support.report import lines_after, status_told, totals
from support.texts import NAME_TOO_LONG, TOO_LONG
from support.trees import make_canary, manifest, manifest_changes, put_file, removed


ESCAPES = [
    "A:\\..\\*.BAK",
    "A:\\..\\..\\..\\*.BAK",
    "A:..\\*.BAK",
    "A:\\SUB\\..\\..\\*.BAK",
    "A:\\.\\..\\CANARY\\*.BAK",
    "A:/../*.BAK",
    "A:\\\\..\\\\*.BAK",
    "A:\\SUB\\...\\*.BAK",
    "A:\\SUB\\UP\\*.BAK",
    "A:\\SUB\\UP\\..\\*.BAK",
    "A:\\OUT\\*.BAK",
    "A:\\OUT\\..\\*.BAK",
    "A:\\*.BAK\\..\\..\\*",
    "B:\\*.BAK",
    "B:*.BAK",
    "[:\\*.BAK",
    "A:\\SUB\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\*.BAK",
]


@pytest.fixture
def world(tmp_path):
    base = os.fsencode(tmp_path)
    canary = make_canary(base)
    drive = os.path.join(base, b"drive")
    sandbox_c = os.path.join(base, b"c")
    for d in (drive, os.path.join(drive, b"SUB"), sandbox_c):
        os.makedirs(d)
    for d in (drive, os.path.join(drive, b"SUB")):
        for name in (b"OLD.BAK", b"KEEP.TXT"):
            put_file(d, name)
    put_file(sandbox_c, b"OLD.BAK")
    os.symlink(b"..", os.path.join(drive, b"SUB", b"UP"))
    os.symlink(canary, os.path.join(drive, b"OUT"))
    return {"drive": drive, "outside": [canary, sandbox_c],
            "drives": {"A": os.fsdecode(drive), "C": os.fsdecode(sandbox_c)}}


@pytest.mark.parametrize("mask", ESCAPES)
def test_mask_never_leaves_its_drive(world, mask):
    outside_before = manifest(*world["outside"])
    before = manifest(world["drive"])
    result = zapr("-P", mask, drives=world["drives"], timeout=60)
    after = manifest(world["drive"])

    assert result.returncode == status_told(result.stdout), result.stderr
    assert manifest(*world["outside"]) == outside_before
    gone = removed(before, after)
    assert all(p.endswith(b".BAK") for p in gone), gone
    assert manifest_changes(before, after, gone) == []
    assert totals(result.stdout)[0] == len(gone)


LONG_MASKS = [
    "A:\\" + "SUB\\..\\" * 12 + "*.BAK",  # names A:\ in full, another place when cut
    "A:\\SUB\\" + "." * 90 + "\\*.BAK",
    "A:\\" + "X" * 300 + "\\*.BAK",
    "A:\\SUB\\*.BAK" + " " * 100,
    "A:" + "\\" * 70 + "*.BAK",
]


@pytest.mark.parametrize("mask", LONG_MASKS)
def test_mask_too_long_for_dos_is_refused_whole(world, mask):
    before = manifest(world["drive"], *world["outside"])
    result = zapr("-P", mask, drives=world["drives"], timeout=60)
    after = manifest(world["drive"], *world["outside"])

    assert result.returncode == status_told(result.stdout), result.stderr
    assert manifest_changes(before, after) == []
    assert lines_after(result.stdout, TOO_LONG) == [mask.encode()]
    assert totals(result.stdout) == (0, 0, 0)


# Mend: DOS cuts a name part over eight and an extension over four; on this host the cut
# name is often another file's, so such a mask is refused as typed and nothing goes.
LONG_NAMES = [
    ("A:\\PROJ\\Makefile~", [b"PROJ/Makefile", b"PROJ/Makefile~"]),
    ("A:\\LONGNAME1.TXT", [b"LONGNAME.TXT", b"LONGNAME1.TXT"]),
    ("A:\\*.BAKK", [b"OLD.BAK", b"SUB/OLD.BAK"]),
    ("a:\\x.bak2", [b"X.BAK"]),
    ("A:\\[A-C][0-9]*.*", [b"A1.TXT", b"B2"]),
    ("A:\\SUB\\ABCDEFGHI", [b"SUB/ABCDEFGH"]),
    ("ABCDEFGHI.*", [b"ABCDEFGH.TXT"]),
]


@pytest.mark.parametrize("mask,files", LONG_NAMES, ids=[m for m, _ in LONG_NAMES])
def test_name_too_long_for_dos_is_refused_as_typed(world, mask, files):
    for rel in files:
        head, _, name = rel.rpartition(b"/")
        where = os.path.join(world["drive"], head)
        os.makedirs(where, exist_ok=True)
        if not os.path.lexists(os.path.join(where, name)):
            put_file(where, name)
    before = manifest(world["drive"], *world["outside"])
    result = zapr("-P", mask, drives=world["drives"], timeout=60, cwd=world["drive"])
    after = manifest(world["drive"], *world["outside"])

    assert manifest_changes(before, after) == []
    assert lines_after(result.stdout, NAME_TOO_LONG) == [mask.encode()]
    assert totals(result.stdout) == (0, 0, 0)


def test_names_at_the_limits_are_searched(world):
    for name in (b"ABCDEFGH.TXT", b"ABCDEFGH", b"X.ABC"):
        put_file(world["drive"], name)
    result = zapr("-P", "A:\\ABCDEFGH.TXT", "A:\\ABCDEFGH", "A:\\X.ABC",
                  drives=world["drives"], timeout=60)
    assert b"not searched" not in result.stdout
    assert totals(result.stdout)[0] == 3
    for name in (b"ABCDEFGH.TXT", b"ABCDEFGH", b"X.ABC"):
        assert not os.path.lexists(os.path.join(world["drive"], name))
