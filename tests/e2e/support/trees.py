"""Manifests of host trees, recorded before a run and compared after it, and the small
trees the safety tests lay."""

import hashlib
import os
import stat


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


def make_canary(base):
    """A tree outside every drive that no run may touch."""
    canary = os.path.join(os.fsencode(base), b"canary")
    os.mkdir(canary)
    os.mkdir(os.path.join(canary, b"sub"))
    for name in (b"KEEP.BAK", b"KEEP.TXT", b"OLD.BAK", b"X"):
        put_file(canary, name)
        put_file(os.path.join(canary, b"sub"), name)
    return canary
