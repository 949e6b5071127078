"""Runs on a host without openat2: every directory below a root is reached by its DOS
names from the root, and the interpreter reaches the directory handed over the same way.
The walk deletes what it deletes with openat2, and the tree changes between listing and
deletion never let a file that was not listed, or not where it was listed, go."""

import errno
import os

import pytest

from support.interpreters import interpreter_that_first_runs, launcher_without_openat2
from support.programs import KV_ZAPR, run
from support.report import lines_after, totals
from support.texts import CHANGED, UNABLE
from support.trees import make_canary, manifest, manifest_changes, put_file, race_tree, removed
from support.walk_model import expect_masks

# openat2 with no arguments worth the name: a host that has it says EFAULT or EINVAL.
PROBE = ("import ctypes; libc = ctypes.CDLL(None, use_errno=True); "
         "libc.syscall(437, -100, b'/', None, 0); print(ctypes.get_errno())")


@pytest.fixture(scope="module")
def no_openat2(tmp_path_factory):
    """The argv prefix of a run without openat2."""
    return launcher_without_openat2(str(tmp_path_factory.mktemp("interp")))


def test_the_launcher_hides_openat2_from_every_process_it_starts(no_openat2):
    """The call fails as on an old kernel in a process forked by the program the launcher
    started (the shell must fork for its exit), while every other call goes on working;
    outside it the call is there."""
    nested = run(no_openat2 + ["/bin/sh", "-c", f'/usr/bin/python3 -c "{PROBE}"; exit $?'],
                 timeout=30)
    assert nested.returncode == 0, nested.stderr
    assert int(nested.stdout) == errno.ENOSYS
    bare = run(["/usr/bin/python3", "-c", PROBE], timeout=30)
    if int(bare.stdout) == errno.ENOSYS:
        pytest.skip("this host has no openat2 of its own")
    assert int(bare.stdout) in (errno.EFAULT, errno.EINVAL)


# ------------------------------------------------------------------------------ walking

@pytest.fixture
def tree(tmp_path):
    """Drive A three levels deep, with long host names and a name twice in one directory,
    and a canary outside it."""
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"A")
    for d in (b"D1/D2/D3", b"D1/Long Directory Name", b"OTHER"):
        os.makedirs(os.path.join(drive, d))
    for d in (b"", b"D1", b"D1/D2", b"D1/D2/D3", b"D1/Long Directory Name", b"OTHER"):
        for name in (b"OLD.BAK", b"KEEP.TXT", b"long file name.bak", b"README"):
            put_file(os.path.join(drive, d), name)
    put_file(os.path.join(drive, b"D1"), b"old.bak")  # a twin of OLD.BAK
    return {"drive": drive, "canary": make_canary(base), "drives": {"A": os.fsdecode(drive)}}


@pytest.mark.parametrize("masks", [
    ["A:\\*.BAK"],
    ["A:\\D1\\D2\\*.*"],
    ["A:\\D1\\*.BAK", "A:\\D1\\D2\\D3\\*", "A:\\D1\\LONGDI~1\\*.TXT", "A:\\OTHER\\?EADME"],
])
def test_walk_deletes_what_it_would_with_openat2(tree, no_openat2, masks):
    before = manifest(tree["drive"], tree["canary"])
    exp = expect_masks(tree["drive"], masks)
    result = run(no_openat2 + [KV_ZAPR, "-P", *masks], drives=tree["drives"], timeout=60)
    after = manifest(tree["drive"], tree["canary"])
    assert manifest_changes(before, after, exp.gone) == []
    assert removed(before, after) == exp.gone
    assert exp.gone
    assert totals(result.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert lines_after(result.stdout, UNABLE) == exp.unable
    assert result.returncode == (1 if exp.unable else 0), result.stdout


# ------------------------------------------------------------------------- tree changes

@pytest.fixture
def queued(tmp_path):
    """A:\\W holds A.BAK, deleted first, the queued subdirectory S and SUB\\FOO.BAK; a
    directory S waits outside the drive with files the walk must never reach, and
    canaries stand where a resolution from the wrong place would land."""
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"A")
    w = os.path.join(drive, b"W")
    for d in (b"W/S", b"W/SUB", b"SUB"):
        os.makedirs(os.path.join(drive, d))
    put_file(w, b"A.BAK")
    put_file(os.path.join(w, b"S"), b"LISTED.BAK")
    put_file(os.path.join(w, b"SUB"), b"FOO.BAK")
    put_file(os.path.join(drive, b"SUB"), b"FOO.BAK", b"canary")
    put_file(drive, b"FOO.BAK", b"canary")
    outside = os.path.join(base, b"OUT")
    stranger = os.path.join(outside, b"S")
    os.makedirs(stranger)
    for name in (b"LISTED.BAK", b"OTHER.BAK"):
        put_file(stranger, name)
    world = {"base": base, "drive": drive, "w": w, "outside": outside, "stranger": stranger,
             "drives": {"A": os.fsdecode(drive)}}
    world["canaries"] = lambda: manifest(os.path.join(drive, b"SUB"),
                                         os.path.join(drive, b"FOO.BAK"))
    return world


def test_directory_renamed_into_a_queued_place_during_a_run(queued, tmp_path, no_openat2):
    w, stranger = os.fsdecode(queued["w"]), os.fsdecode(queued["stranger"])
    out = os.fsdecode(queued["outside"])
    canaries = queued["canaries"]()
    comspec = interpreter_that_first_runs(
        tmp_path, f"mv {w}/S {out}/LISTED && mv {stranger} {w}/S")
    result = run(no_openat2 + [KV_ZAPR, "-P", "A:\\W\\*.BAK"], drives=queued["drives"],
                 COMSPEC=comspec, timeout=60)
    assert lines_after(result.stdout, CHANGED) == [b"A:\\W\\S\\*.BAK"]
    assert sorted(os.listdir(os.path.join(queued["w"], b"S"))) == [b"LISTED.BAK", b"OTHER.BAK"]
    assert os.path.lexists(os.path.join(queued["outside"], b"LISTED", b"LISTED.BAK"))
    assert not os.path.lexists(os.path.join(queued["w"], b"A.BAK"))
    assert not os.path.lexists(os.path.join(queued["w"], b"SUB", b"FOO.BAK"))
    assert queued["canaries"]() == canaries
    assert totals(result.stdout) == (2, 0, 2)  # A.BAK and SUB\FOO.BAK
    assert result.returncode == 1


@pytest.mark.parametrize("filler", [0, 3000], ids=["small-directory", "big-directory"])
def test_listed_directory_replaced_as_the_interpreter_starts(queued, tmp_path, no_openat2,
                                                             filler):
    """W is swapped for a stranger holding the same names after kv-zapr checked A.BAK and
    before the interpreter reaches it: the interpreter refuses A.BAK, kv-zapr then finds W
    no longer leads to the directory listed and refuses B.BAK, and nothing in the stranger
    goes."""
    for i in range(filler):
        put_file(queued["w"], b"F%05d.DAT" % i)
    put_file(queued["w"], b"B.BAK")
    for name in (b"A.BAK", b"B.BAK"):
        put_file(queued["stranger"], name, b"stranger")
    os.makedirs(os.path.join(queued["stranger"], b"SUB"))
    put_file(os.path.join(queued["stranger"], b"SUB"), b"FOO.BAK", b"stranger")
    stranger_before = manifest(queued["stranger"])
    canaries = queued["canaries"]()
    w, stranger, out = (os.fsdecode(queued[k]) for k in ("w", "stranger", "outside"))
    comspec = interpreter_that_first_runs(tmp_path, f"mv {w} {out}/W && mv {stranger} {w}")
    result = run(no_openat2 + [KV_ZAPR, "-P", "A:\\W\\*.BAK"], drives=queued["drives"],
                 COMSPEC=comspec, timeout=60)
    assert manifest(queued["w"]) == {p.replace(queued["stranger"], queued["w"], 1): v
                                     for p, v in stranger_before.items()}
    moved = os.path.join(queued["outside"], b"W")
    for name in (b"A.BAK", b"B.BAK", b"S/LISTED.BAK", b"SUB/FOO.BAK"):
        assert os.path.lexists(os.path.join(moved, name)), name
    assert queued["canaries"]() == canaries
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK", b"A:\\W\\B.BAK"]
    assert totals(result.stdout)[0] == 0
    assert result.returncode == 1


def test_listed_directory_replaced_is_told_by_kv_zapr_itself(queued, tmp_path, no_openat2):
    """As above, but every later interpreter resolves its path afresh, as one that does not
    take the hand-over would: it is kv-zapr that must find W no longer leads to the
    directory listed, or the stranger's B.BAK would go."""
    put_file(queued["w"], b"B.BAK")
    put_file(queued["stranger"], b"B.BAK", b"stranger")
    w, stranger, out = (os.fsdecode(queued[k]) for k in ("w", "stranger", "outside"))
    comspec = interpreter_that_first_runs(tmp_path, f"mv {w} {out}/W && mv {stranger} {w}",
                                          afterwards="unset DOSDELETE")
    result = run(no_openat2 + [KV_ZAPR, "-P", "A:\\W\\*.BAK"], drives=queued["drives"],
                 COMSPEC=comspec, timeout=60)
    assert open(os.path.join(queued["w"], b"B.BAK"), "rb").read() == b"stranger"
    assert os.path.lexists(os.path.join(queued["outside"], b"W", b"B.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK", b"A:\\W\\B.BAK"]
    assert result.returncode == 1


def changed_before_its_deletion(tmp_path, no_openat2, filler, action, afterwards=":"):
    """A -P run over A:\\W holding A.BAK, B.BAK, KEEP.TXT and `filler` other files (3000
    make a directory watched while it is listed), with `action` (a shell line run in W)
    done as the interpreter first starts and `afterwards` as it starts again. W, and the
    run's result; a canary outside the drive is checked."""
    base = os.fsencode(tmp_path)
    canary = make_canary(base)
    canary_before = manifest(canary)
    w = race_tree(tmp_path, filler, b"never listed")[1]
    comspec = interpreter_that_first_runs(tmp_path, f"cd {os.fsdecode(w)} && {action}",
                                          afterwards)
    result = run(no_openat2 + [KV_ZAPR, "-P", "A:\\W\\*.BAK"],
                 drives={"A": os.fsdecode(os.path.dirname(w))}, COMSPEC=comspec, timeout=60)
    assert manifest(canary) == canary_before
    return w, result


FILLERS = pytest.mark.parametrize("filler", [0, 3000], ids=["small-directory", "big-directory"])

# What is done to a listed file NAME before its deletion (a shell line run in W), and what
# bears each name afterwards.
REPLACEMENTS = {
    "another_file_renamed_over_it": ("mv KEEP.TXT {name}", {"{name}": b"never listed"}),
    "a_link_put_in_its_place": ("rm {name} && ln -s KEEP.TXT {name}",
                                {"{name}": b"never listed", "KEEP.TXT": b"never listed"}),
}


def replace(change, name):
    action, kept = change
    return (action.format(name=name),
            {os.fsencode(k.format(name=name)): v for k, v in kept.items()})


@pytest.mark.parametrize("change", REPLACEMENTS.values(), ids=REPLACEMENTS.keys())
@FILLERS
def test_file_replaced_as_the_interpreter_starts(tmp_path, no_openat2, filler, change):
    """A.BAK is replaced after kv-zapr handed it over and before the interpreter reaches
    it: what bears its name now was never listed and stays; B.BAK after it still goes."""
    action, kept = replace(change, "A.BAK")
    w, result = changed_before_its_deletion(tmp_path, no_openat2, filler, action)
    for name, content in kept.items():
        assert open(os.path.join(w, name), "rb").read() == content, name
    assert not os.path.lexists(os.path.join(w, b"B.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK"]
    assert result.returncode == 1


@pytest.mark.parametrize("change", REPLACEMENTS.values(), ids=REPLACEMENTS.keys())
@FILLERS
def test_next_file_replaced_is_told_by_kv_zapr_itself(tmp_path, no_openat2, filler, change):
    """B.BAK, due next, is replaced as A.BAK's interpreter starts, and B.BAK's interpreter
    resolves its path afresh, as one that does not take the hand-over would: kv-zapr must
    find that B.BAK is not the entry listed, or what bears its name now would go."""
    action, kept = replace(change, "B.BAK")
    w, result = changed_before_its_deletion(tmp_path, no_openat2, filler, action,
                                            afterwards="unset DOSDELETE")
    for name, content in kept.items():
        assert open(os.path.join(w, name), "rb").read() == content, name
    assert not os.path.lexists(os.path.join(w, b"A.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\B.BAK"]
    assert result.returncode == 1


TWIN = "printf 'never listed' > a.bak"


@FILLERS
def test_twin_made_as_the_interpreter_starts_is_never_deleted(tmp_path, no_openat2, filler):
    w, _ = changed_before_its_deletion(tmp_path, no_openat2, filler, TWIN)
    assert open(os.path.join(w, b"a.bak"), "rb").read() == b"never listed"
    assert not os.path.lexists(os.path.join(w, b"B.BAK"))


# In a big directory kv-zapr vouches that the name was alone up to the hand-over, and the
# interpreter, which does not list the directory again, sees a twin made since in the
# directory's watch handed to it.
@FILLERS
def test_name_given_a_twin_as_the_interpreter_starts_stays(tmp_path, no_openat2, filler):
    """A name shared by two entries when its DEL comes is not deleted through."""
    w, result = changed_before_its_deletion(tmp_path, no_openat2, filler, TWIN)
    assert open(os.path.join(w, b"A.BAK"), "rb").read() == b"content of A.BAK"
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK"]
    assert result.returncode == 1
