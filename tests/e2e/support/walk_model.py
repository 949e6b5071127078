"""A model of what a walk must do over a host tree: the prompts in order, the files that
go, the refusals and the totals, for masks made of '*', '?' and ordinary characters."""

import os
import re
import stat

from .dos_names import dos_name, upper


def is_walked_dir(path, parent_dev):
    st = os.lstat(path)
    return stat.S_ISDIR(st.st_mode) and st.st_dev == parent_dev


def mount_points():
    """The host's mount points, from /proc/self/mountinfo (a bind mount of the same file
    system keeps its device number, so st_dev alone does not show it)."""
    points = set()
    with open("/proc/self/mountinfo", "rb") as f:
        for line in f:
            field = line.split(b" ")[4]
            points.add(field.replace(b"\\040", b" ").replace(b"\\011", b"\t")
                        .replace(b"\\012", b"\n").replace(b"\\134", b"\\"))
    return points


def listing(host_dir):
    """[(dos name, host name, is directory, ambiguous)] of a host directory, in the order
    the find service gives them."""
    host_dir = os.fsencode(host_dir)
    dev = os.lstat(host_dir).st_dev
    mounts = mount_points()
    rows = []
    for entry in os.scandir(host_dir):
        st = entry.stat(follow_symlinks=False)
        if stat.S_ISDIR(st.st_mode) and (st.st_dev != dev or entry.path in mounts):
            continue  # a mount point: another disk
        rows.append((dos_name(entry.name), entry.name, stat.S_ISDIR(st.st_mode)))
    counts = {}
    for dname, _, _ in rows:
        counts[dname] = counts.get(dname, 0) + 1
    rows.sort(key=lambda r: r[0])
    return [(d, h, isdir, counts[d] > 1) for d, h, isdir in rows]


def resolve_dir(drive, dos_parts):
    """The host directory a DOS path names from the drive's root, or None: each part must
    name exactly one entry, a real directory, never a link."""
    host = os.fsencode(drive)
    for part in dos_parts:
        found = [h for d, h, isdir, amb in listing(host) if d == upper(part)]
        if len(found) != 1:
            return None
        host = os.path.join(host, found[0])
        if not is_walked_dir(host, os.lstat(os.path.dirname(host)).st_dev):
            return None
    return host


def expect_masks(drive, masks, answer=lambda path: b"Y"):
    """The run over masks of the form A:\\DIR\\...\\PATTERN on a drive rooted at `drive`."""
    exp = Expected()
    for mask in masks:
        if exp.quit:
            break
        dos_dir, _, pattern = upper(mask.encode()).rpartition(b"\\")
        host = resolve_dir(drive, dos_dir.split(b"\\")[1:])
        if host is not None:
            expect_walk(exp, host, dos_dir + b"\\", pattern, answer)
    return exp


def pattern_matches(pattern, name):
    """The matcher for patterns made only of '*', '?' and ordinary characters."""
    regex = b"".join(b".*" if c == 0x2A else b"." if c == 0x3F else re.escape(bytes([c]))
                     for c in pattern)
    return re.fullmatch(regex, name, re.DOTALL) is not None


class Expected:
    """What a run over some masks must do: the prompts in order, the files removed, the
    refusals and the totals."""

    def __init__(self):
        self.prompts = []
        self.gone = set()
        self.unable = []
        self.too_long = []
        self.deleted = 0
        self.bypassed = 0
        self.subdirs = 0
        self.quit = False


def expect_walk(exp, host_dir, dos_prefix, pattern, answer=lambda path: b"Y"):
    """Adds the walk of one directory and its tree to `exp`. dos_prefix is the directory
    as DOS shows it, ending in '\\'; pattern the upper-cased file-name pattern."""
    pending = []
    for dname, hname, isdir, ambiguous in listing(host_dir):
        if exp.quit:
            return
        host_path = os.path.join(os.fsencode(host_dir), hname)
        if isdir:
            if dname.startswith(b"."):
                continue
            exp.subdirs += 1
            pending.append((dname, hname, ambiguous))
            continue
        if host_path in exp.gone:
            continue  # removed by an earlier mask
        if not pattern_matches(pattern, dname):
            exp.bypassed += 1
            continue
        shown = dos_prefix + dname
        exp.prompts.append(shown)
        key = answer(shown)
        if key == b"Q":
            exp.quit = True
            return
        if key != b"Y":
            exp.bypassed += 1
        elif ambiguous:
            exp.unable.append(shown)
            exp.bypassed += 1
        else:
            exp.gone.add(host_path)
            exp.deleted += 1
    for dname, hname, ambiguous in pending:
        if exp.quit:
            return
        mask = dos_prefix + dname + b"\\" + pattern
        if len(mask) > 80 or len(mask) - 2 - len(pattern) > 65:
            exp.too_long.append(mask)
            continue
        if ambiguous:
            continue  # the name reaches no directory: nothing is found there
        expect_walk(exp, os.path.join(os.fsencode(host_dir), hname),
                    dos_prefix + dname + b"\\", pattern, answer)


def key_stream(keys):
    """An answer function that takes keys one at a time, as the walker reads them: the
    first Y, N or Q (either case) settles a prompt; the end of the keys is Q."""
    position = [0]

    def answer(_shown):
        while position[0] < len(keys):
            key = keys[position[0]:position[0] + 1].upper()
            position[0] += 1
            if key in (b"Y", b"N", b"Q"):
                return key
        return b"Q"

    return answer
