"""Helpers of the safety tests: manifests of host trees compared before and after a run,
the DOS names the host's entries bear, a model of what a walk must offer, and the reading
of the run report and of the prompts."""

import hashlib
import os
import re
import stat
import time

PROMPT_TAIL = b" (Y/N/Q)? "
UNABLE = b"\nUnable to delete "
TOO_LONG = b"\nPath too long, not searched: "


# ---------------------------------------------------------------- manifests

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


# ---------------------------------------------------------------- building trees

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


# ---------------------------------------------------------------- DOS names

LEGAL = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()-@^_`{}~")
_SHOWN_BADLY = [(0x80, 0x9F), (0x2028, 0x202E), (0x2066, 0x2069)]


def high_bytes_allowed(name):
    """Whether the host name may keep its bytes above 0x7F: valid UTF-8 that holds nothing
    a terminal could take as a control or that reorders text."""
    try:
        text = name.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return not any(lo <= ord(ch) <= hi for ch in text for lo, hi in _SHOWN_BADLY)


def upper(name):
    return bytes(c - 32 if 0x61 <= c <= 0x7A else c for c in name)


def _legal(c, high_ok):
    return c in LEGAL or (c >= 0x80 and high_ok)


def fnv1a(data):
    h = 0x811C9DC5
    for c in data:
        h = ((h ^ c) * 0x01000193) & 0xFFFFFFFF
    return h


def base36_3(n):
    digits = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    n %= 36 ** 3
    return bytes([digits[n // 1296], digits[n // 36 % 36], digits[n % 36]])


def plain_name(name):
    """The host name upper-cased when that is a valid 8.3 name, else None."""
    up = upper(name)
    ok = high_bytes_allowed(name)
    parts = up.split(b".")
    if len(parts) > 2:
        return None
    stem = parts[0]
    if not 1 <= len(stem) <= 8 or not all(_legal(c, ok) for c in stem):
        return None
    if len(parts) == 2:
        ext = parts[1]
        if not 1 <= len(ext) <= 3 or not all(_legal(c, ok) for c in ext):
            return None
    return up


def alias_name(name):
    ok = high_bytes_allowed(name)
    dot = name.rfind(b".")
    stem, ext = (name[:dot], name[dot + 1:]) if dot > 0 else (name, b"")
    kept_stem = bytes(c for c in upper(stem) if _legal(c, ok))[:4]
    kept_ext = bytes(c for c in upper(ext) if _legal(c, ok))[:3]
    alias = kept_stem + b"~" + base36_3(fnv1a(name))
    return alias + b"." + kept_ext if kept_ext else alias


def dos_name(name):
    return plain_name(name) or alias_name(name)


def alias_cut_is_clean(name):
    """Whether cutting the stem to four bytes keeps whole UTF-8 characters, so the alias
    does not depend on how a character split at the cut is treated."""
    if not high_bytes_allowed(name) or all(c < 0x80 for c in name):
        return True
    dot = name.rfind(b".")
    stem = name[:dot] if dot > 0 else name
    kept = bytes(c for c in upper(stem) if _legal(c, True))[:4]
    try:
        kept.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True


# ---------------------------------------------------------------- the walk's model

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


# ---------------------------------------------------------------- reading the output

REPORT = re.compile(
    rb"Number of file\(s\) DELETED +(\d+) +\r?\n"
    rb"Number of file\(s\) bypassed +(\d+) +\r?\n"
    rb"Number of subdirectories searched +(\d+)   ")


def totals(out):
    """(deleted, bypassed, subdirs) from the run report, or None when there is none."""
    m = REPORT.search(out)
    return tuple(int(x) for x in m.groups()) if m else None


def prompts_in(raw):
    """The DOS paths shown in the prompts, as the bytes written between the line break and
    the prompt's tail."""
    return re.findall(rb"\n([^\n]*?) \(Y/N/Q\)\? ", raw)


def lines_after(out, lead):
    """The texts that follow every occurrence of `lead` up to the end of their line."""
    found = []
    start = 0
    while (i := out.find(lead, start)) != -1:
        end = out.find(b"\n", i + len(lead))
        found.append(out[i + len(lead):end if end != -1 else len(out)].rstrip(b"\r"))
        start = i + len(lead)
    return found


def shows_only_printable(text):
    """No byte a terminal could act on: no C0 control, DEL, C1 control or bidi control."""
    if any(c < 0x20 or c == 0x7F for c in text):
        return False
    return high_bytes_allowed(text)


def quick(session):
    """No pause before each key sent: pexpect's default of 50 ms would make every prompt,
    and every cursor report answered, cost that much."""
    session.child.delaybeforesend = None
    return session


def answer_every_prompt(session, key=b"Y", timeout=120):
    """Answers each prompt with `key` as it appears; returns the child's exit status."""
    quick(session)
    deadline = time.monotonic() + timeout
    answered = 0
    while True:
        alive = session.pump(timeout=0.02)
        count = session.raw.count(PROMPT_TAIL)
        while answered < count:
            session.send(key)
            answered += 1
        if not alive:
            break
        if time.monotonic() > deadline:
            session.child.kill(9)
            raise AssertionError(f"run did not end; got {session.raw[-400:]!r}")
    return session.finish()


def sanitized_build(bin_dir):
    return "asan" in bin_dir or os.environ.get("KV_SANITIZED") == "1"


# ---------------------------------------------------------------- measured runs

_peak_launcher = []


def peak_launcher():
    """The small C launcher that measures its child's peak memory, built once per run."""
    if not _peak_launcher:
        import subprocess
        import tempfile

        here = os.path.dirname(os.path.abspath(__file__))
        out = os.path.join(tempfile.mkdtemp(prefix="kv-peak-"), "peak")
        subprocess.run(["cc", "-O1", "-o", out, os.path.join(here, "interp", "peak.c")],
                       check=True, timeout=60)
        _peak_launcher.append(out)
    return _peak_launcher[0]


def run_measured(argv, env, timeout, preexec_fn=None, stdin=None, cwd=None):
    """Runs a child with its output in files; returns (status, stdout, stderr, peak resident
    KiB). The peak is taken by a small launcher, since a child forked from this test
    process would count the test's own memory. A child still running at the timeout is
    killed with its group and fails."""
    import signal
    import subprocess
    import tempfile

    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile() as peak:
        child = subprocess.Popen([peak_launcher(), peak.name, *argv],
                                 stdin=stdin if stdin is not None else subprocess.DEVNULL,
                                 stdout=out, stderr=err, env=env, cwd=cwd,
                                 preexec_fn=preexec_fn, start_new_session=True)
        try:
            status = child.wait(timeout)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
            raise AssertionError(f"{argv[:3]} did not end within {timeout} s")
        if status >= 128:
            status = -(status - 128)
        out.seek(0)
        err.seek(0)
        text = open(peak.name).read().strip()
        return status, out.read(), err.read(), int(text) if text else -1


def zapr(*args, drives=None, input=b"", timeout=60, preexec_fn=None, **extra_env):
    """kv-zapr without a terminal, in a session of its own so that no echo or cursor
    request can reach a terminal behind the tests' back."""
    import subprocess
    from conftest import KV_ZAPR, dos_env

    return subprocess.run([KV_ZAPR, *args], input=input, capture_output=True,
                          env=dos_env(drives, **extra_env), timeout=timeout,
                          preexec_fn=preexec_fn, start_new_session=True)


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
