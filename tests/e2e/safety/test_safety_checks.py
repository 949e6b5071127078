"""Checks that once had no test failing when they were broken, each shown here on its own.
Where the file's identity would refuse the deletion anyway, the stranger holds hard links
to the very files listed, so that only the check under test stands between the run and a
name it never listed."""

import os
import subprocess
import sys

import pytest

from support.interpreters import interpreter_that_first_runs, launcher_without_openat2, script
from support.programs import KV_COMMAND, KV_ZAPR, command, run, zapr
from support.pty_session import answer_every_prompt
from support.report import lines_after
from support.texts import UNABLE
from support.trees import manifest, put_file, race_tree

def link_tree(source, target, names):
    """target/name a hard link of source/name for each name."""
    os.makedirs(target, exist_ok=True)
    for name in names:
        os.link(os.path.join(source, name), os.path.join(target, name))

def test_directory_above_the_listed_one_replaced_by_a_link(tmp_path, pty_session):
    """At the first prompt W is moved away and a link named W put in its place, leading to
    a tree whose S holds links to the very files listed: DEL reaches into neither."""
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"A")
    s_dir = os.path.join(drive, b"W", b"S")
    os.makedirs(s_dir)
    for name in (b"X.BAK", b"Y.BAK"):
        put_file(s_dir, name)
    outside = os.path.join(base, b"outside")
    link_tree(s_dir, os.path.join(outside, b"W", b"S"), [b"X.BAK", b"Y.BAK"])
    before = manifest(outside)
    session = pty_session([KV_ZAPR, "A:\\W\\S\\*.BAK"], drives={"A": os.fsdecode(drive)})

    def swap_at_first(path):
        if path == b"A:\\W\\S\\X.BAK":
            os.rename(os.path.join(drive, b"W"), os.path.join(drive, b"V"))
            os.symlink(os.path.join(outside, b"W"), os.path.join(drive, b"W"))
        return b"Y"

    assert answer_every_prompt(session, swap_at_first, timeout=60) == 1
    assert manifest(outside) == before
    for name in (b"X.BAK", b"Y.BAK"):
        assert os.path.lexists(os.path.join(drive, b"V", b"S", name))
    assert lines_after(session.raw.replace(b"\r\n", b"\n"), UNABLE) == \
        [b"A:\\W\\S\\X.BAK", b"A:\\W\\S\\Y.BAK"]


def test_directory_above_the_listed_one_replaced_by_a_link_as_the_interpreter_starts(
        tmp_path):
    """The same swap after kv-zapr's own look and before the interpreter's, which is given
    no hand-over and resolves the path afresh: it follows no link on the way."""
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"A")
    s_dir = os.path.join(drive, b"W", b"S")
    os.makedirs(s_dir)
    put_file(s_dir, b"X.BAK")
    outside = os.path.join(base, b"outside")
    link_tree(s_dir, os.path.join(outside, b"W", b"S"), [b"X.BAK"])
    before = manifest(outside)
    d, o = os.fsdecode(drive), os.fsdecode(outside)
    comspec = interpreter_that_first_runs(
        tmp_path, f"mv {d}/W {d}/V && ln -s {o}/W {d}/W; unset DOSDELETE")
    result = zapr("-P", "A:\\W\\S\\*.BAK", drives={"A": d}, COMSPEC=comspec, timeout=60)
    assert manifest(outside) == before
    assert os.path.lexists(os.path.join(drive, b"V", b"S", b"X.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\S\\X.BAK"]
    assert result.returncode == 1


def test_same_dos_name_renamed_into_a_big_vouched_directory(tmp_path):
    """kv-zapr vouched that A.BAK was alone in its big directory; as the interpreter starts,
    a.bak is renamed in from elsewhere (not made there): the watch handed over shows it,
    and neither is deleted through the name they share."""
    drive, w = race_tree(tmp_path, 3000)
    elsewhere = os.path.join(os.fsencode(tmp_path), b"elsewhere")
    os.mkdir(elsewhere)
    put_file(elsewhere, b"a.bak", b"renamed in")
    comspec = interpreter_that_first_runs(
        tmp_path, f"mv {os.fsdecode(elsewhere)}/a.bak {os.fsdecode(w)}/a.bak")
    result = zapr("-P", "A:\\W\\*.BAK", drives={"A": os.fsdecode(drive)}, COMSPEC=comspec,
                  timeout=60)
    with open(os.path.join(w, b"A.BAK"), "rb") as f:
        assert f.read() == b"content of A.BAK"
    with open(os.path.join(w, b"a.bak"), "rb") as f:
        assert f.read() == b"renamed in"
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK"]
    assert result.returncode == 1

@pytest.fixture(scope="module")
def no_openat2(tmp_path_factory):
    return launcher_without_openat2(str(tmp_path_factory.mktemp("interp")))


def test_listed_directory_swapped_without_openat2_for_an_interpreter_that_ignores_it(
        tmp_path, no_openat2):
    """Without openat2, after the first DEL W is swapped for a stranger holding links to the
    files listed, and every interpreter resolves its path afresh, ignoring the hand-over:
    only kv-zapr's own look at W's path, from the root, keeps B.BAK's link in the stranger."""
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"A")
    w = os.path.join(drive, b"W")
    os.makedirs(w)
    for name in (b"A.BAK", b"B.BAK"):
        put_file(w, name)
    stranger = os.path.join(base, b"stranger")
    link_tree(w, stranger, [b"B.BAK"])
    out = os.path.join(base, b"out")
    os.mkdir(out)
    wd, sd, od = (os.fsdecode(p) for p in (w, stranger, out))
    mark = os.path.join(str(tmp_path), "done")
    comspec = script(str(tmp_path), "ignorer",
                     f'unset DOSDELETE\n'
                     f'if [ -e {mark} ]; then exec {KV_COMMAND} "$@"; fi\n'
                     f'touch {mark}; {KV_COMMAND} "$@"; s=$?\n'
                     f'mv {wd} {od}/W && mv {sd} {wd}; exit $s')
    result = run(no_openat2 + [KV_ZAPR, "-P", "A:\\W\\*.BAK"], drives={"A": os.fsdecode(drive)},
                 COMSPEC=comspec, timeout=60)
    assert os.path.lexists(os.path.join(w, b"B.BAK"))
    assert os.path.lexists(os.path.join(out, b"W", b"B.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\B.BAK"]
    assert result.returncode == 1

def identity_of(path):
    st = os.stat(path)
    return f"{st.st_dev}:{st.st_ino}"

def test_drive_root_replaced_on_its_file_system_after_the_start(tmp_path):
    """As the interpreter starts, the drive's root is moved away and another directory on the
    same file system takes its path, with links to the files listed: the interpreter takes
    the root only while it is the one kv-zapr fixed, and so does DIR."""
    base = os.fsencode(tmp_path)
    root = os.path.join(base, b"A")
    os.mkdir(root)
    put_file(root, b"A.BAK")
    spare = os.path.join(base, b"spare")
    link_tree(root, spare, [b"A.BAK"])
    ids = "A=" + identity_of(root)
    r, s = os.fsdecode(root), os.fsdecode(spare)
    # The interpreter is given no hand-over, so that the root's identity alone guards it.
    comspec = interpreter_that_first_runs(tmp_path,
                                          f"mv {r} {r}.old && mv {s} {r}; unset DOSDELETE")
    result = zapr("-P", "A:\\*.BAK", drives={"A": r}, COMSPEC=comspec, timeout=60)
    assert os.path.lexists(os.path.join(root, b"A.BAK"))
    assert os.path.lexists(os.path.join(base, b"A.old", b"A.BAK"))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\A.BAK"]
    assert result.returncode == 1
    listed = command("/C", "DIR A:\\", DOSDRIVES="A=" + r, DOSDRIVES_IDS=ids)
    assert (listed.returncode, listed.stdout) == (1, b"")
    assert listed.stderr.startswith(b"KV-COMMAND: DOSDRIVES: the root identities")

def test_descriptor_inherited_above_two_never_stands_for_the_watch(tmp_path):
    """kv-zapr inherits descriptor 3, a quiet inotify watch of nothing: in the big directory,
    where it vouches A.BAK alone, the interpreter must get kv-zapr's own watch there, which
    shows the twin made as it starts, and delete neither."""
    drive, w = race_tree(tmp_path, 3000)
    comspec = interpreter_that_first_runs(
        tmp_path, f"printf 'never listed' > {os.fsdecode(w)}/a.bak")
    inherit = ("import ctypes, os, sys\n"
               "fd = ctypes.CDLL(None).inotify_init1(0)\n"
               "os.dup2(fd, 3)\n"
               "os.execv(sys.argv[1], sys.argv[1:])\n")
    result = run([sys.executable, "-c", inherit, KV_ZAPR, "-P", "A:\\W\\*.BAK"],
                 drives={"A": os.fsdecode(drive)}, COMSPEC=comspec, timeout=60)
    with open(os.path.join(w, b"A.BAK"), "rb") as f:
        assert f.read() == b"content of A.BAK"
    assert lines_after(result.stdout, UNABLE) == [b"A:\\W\\A.BAK"]
    assert result.returncode == 1

def test_same_device_bind_mount_under_a_tree_dir_lists(tmp_path):
    """A directory of the same file system bound onto SUB\\M: DIR /S lists the tree and
    does not descend into the mount."""
    if os.geteuid() != 0:
        pytest.skip("a bind mount needs root")
    base = os.fsencode(tmp_path)
    root = os.path.join(base, b"A")
    m = os.path.join(root, b"SUB", b"M")
    os.makedirs(m)
    put_file(os.path.join(root, b"SUB"), b"SEEN.TXT")
    other = os.path.join(base, b"other")
    os.mkdir(other)
    put_file(other, b"SECRET.TXT")
    if subprocess.run(["mount", "--bind", other, m], capture_output=True,
                      timeout=10).returncode != 0:
        pytest.skip("bind mounts are not permitted here")
    try:
        listed = command("/C", "DIR /S /B A:\\", DOSDRIVES="A=" + os.fsdecode(root))
    finally:
        subprocess.run(["umount", m], capture_output=True, timeout=10)
    assert b"SEEN.TXT" in listed.stdout
    assert b"SECRET" not in listed.stdout
