"""Host trees for the runs: laying them, mapping them as drives, the canary no run may
touch, and manifests recorded before a run and compared after it."""

import hashlib
import os
import stat
import time

# Linux's coarse real-time clock, which file systems stamp their files from.
CLOCK_REALTIME_COARSE = 5


def _identity(path, st):
    """What must not change about one entry: its kind, inode, size, mode, modification
    time and content (a directory's time changes with its entries, so it is left out)."""
    mode = st.st_mode
    if stat.S_ISREG(mode):
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        return ("file", st.st_ino, st.st_size, mode, st.st_mtime_ns, digest)
    if stat.S_ISLNK(mode):
        return ("link", st.st_ino, st.st_mtime_ns, os.readlink(path))
    if stat.S_ISDIR(mode):
        return ("dir", st.st_ino, mode)
    return ("other", st.st_ino, mode, st.st_mtime_ns, st.st_rdev)


def manifest(*roots):
    """{path: identity} of every entry under the given roots (bytes paths), roots included.
    Links are recorded, never followed."""
    found = {}
    stack = [os.fsencode(r) for r in roots]
    while stack:
        path = stack.pop()
        st = os.lstat(path)
        found[path] = _identity(path, st)
        if stat.S_ISDIR(st.st_mode):
            for entry in os.scandir(path):
                stack.append(entry.path)
    return found


def manifest_changes(before, after, gone=()):
    """Every difference between two manifests but the removal of the paths in `gone`."""
    gone = set(gone)
    problems = []
    for path, ident in before.items():
        if path in gone:
            if path in after:
                problems.append(("should be gone", path))
        elif path not in after:
            problems.append(("removed", path))
        elif after[path] != ident:
            problems.append(("changed", path, ident, after[path]))
    for path in after.keys() - before.keys():
        problems.append(("appeared", path))
    return problems


def removed(before, after):
    return {p for p in before if p not in after}


def put_file(dirpath, name, content=None):
    """A regular file with a host name of any bytes; its content names it."""
    fd = os.open(os.path.join(os.fsencode(dirpath), name),
                 os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    try:
        os.write(fd, content if content is not None else b"content of " + name)
    finally:
        os.close(fd)


def make_anew(dirpath, name, content, wait_for_tick=True):
    """Deletes the file and makes a new one of the same name in its place, as a program
    rewriting it would: True when the new file got the old one's inode number, as it
    mostly does on ext4 (it is tried a few times), False when the file system gave
    another. With wait_for_tick the new file is made once the file systems' clock, which
    lags the real one by up to a tick, has passed the moment of the call, so that it is
    stamped later than anything that happened before the call; without, at once, as a
    build tool does."""
    path = os.path.join(os.fsencode(dirpath), name)
    old = os.lstat(path).st_ino
    called = time.clock_gettime_ns(time.CLOCK_REALTIME)
    while wait_for_tick and time.clock_gettime_ns(CLOCK_REALTIME_COARSE) <= called:
        time.sleep(0.001)
    for _ in range(8):
        os.unlink(path)
        put_file(dirpath, name, content)
        if os.lstat(path).st_ino == old:
            return True
    return False


def make_canary(base):
    """A tree outside every drive that no run may touch."""
    canary = os.path.join(os.fsencode(base), b"canary")
    os.mkdir(canary)
    os.mkdir(os.path.join(canary, b"sub"))
    for name in (b"KEEP.BAK", b"KEEP.TXT", b"OLD.BAK", b"X"):
        put_file(canary, name)
        put_file(os.path.join(canary, b"sub"), name)
    return canary


def make_tree(root, files):
    """Creates the given files (paths relative to root, '/' separated) with small contents."""
    for name in files:
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"x")


def exists(root, rel):
    return os.path.lexists(os.path.join(root, rel))


def drives_of(root):
    """Drive A on the tree at root, and C on the empty tree beside it (the `drive`
    fixture's), so that a walk can reach nothing else."""
    return {"A": root, "C": os.path.join(os.path.dirname(root), "C")}


def on_drive(root, cwd=None):
    """The arguments of a run over the tree at root mapped as in drives_of, started in
    `cwd` or else beside the tree, in a directory that no drive holds."""
    return {"drives": drives_of(root), "cwd": cwd or os.path.dirname(root)}


def race_tree(tmp_path, filler, keep=b"never listed as A.BAK"):
    """Drive A with W holding A.BAK, B.BAK, KEEP.TXT (its content `keep`) and `filler` other
    files (3000 make a directory of more than 64 KiB, which is watched while it is listed):
    (drive, W)."""
    drive = os.path.join(os.fsencode(tmp_path), b"A")
    w = os.path.join(drive, b"W")
    os.makedirs(w)
    for i in range(filler):
        put_file(w, b"F%05d.DAT" % i)
    for name in (b"A.BAK", b"B.BAK"):
        put_file(w, name)
    put_file(w, b"KEEP.TXT", keep)
    assert (os.stat(w).st_size >= 64 * 1024) == (filler > 0)
    return drive, w
