"""A drive on a FUSE file system that gives its directory entries no inode number, as
sshfs does: the walk lists the inode each file really has, so what it confirms is deleted,
and a file put in a confirmed file's place is still refused."""

import os
import shutil
import subprocess
import sys
import time

import pytest

from support.interpreters import HERE as SUPPORT, script
from support.programs import KV_COMMAND, bound, zapr
from support.report import lines_after, totals
from support.texts import UNABLE
from support.trees import manifest, manifest_changes, put_file

PASSTHROUGH = os.path.join(SUPPORT, "interp", "passthrough_fs.py")


def fuse_usable():
    try:
        import fusepy  # noqa: F401
    except (ImportError, OSError):
        return False
    return os.geteuid() == 0 and os.path.exists("/dev/fuse") and shutil.which("umount")


@pytest.fixture
def fuse_drive(tmp_path):
    """SRC shown through the file system at MNT, the drive: OLD.BAK, KEEP.TXT and SUB\\X.BAK."""
    if not fuse_usable():
        pytest.skip("a FUSE mount needs root, /dev/fuse and python3-fusepy")
    src, mnt = os.path.join(tmp_path, "SRC"), os.path.join(tmp_path, "MNT")
    os.makedirs(os.path.join(src, "SUB"))
    os.mkdir(mnt)
    for directory, name in ((src, b"OLD.BAK"), (src, b"KEEP.TXT"),
                            (os.path.join(src, "SUB"), b"X.BAK")):
        put_file(os.fsencode(directory), name)
    server = subprocess.Popen([sys.executable, PASSTHROUGH, src, mnt],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + bound(10)
    while not os.path.ismount(mnt) and server.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    try:
        if not os.path.ismount(mnt):
            pytest.skip("the FUSE file system could not be mounted here")
        yield {"src": os.fsencode(src), "mnt": mnt, "tmp": tmp_path}
    finally:
        subprocess.run(["umount", mnt], capture_output=True, timeout=10)
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()


def test_files_listed_on_fuse_are_deleted(fuse_drive):
    src = fuse_drive["src"]
    before = manifest(src)
    result = zapr("-P", "A:\\*.BAK", drives={"A": fuse_drive["mnt"]}, timeout=60)
    assert lines_after(result.stdout, UNABLE) == []
    assert totals(result.stdout) == (2, 1, 1)
    assert result.returncode == 0, result.stdout
    gone = {os.path.join(src, b"OLD.BAK"), os.path.join(src, b"SUB", b"X.BAK")}
    assert manifest_changes(before, manifest(src), gone) == []


def test_file_put_in_a_listed_files_place_on_fuse_stays(fuse_drive):
    """Before the first deletion another file is renamed over OLD.BAK: it was never listed."""
    src = os.fsdecode(fuse_drive["src"])
    mark = os.path.join(fuse_drive["tmp"], "done")
    comspec = script(str(fuse_drive["tmp"]), "swapper",
                     f'[ -e {mark} ] || {{ touch {mark}; echo new > {src}/NEW; '
                     f'mv {src}/NEW {src}/OLD.BAK; }}\nexec {KV_COMMAND} "$@"')
    result = zapr("-P", "A:\\*.BAK", drives={"A": fuse_drive["mnt"]}, COMSPEC=comspec,
                  timeout=60)
    assert lines_after(result.stdout, UNABLE) == [b"A:\\OLD.BAK"]
    with open(os.path.join(src, "OLD.BAK"), "rb") as f:
        assert f.read() == b"new\n"
    assert not os.path.lexists(os.path.join(src, "SUB", "X.BAK"))
    assert result.returncode == 1


def test_a_directory_that_cannot_be_read_is_told(fuse_drive):
    src = fuse_drive["src"]
    os.mkdir(os.path.join(src, b"UNREAD"))
    put_file(os.path.join(src, b"UNREAD"), b"Y.BAK")
    result = zapr("-P", "A:\\*.BAK", drives={"A": fuse_drive["mnt"]}, timeout=60)
    assert lines_after(result.stdout, b"\nRead fault, not searched: ") == [b"A:\\UNREAD\\*.BAK"]
    assert os.path.exists(os.path.join(src, b"UNREAD", b"Y.BAK"))
    assert not os.path.exists(os.path.join(src, b"OLD.BAK"))
    assert result.returncode == 1
