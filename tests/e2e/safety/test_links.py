"""Symbolic links inside and outside the tree, dangling links, link loops and other
non-regular entries: each is a file to the walk, removed as itself, and nothing it points
at is ever touched or entered."""

import os
import socket

import pytest

from support.programs import KV_ZAPR, zapr
from support.pty_session import Terminal, answer_every_prompt
from support.report import lines_after, prompts, totals
from support.trees import make_canary, manifest, manifest_changes, put_file, removed
from support.walk_model import expect_masks


@pytest.fixture
def linked(tmp_path):
    base = os.fsencode(tmp_path)
    canary = make_canary(base)
    drive = os.path.join(base, b"drive")
    real = os.path.join(drive, b"D")
    links = os.path.join(drive, b"L")
    for d in (drive, real, os.path.join(real, b"SUB"), links):
        os.mkdir(d)
    for d in (real, os.path.join(real, b"SUB"), links):
        put_file(d, b"victim.bak")
        put_file(d, b"keep.txt")
    targets = {
        b"to_file.bak": b"victim.bak",
        b"to_dir": b"../D",
        b"to_dir.bak": b"../D",
        b"to_sub": os.path.join(real, b"SUB"),
        b"canary": canary,
        b"canary.bak": canary,
        b"can_file.bak": os.path.join(canary, b"KEEP.BAK"),
        b"dangling.bak": b"no/such/place",
        b"loop_a.bak": b"loop_b.bak",
        b"loop_b.bak": b"loop_a.bak",
        b"self.bak": b"self.bak",
        b"up": b"..",
        b"up.bak": b"..",
        b"root.bak": b"/",
        b"devnull.bak": b"/dev/null",
        b"long link name.bak": b"../D/SUB",
    }
    for name, target in targets.items():
        os.symlink(target, os.path.join(links, name))
    os.symlink(canary, os.path.join(drive, b"CANLINK"))
    os.mkfifo(os.path.join(links, b"pipe.bak"))
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.bind(os.path.join(links, b"sock.bak"))
    yield {"drive": drive, "canary": canary, "drives": {"A": os.fsdecode(drive)}}
    sock.close()


def outside_world():
    """Things a link points at outside every tree; only their identity is recorded."""
    return {p: (os.lstat(p).st_ino, os.lstat(p).st_mode) for p in ("/", "/dev/null")}


@pytest.mark.parametrize("masks", [
    ["A:\\*.BAK"],
    ["A:\\*"],
    ["A:\\L\\*"],
    ["A:\\L\\TO_DIR\\*", "A:\\CANLINK\\*", "A:\\L\\CANARY\\*.*", "A:\\L\\UP\\*"],
])
def test_links_are_files_removed_as_links(linked, masks):
    drive = linked["drive"]
    before = manifest(drive, linked["canary"])
    world = outside_world()
    exp = expect_masks(drive, masks)
    result = zapr("-P", *masks, drives=linked["drives"], timeout=60)
    after = manifest(drive, linked["canary"])

    # A mask that needs a link for a directory names none: it is told, as any path not found.
    told = [m for m in masks if m.startswith(("A:\\L\\", "A:\\CANLINK\\")) and m != "A:\\L\\*"]
    assert lines_after(result.stdout, b"\nPath not found, not searched: ") == \
        [m.encode() for m in told]
    assert result.returncode == (1 if told else 0), result.stderr
    assert manifest_changes(before, after, exp.gone) == []
    assert removed(before, after) == exp.gone
    assert totals(result.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert outside_world() == world


@pytest.mark.parametrize("answers_reports", [True, False], ids=["terminal", "silent-terminal"])
def test_links_offered_as_files_at_the_prompt(linked, pty_session, answers_reports):
    drive = linked["drive"]
    before = manifest(drive, linked["canary"])
    exp = expect_masks(drive, ["A:\\L\\*"])
    # A terminal that never answers the cursor report: each prompt waits its 200 ms and
    # goes on, the key typed meanwhile kept for it.
    s = pty_session([KV_ZAPR, "A:\\L\\*"], drives=linked["drives"],
                    terminal=Terminal.ANSWERING if answers_reports else Terminal.SILENT)
    assert answer_every_prompt(s, b"Y", timeout=60) == 0
    after = manifest(drive, linked["canary"])

    assert prompts(s.raw) == exp.prompts
    assert b"A:\\L\\TO_DIR (Y/N/Q)? " in s.raw  # a link to a directory is offered
    assert manifest_changes(before, after, exp.gone) == []
    assert totals(s.raw) == (exp.deleted, exp.bypassed, 0)


def test_mount_point_inside_the_tree_is_another_disk(linked):
    """A walk stays on its drive's disk: a mount point under it is neither listed nor
    entered, so the canary mounted there keeps its *.BAK files."""
    import shutil
    import subprocess

    mnt = os.path.join(linked["drive"], b"MNT")
    os.mkdir(mnt)
    if os.geteuid() != 0 or not shutil.which("mount") or subprocess.run(
            ["mount", "--bind", linked["canary"], mnt], capture_output=True,
            timeout=10).returncode != 0:
        pytest.skip("a bind mount needs root and mount(8)")
    try:
        # The model lists the tree as the walk must see it: without the mount point.
        exp = expect_masks(linked["drive"], ["A:\\*.BAK"])
        canary_before = manifest(linked["canary"])
        result = zapr("-P", "A:\\*.BAK", drives=linked["drives"], timeout=60)
        assert result.returncode == 0, result.stderr
        assert manifest(linked["canary"]) == canary_before
        assert totals(result.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)
    finally:
        subprocess.run(["umount", mnt], capture_output=True, timeout=10)
