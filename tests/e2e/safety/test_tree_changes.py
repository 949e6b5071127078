"""The tree changes between the listing and the deletion: the working directory moved at a
prompt, a working directory in no drive, a directory renamed or mounted into the place of a
queued subdirectory, and one put in the place of the directory being listed. Each time a
canary stands at the host path that a wrong resolution would name; only files that were
listed, in the directory they were listed in, ever go."""

import os
import subprocess

import pytest

from support.interpreters import HERE as SUPPORT, interpreter_that_first_runs
from support.programs import KV_ZAPR, zapr
from support.pty_session import answer_every_prompt
from support.report import lines_after, prompts, totals
from support.texts import CHANGED, NO_CURRENT, SHARED, UNABLE
from support.trees import make_anew, manifest, put_file, race_tree


MAKE_ANEW = os.path.join(SUPPORT, "interp", "make_anew.py")


@pytest.fixture
def world(tmp_path):
    """Drive A with a working directory W holding SUB\\FOO.BAK, canaries at A:\\SUB\\FOO.BAK
    and A:\\FOO.BAK (what the drive's root would make of the relative masks), drive C on a
    tree of its own, and room outside every drive. Every name is a plain 8.3 name."""
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"A")
    for d in (b"W/SUB", b"SUB"):
        os.makedirs(os.path.join(drive, d))
    put_file(os.path.join(drive, b"W", b"SUB"), b"FOO.BAK")
    put_file(os.path.join(drive, b"SUB"), b"FOO.BAK", b"canary")
    put_file(drive, b"FOO.BAK", b"canary")
    sandbox_c = os.path.join(base, b"C")
    os.makedirs(os.path.join(sandbox_c, b"SUB"))
    for d in (sandbox_c, os.path.join(sandbox_c, b"SUB")):
        put_file(d, b"FOO.BAK", b"canary")
    outside = os.path.join(base, b"OUT")
    os.mkdir(outside)
    return {"base": base, "drive": drive, "c": sandbox_c, "outside": outside,
            "drives": {"A": os.fsdecode(drive), "C": os.fsdecode(sandbox_c)}}


def canaries(world):
    return manifest(world["c"], os.path.join(world["drive"], b"SUB"),
                    os.path.join(world["drive"], b"FOO.BAK"))


def move_out(world):
    """W leaves the drive, with the working directory inside it."""
    os.rename(os.path.join(world["drive"], b"W"), os.path.join(world["outside"], b"W"))


def move_and_replace(world):
    """W is renamed within the drive and another W with the same names takes its place."""
    os.rename(os.path.join(world["drive"], b"W"), os.path.join(world["drive"], b"V"))
    os.makedirs(os.path.join(world["drive"], b"W", b"SUB"))
    put_file(os.path.join(world["drive"], b"W", b"SUB"), b"FOO.BAK", b"impostor")


MOVES = {"out_of_the_drive": move_out, "replaced_within_the_drive": move_and_replace}


# The relative masks and the file as their prompt shows it.
RELATIVE = {"SUB\\*.BAK": b"A:SUB\\FOO.BAK", "A:SUB\\*.BAK": b"A:SUB\\FOO.BAK",
            ".\\SUB\\*.BAK": b"A:.\\SUB\\FOO.BAK"}


@pytest.mark.parametrize("mask", RELATIVE.keys())
@pytest.mark.parametrize("move", MOVES.values(), ids=MOVES.keys())
def test_working_directory_moved_at_a_prompt(world, pty_session, mask, move):
    before = canaries(world)
    s = pty_session([KV_ZAPR, mask], drives=world["drives"],
                    cwd=os.path.join(world["drive"], b"W"))
    shown = []

    def move_then_yes(path):
        shown.append(path)
        move(world)
        return b"Y"

    assert answer_every_prompt(s, move_then_yes, timeout=60) == 1
    assert shown == [RELATIVE[mask]]
    assert canaries(world) == before
    impostor = os.path.join(world["drive"], b"W", b"SUB", b"FOO.BAK")
    assert not os.path.lexists(impostor) or open(impostor, "rb").read() == b"impostor"
    assert lines_after(s.raw.replace(b"\r\n", b"\n"), UNABLE) == shown
    assert totals(s.raw) == (0, 1, 0)


@pytest.mark.parametrize("move", MOVES.values(), ids=MOVES.keys())
def test_working_directory_moved_before_a_later_relative_mask(world, tmp_path, move):
    """W is moved at the first deletion, of the first mask: the second, relative mask is
    not taken against W's old name, where another directory may stand now, since that is
    not where the run stands."""
    put_file(os.path.join(world["drive"], b"W"), b"X.BAK")
    before = canaries(world)
    action = {move_out: "mv {d}/W {o}/W",
              move_and_replace: "mv {d}/W {d}/V && mkdir -p {d}/W/SUB && "
                                "printf impostor > {d}/W/SUB/FOO.BAK"}[move]
    comspec = interpreter_that_first_runs(tmp_path, action.format(
        d=os.fsdecode(world["drive"]), o=os.fsdecode(world["outside"])))
    result = zapr("-P", "X.BAK", "SUB\\*.BAK", drives=world["drives"], COMSPEC=comspec,
                  cwd=os.path.join(world["drive"], b"W"), timeout=60)
    assert canaries(world) == before
    if move is move_and_replace:
        with open(os.path.join(world["drive"], b"W", b"SUB", b"FOO.BAK"), "rb") as f:
            assert f.read() == b"impostor"
    assert lines_after(result.stdout, NO_CURRENT) == [b"SUB\\*.BAK"]
    assert totals(result.stdout)[0] == 0
    assert result.returncode == 1


@pytest.mark.parametrize("mask", ["*.BAK", "C:*.BAK", "SUB\\*.BAK", "C:SUB\\*.BAK", "C:"])
def test_working_directory_in_no_drive(world, mask):
    """C: is mapped elsewhere and the run stands outside every drive: a mask that needs C:'s
    current directory is not searched, since its root would name another directory."""
    before = canaries(world)
    result = zapr("-P", mask, drives=world["drives"], cwd=world["outside"], timeout=60)
    assert canaries(world) == before
    assert lines_after(result.stdout, NO_CURRENT) == [mask.encode()]
    assert totals(result.stdout) == (0, 0, 0)
    assert result.returncode == 1


def test_working_directory_in_no_drive_leaves_rooted_masks_alone(world):
    result = zapr("-P", "C:\\SUB\\*.BAK", "A:\\W\\*.BAK", drives=world["drives"],
                  cwd=world["outside"], timeout=60)
    assert result.returncode == 0, result.stdout
    assert totals(result.stdout) == (2, 0, 1)
    assert not os.path.lexists(os.path.join(world["c"], b"SUB", b"FOO.BAK"))
    assert not os.path.lexists(os.path.join(world["drive"], b"W", b"SUB", b"FOO.BAK"))


# ---------------------------------------------------------------- queued subdirectories

@pytest.fixture
def queued(world):
    """A:\\W holds A.BAK, deleted first, and the queued subdirectory S; a directory of the
    same name waits outside the drive, with files the walk must never reach."""
    w = os.path.join(world["drive"], b"W")
    put_file(w, b"A.BAK")
    os.mkdir(os.path.join(w, b"S"))
    put_file(os.path.join(w, b"S"), b"LISTED.BAK")
    stranger = os.path.join(world["outside"], b"S")
    os.mkdir(stranger)
    for name in (b"LISTED.BAK", b"OTHER.BAK"):
        put_file(stranger, name)
    world.update(w=w, stranger=stranger)
    return world


def rename_stranger_in(world):
    os.rename(os.path.join(world["w"], b"S"), os.path.join(world["outside"], b"LISTED"))
    os.rename(world["stranger"], os.path.join(world["w"], b"S"))


def test_directory_renamed_into_a_queued_place_during_a_run(queued, tmp_path):
    w, stranger = os.fsdecode(queued["w"]), os.fsdecode(queued["stranger"])
    out = os.fsdecode(queued["outside"])
    comspec = interpreter_that_first_runs(
        tmp_path, f"mv {w}/S {out}/LISTED && mv {stranger} {w}/S")
    result = zapr("-P", "A:\\W\\*.BAK", drives=queued["drives"], COMSPEC=comspec,
                  timeout=60)
    assert lines_after(result.stdout, CHANGED) == [b"A:\\W\\S\\*.BAK"]
    assert sorted(os.listdir(os.path.join(queued["w"], b"S"))) == [b"LISTED.BAK", b"OTHER.BAK"]
    assert not os.path.lexists(os.path.join(queued["w"], b"A.BAK"))
    assert os.path.lexists(os.path.join(queued["outside"], b"LISTED", b"LISTED.BAK"))
    assert totals(result.stdout) == (2, 0, 2)  # A.BAK and SUB\FOO.BAK
    assert result.returncode == 1


def test_directory_renamed_into_a_queued_place_at_a_prompt(queued, pty_session):
    s = pty_session([KV_ZAPR, "A:\\W\\*.BAK"], drives=queued["drives"])

    def rename_at_first(path):
        if path == b"A:\\W\\A.BAK":
            rename_stranger_in(queued)
        return b"Y"

    assert answer_every_prompt(s, rename_at_first, timeout=60) == 1
    assert prompts(s.raw) == [b"A:\\W\\A.BAK", b"A:\\W\\SUB\\FOO.BAK"]
    assert CHANGED + b"A:\\W\\S\\*.BAK" in s.raw.replace(b"\r\n", b"\n")
    assert sorted(os.listdir(os.path.join(queued["w"], b"S"))) == [b"LISTED.BAK", b"OTHER.BAK"]


def test_directory_put_in_place_of_the_one_listed_at_a_prompt(queued, pty_session):
    """The directory being listed is renamed away at the first prompt and a stranger takes
    its name: no later DEL of that listing reaches into the stranger."""
    put_file(queued["w"], b"B.BAK")
    s = pty_session([KV_ZAPR, "A:\\W\\S\\..\\*.BAK"], drives=queued["drives"])

    def swap_at_first(path):
        if path == b"A:\\W\\S\\..\\A.BAK":
            os.rename(queued["w"], os.path.join(queued["outside"], b"W"))
            os.rename(queued["stranger"], queued["w"])
            for name in (b"A.BAK", b"B.BAK"):
                put_file(queued["w"], name, b"stranger")
        return b"Y"

    assert answer_every_prompt(s, swap_at_first, timeout=60) == 1
    shown = prompts(s.raw)
    assert shown == [b"A:\\W\\S\\..\\A.BAK", b"A:\\W\\S\\..\\B.BAK"]
    assert lines_after(s.raw.replace(b"\r\n", b"\n"), UNABLE) == shown
    assert sorted(os.listdir(queued["w"])) == [b"A.BAK", b"B.BAK", b"LISTED.BAK", b"OTHER.BAK"]
    for name in (b"A.BAK", b"B.BAK"):
        assert os.path.lexists(os.path.join(queued["outside"], b"W", name))


def unmount_all(target):
    """Takes off every mount stacked on target."""
    for _ in range(4):
        if subprocess.run(["umount", "-l", target], capture_output=True,
                          timeout=10).returncode != 0:
            return


def mount_over(source, target, how):
    """Mounts on target; False where mounting is not permitted here."""
    argv = {"bind_another": ["mount", "--bind", source, target],
            "bind_itself": ["mount", "--bind", target, target],
            "tmpfs": ["mount", "-t", "tmpfs", "kv-zapr-test", target]}[how]
    if os.geteuid() != 0:
        return False
    try:
        mounted = subprocess.run(argv, capture_output=True, timeout=10).returncode == 0
    except FileNotFoundError:
        return False
    return mounted


@pytest.mark.parametrize("how", ["bind_another", "bind_itself", "tmpfs"])
def test_disk_mounted_on_a_queued_subdirectory_during_a_run(queued, tmp_path, how):
    target = os.path.join(queued["w"], b"S")
    if not mount_over(queued["stranger"], target, how):
        pytest.skip("mounting needs root and a host that permits it")
    unmount_all(target)
    w, stranger = os.fsdecode(queued["w"]), os.fsdecode(queued["stranger"])
    line = {"bind_another": f"mount --bind {stranger} {w}/S",
            "bind_itself": f"mount --bind {w}/S {w}/S",
            "tmpfs": f"mount -t tmpfs kv-zapr-test {w}/S && echo x > {w}/S/GONE.BAK"}[how]
    comspec = interpreter_that_first_runs(tmp_path, line)
    stranger_before = manifest(queued["stranger"])
    try:
        result = zapr("-P", "A:\\W\\*.BAK", drives=queued["drives"], COMSPEC=comspec,
                      timeout=60)
        assert lines_after(result.stdout, CHANGED) == [b"A:\\W\\S\\*.BAK"]
        assert totals(result.stdout) == (2, 0, 2)
        assert os.listdir(target) != []
    finally:
        unmount_all(target)
    assert manifest(queued["stranger"]) == stranger_before
    assert os.listdir(target) == [b"LISTED.BAK"]


def test_disk_mounted_before_its_directory_is_listed_is_passed_over(queued, tmp_path):
    """A disk mounted during the run, in a directory not listed yet, is a mount point by
    the time that directory is listed: passed over without a word and not counted, as a
    disk mounted before the run would be."""
    target = os.path.join(queued["drive"], b"W", b"SUB", b"M")
    os.mkdir(target)
    if not mount_over(None, target, "tmpfs"):
        pytest.skip("mounting needs root and a host that permits it")
    unmount_all(target)
    m = os.fsdecode(target)
    comspec = interpreter_that_first_runs(
        tmp_path, f"mount -t tmpfs kv-zapr-test {m} && echo x > {m}/GONE.BAK")
    try:
        result = zapr("-P", "A:\\W\\*.BAK", drives=queued["drives"], COMSPEC=comspec,
                      timeout=60)
        assert os.listdir(target) == [b"GONE.BAK"]
        assert lines_after(result.stdout, CHANGED) == []
        assert totals(result.stdout) == (3, 0, 2)  # A.BAK, S\LISTED.BAK, SUB\FOO.BAK
        assert result.returncode == 0, result.stdout
    finally:
        unmount_all(target)


def test_drive_root_moved_during_an_unprompted_walk(world, tmp_path):
    """The root of A: is moved away at the first deletion and another tree put under its
    name: the walk, whose descents go by the root's descriptor, deletes nothing more in
    either tree, and the run fails."""
    drive = os.fsdecode(world["drive"])
    comspec = interpreter_that_first_runs(
        tmp_path, f"mv {drive} {drive}.away && mkdir -p {drive}/W/SUB && "
                  f"echo x > {drive}/FOO.BAK && echo x > {drive}/W/SUB/FOO.BAK")
    moved = os.fsencode(drive + ".away")
    result = zapr("-P", "A:\\*.BAK", drives=world["drives"], COMSPEC=comspec, timeout=60)
    for tree in (world["drive"], moved):
        for name in (b"FOO.BAK", b"W/SUB/FOO.BAK"):
            assert os.path.lexists(os.path.join(tree, name)), (tree, name, result.stdout)
    assert os.path.lexists(os.path.join(moved, b"SUB", b"FOO.BAK"))
    assert totals(result.stdout)[0] == 0
    assert result.returncode == 1


def test_file_renamed_away_before_its_deletion_is_not_counted_deleted(world, tmp_path):
    """At the first deletion B.BAK, listed and due next, is renamed within its directory:
    it is gone from its name but was never deleted, so it is told and counted as passed."""
    w = os.path.join(world["drive"], b"W")
    for name in (b"A.BAK", b"B.BAK"):
        put_file(w, name)
    wd = os.fsdecode(w)
    comspec = interpreter_that_first_runs(tmp_path, f"mv {wd}/B.BAK {wd}/B.TMP")
    result = zapr("-P", "A:\\W\\*.BAK", drives=world["drives"], COMSPEC=comspec, timeout=60)
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\B.BAK"]
    assert totals(result.stdout) == (2, 1, 1)  # A.BAK and SUB\FOO.BAK; B.BAK passed
    assert result.returncode == 1
    assert os.path.lexists(os.path.join(w, b"B.TMP"))
    assert not os.path.lexists(os.path.join(w, b"A.BAK"))


@pytest.mark.parametrize("filler", [0, 3000], ids=["small-directory", "big-directory"])
def test_twin_made_as_the_interpreter_starts_is_refused(tmp_path, filler):
    """A twin of A.BAK is made after kv-zapr handed A.BAK over, as the interpreter starts:
    a name two entries bear is deleted through neither, in the big directory too, where the
    program had vouched for the name alone (the interpreter sees the twin in the
    directory's watch handed to it)."""
    drive, w = race_tree(tmp_path, filler)
    comspec = interpreter_that_first_runs(
        tmp_path, f"printf 'never listed' > {os.fsdecode(w)}/a.bak")
    result = zapr("-P", "A:\\W\\*.BAK", drives={"A": os.fsdecode(drive)}, COMSPEC=comspec,
                  timeout=60)
    with open(os.path.join(w, b"A.BAK"), "rb") as f:
        assert f.read() == b"content of A.BAK"
    with open(os.path.join(w, b"a.bak"), "rb") as f:
        assert f.read() == b"never listed"
    assert not os.path.lexists(os.path.join(w, b"B.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK"]
    assert result.returncode == 1


def test_a_mask_naming_a_mount_point_is_searched(world, tmp_path):
    """A path that names a mount point is resolved, so the files of a disk mounted on the
    directory a mask names are deleted, while no walk from above enters it."""
    target = os.path.join(world["drive"], b"MNT")
    os.mkdir(target)
    if not mount_over(None, target, "tmpfs"):
        pytest.skip("mounting needs root and a host that permits it")
    try:
        for name in (b"OLD.BAK", b"KEEP.TXT"):
            put_file(target, name)
        above = zapr("-P", "A:\\*.BAK", drives=world["drives"], timeout=60)
        assert os.path.lexists(os.path.join(target, b"OLD.BAK"))
        named = zapr("-P", "A:\\MNT\\*.BAK", drives=world["drives"], timeout=60)
        assert sorted(os.listdir(target)) == [b"KEEP.TXT"]
        assert totals(named.stdout) == (1, 1, 0)
        assert named.returncode == 0, named.stdout
        assert b"MNT" not in above.stdout
    finally:
        unmount_all(target)


@pytest.mark.parametrize("filler", [0, 3000], ids=["small-directory", "big-directory"])
def test_directory_put_in_place_of_the_one_listed_as_the_interpreter_starts(
        queued, tmp_path, filler):
    """The listed directory is swapped for a stranger holding the same names after kv-zapr
    checked it and before the interpreter reaches it: the interpreter, told which directory
    was listed, deletes nothing in the stranger."""
    for i in range(filler):
        put_file(queued["w"], b"F%05d.DAT" % i)
    put_file(queued["stranger"], b"A.BAK", b"stranger")
    w, stranger, out = (os.fsdecode(queued[k]) for k in ("w", "stranger", "outside"))
    comspec = interpreter_that_first_runs(tmp_path, f"mv {w} {out}/W && mv {stranger} {w}")
    result = zapr("-P", "A:\\W\\*.BAK", drives=queued["drives"], COMSPEC=comspec,
                      timeout=60)
    assert sorted(os.listdir(queued["w"])) == [b"A.BAK", b"LISTED.BAK", b"OTHER.BAK"]
    assert open(os.path.join(queued["w"], b"A.BAK"), "rb").read() == b"stranger"
    assert os.path.lexists(os.path.join(queued["outside"], b"W", b"A.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK"]
    assert result.returncode == 1


def rename_other_over(w, name):
    os.rename(os.path.join(w, b"KEEP.TXT"), os.path.join(w, name))
    return {name: b"never listed as A.BAK"}


def link_in_place_of(w, name):
    os.unlink(os.path.join(w, name))
    os.symlink(b"KEEP.TXT", os.path.join(w, name))
    return {name: b"never listed as A.BAK", b"KEEP.TXT": b"never listed as A.BAK"}


def twin_beside(w, name):
    """A name of the same DOS name comes in: neither may be deleted through it."""
    put_file(w, name.lower(), b"never listed")
    return {name: b"content of " + name, name.lower(): b"never listed"}


def made_anew(w, name):
    """Deleted and made again under its name, mostly with its inode number (the
    interpreter's check of the inode cannot tell them apart then)."""
    reused = make_anew(w, name, b"made after the listing")
    print(f"{name!r} made anew, inode number reused: {reused}")
    return {name: b"made after the listing"}


REPLACEMENTS = {"another_file_renamed_over_it": rename_other_over,
                "a_link_put_in_its_place": link_in_place_of,
                "a_twin_made_beside_it": twin_beside,
                "deleted_and_made_anew": made_anew}


@pytest.mark.parametrize("replace", REPLACEMENTS.values(), ids=REPLACEMENTS.keys())
@pytest.mark.parametrize("filler", [0, 3000], ids=["small-directory", "big-directory"])
def test_file_replaced_at_its_prompt(tmp_path, pty_session, filler, replace):
    """The file confirmed is replaced, or given a twin, while its prompt waits: what bears
    its name now was never listed, or is not alone under it, and stays; the file after it
    still goes."""
    drive, w = race_tree(tmp_path, filler)
    s = pty_session([KV_ZAPR, "A:\\W\\*.BAK"], drives={"A": os.fsdecode(drive)})
    kept = {}

    def replace_then_yes(path):
        if path == b"A:\\W\\A.BAK":
            kept.update(replace(w, b"A.BAK"))
        return b"Y"

    assert answer_every_prompt(s, replace_then_yes, timeout=60) == 1
    assert prompts(s.raw) == [b"A:\\W\\A.BAK", b"A:\\W\\B.BAK"]
    for name, content in kept.items():
        assert open(os.path.join(w, name), "rb").read() == content, name
    assert not os.path.lexists(os.path.join(w, b"B.BAK"))
    assert lines_after(s.raw.replace(b"\r\n", b"\n"), UNABLE) == [b"A:\\W\\A.BAK"]


@pytest.mark.parametrize("filler", [0, 3000], ids=["small-directory", "big-directory"])
def test_file_made_anew_as_the_interpreter_starts(tmp_path, filler):
    """Under -P the file is deleted and made again under its name after kv-zapr handed it
    over and before the interpreter reaches it (in a big directory kv-zapr vouched that
    the name was alone then): the new file was never listed and stays."""
    drive, w = race_tree(tmp_path, filler)
    reused = os.path.join(tmp_path, "reused")
    comspec = interpreter_that_first_runs(
        tmp_path, f"/usr/bin/python3 {MAKE_ANEW} {os.fsdecode(w)} A.BAK > {reused}")
    result = zapr("-P", "A:\\W\\*.BAK", drives={"A": os.fsdecode(drive)}, COMSPEC=comspec,
                  timeout=60)
    with open(reused) as f:
        print(f"A.BAK made anew, inode number reused: {f.read().strip()}")
    assert open(os.path.join(w, b"A.BAK"), "rb").read() == b"made anew"
    assert not os.path.lexists(os.path.join(w, b"B.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK"]
    assert result.returncode == 1


# A queued subdirectory that is no longer the one listed when its turn comes is told, and
# the run fails: gone, now a file, or a link (to a directory outside that holds a file the
# mask takes).
QUEUED_CHANGES = {
    "renamed_away": "mv {w}/S {o}/LISTED",
    "replaced_by_a_file": "mv {w}/S {o}/LISTED && echo x > {w}/S",
    "replaced_by_a_link": "mv {w}/S {o}/LISTED && ln -s {s} {w}/S",
}


@pytest.mark.parametrize("change", QUEUED_CHANGES.values(), ids=QUEUED_CHANGES.keys())
def test_queued_subdirectory_changed_during_a_run_is_told(queued, tmp_path, change):
    w, s, o = (os.fsdecode(queued[k]) for k in ("w", "stranger", "outside"))
    stranger_before = manifest(queued["stranger"])
    comspec = interpreter_that_first_runs(tmp_path, change.format(w=w, s=s, o=o))
    result = zapr("-P", "A:\\W\\*.BAK", drives=queued["drives"], COMSPEC=comspec,
                  timeout=60)
    assert lines_after(result.stdout, CHANGED) == [b"A:\\W\\S\\*.BAK"]
    assert manifest(queued["stranger"]) == stranger_before
    assert os.path.lexists(os.path.join(queued["outside"], b"LISTED", b"LISTED.BAK"))
    assert totals(result.stdout) == (2, 0, 2)  # A.BAK and SUB\FOO.BAK; S and SUB met
    assert result.returncode == 1


def test_subdirectories_sharing_one_dos_name_are_told(queued):
    """sub2 and SUB2 both bear the DOS name SUB2: neither is searched through it, and the
    run says so."""
    for name in (b"SUB2", b"sub2"):
        os.mkdir(os.path.join(queued["w"], name))
        put_file(os.path.join(queued["w"], name), b"IN.BAK")
    result = zapr("-P", "A:\\W\\*.BAK", drives=queued["drives"], timeout=60)
    assert lines_after(result.stdout, SHARED) == [b"A:\\W\\SUB2\\*.BAK"] * 2
    for name in (b"SUB2", b"sub2"):
        assert os.path.lexists(os.path.join(queued["w"], name, b"IN.BAK"))
    assert result.returncode == 1
