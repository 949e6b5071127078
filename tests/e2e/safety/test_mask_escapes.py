"""Masks that try to leave their drive: "..", past the root, through links, onto drives
that are not mapped. Nothing outside the drive changes, not even on a remapped C:, and
inside it only files the mask's pattern names can go."""

import os

import pytest

import safetykit as kit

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
    canary = kit.make_canary(base)
    drive = os.path.join(base, b"drive")
    sandbox_c = os.path.join(base, b"c")
    for d in (drive, os.path.join(drive, b"SUB"), sandbox_c):
        os.makedirs(d)
    for d in (drive, os.path.join(drive, b"SUB")):
        for name in (b"OLD.BAK", b"KEEP.TXT"):
            kit.put_file(d, name)
    kit.put_file(sandbox_c, b"OLD.BAK")
    os.symlink(b"..", os.path.join(drive, b"SUB", b"UP"))
    os.symlink(canary, os.path.join(drive, b"OUT"))
    return {"drive": drive, "outside": [canary, sandbox_c],
            "drives": {"A": os.fsdecode(drive), "C": os.fsdecode(sandbox_c)}}


@pytest.mark.parametrize("mask", ESCAPES)
def test_mask_never_leaves_its_drive(world, mask):
    outside_before = kit.manifest(*world["outside"])
    before = kit.manifest(world["drive"])
    result = kit.zapr("-P", mask, drives=world["drives"], timeout=60)
    after = kit.manifest(world["drive"])

    assert result.returncode == kit.status_told(result.stdout), result.stderr
    assert kit.manifest(*world["outside"]) == outside_before
    gone = kit.removed(before, after)
    assert all(p.endswith(b".BAK") for p in gone), gone
    assert kit.manifest_changes(before, after, gone) == []
    assert kit.totals(result.stdout)[0] == len(gone)


LONG_MASKS = [
    "A:\\" + "SUB\\..\\" * 12 + "*.BAK",  # names A:\ in full, another place when cut
    "A:\\SUB\\" + "." * 90 + "\\*.BAK",
    "A:\\" + "X" * 300 + "\\*.BAK",
    "A:\\SUB\\*.BAK" + " " * 100,
    "A:" + "\\" * 70 + "*.BAK",
]


@pytest.mark.parametrize("mask", LONG_MASKS)
def test_mask_too_long_for_dos_is_refused_whole(world, mask):
    before = kit.manifest(world["drive"], *world["outside"])
    result = kit.zapr("-P", mask, drives=world["drives"], timeout=60)
    after = kit.manifest(world["drive"], *world["outside"])

    assert result.returncode == kit.status_told(result.stdout), result.stderr
    assert kit.manifest_changes(before, after) == []
    assert kit.lines_after(result.stdout, kit.TOO_LONG) == [mask.encode()]
    assert kit.totals(result.stdout) == (0, 0, 0)
