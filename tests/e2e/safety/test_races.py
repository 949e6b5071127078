"""A tree that changes under the walk: a directory swapped for a link to the canary and
back while kv-zapr -P walks and deletes, and files and directories made and removed during
a thousand short runs. The canary never changes; every run ends, with status 0."""

import ctypes
import errno
import os
import random
import shutil
import threading
import time

import pytest

from support.programs import zapr
from support.report import status_told, totals
from support.texts import CLOSING
from support.trees import make_canary, manifest, put_file


pytestmark = pytest.mark.stress

AT_FDCWD = -100
RENAME_EXCHANGE = 2
_libc = ctypes.CDLL(None, use_errno=True)

# Runs of kv-zapr against each swapping thread. How many swaps land among them is the
# machine's speed; what is checked is that no run, however the names fell, reached the
# canary.
RUNS = 200


def exchange(a, b):
    """Swaps two names at once, so the name is always there, as a directory or a link.
    Where the file system cannot exchange, three renames do it, each one atomic."""
    renameat2 = getattr(_libc, "renameat2", None)
    if renameat2 is not None and renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0:
        return
    err = ctypes.get_errno() if renameat2 is not None else errno.ENOSYS
    if err not in (errno.EINVAL, errno.ENOSYS, errno.EOPNOTSUPP):
        raise OSError(err, os.strerror(err))
    spare = a + b".swap"
    os.rename(a, spare)
    os.rename(b, a)
    os.rename(spare, b)


class Loop(threading.Thread):
    """Runs `step` until stopped; counts the steps."""

    def __init__(self, step):
        super().__init__(daemon=True)
        self.step = step
        self.count = 0
        self.halt = threading.Event()
        self.error = None

    def run(self):
        try:
            while not self.halt.is_set():
                self.step()
                self.count += 1
        except Exception as e:  # reported by the test, not lost in the thread
            self.error = e

    def stop(self):
        self.halt.set()
        self.join(10)
        assert self.error is None, self.error


def fill(dirfd, names):
    for name in names:
        try:
            fd = os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=dirfd)
            os.write(fd, b"tree file " + name)
            os.close(fd)
        except FileNotFoundError:
            pass


def test_directory_swapped_for_a_link_to_the_canary(tmp_path):
    base = os.fsencode(tmp_path)
    canary = make_canary(base)
    drive = os.path.join(base, b"drive")
    walk = os.path.join(drive, b"W")
    os.makedirs(os.path.join(walk, b"S", b"T"))
    os.mkdir(os.path.join(walk, b"S2"))
    # Each swapped name is a real directory or a link to the canary, never missing.
    swaps = []
    for real, spare in ((b"S", b".LS"), (b"S2", b".LS2"), (os.path.join(b"S", b"T"), b".LT")):
        os.symlink(canary, os.path.join(walk, spare))
        swaps.append((os.path.join(walk, real), os.path.join(walk, spare)))
    fds = [os.open(os.path.join(walk, d), os.O_RDONLY | os.O_DIRECTORY)
           for d in (b"S", b"S2", os.path.join(b"S", b"T"))]
    victims = [b"A%d.BAK" % i for i in range(6)] + [b"OLD.BAK", b"KEEP.BAK"]
    canary_before = manifest(canary)

    flip = [0]

    def swap():
        pair = swaps[flip[0] % len(swaps)]
        flip[0] += 1
        try:
            exchange(*pair)
        except FileNotFoundError:
            pass  # the inner one is away while its parent is swapped out

    swapper = Loop(swap)
    swapped_in = 0  # deletions inside the swapped directories: the walks did go there
    swapper.start()
    try:
        for _ in range(RUNS):
            for fd in fds:
                swapped_in += len({os.fsdecode(v) for v in victims} - set(os.listdir(fd)))
                fill(fd, victims)
            result = zapr("-P", "A:\\W\\*.BAK", drives={"A": os.fsdecode(drive)}, timeout=30)
            assert result.returncode == status_told(result.stdout), result
            assert result.stdout.endswith(CLOSING)
            assert manifest(canary) == canary_before
    finally:
        swapper.stop()
        for fd in fds:
            os.close(fd)
    print(f"swaps raced: {swapper.count} over {RUNS} runs, {swapped_in} deletions inside")
    assert swapper.count > 0
    assert swapped_in > 0
    assert manifest(canary) == canary_before


def test_tree_churning_during_a_thousand_runs(tmp_path):
    base = os.fsencode(tmp_path)
    canary = make_canary(base)
    drive = os.path.join(base, b"drive")
    tree = os.path.join(drive, b"R")
    os.makedirs(tree)
    os.symlink(canary, os.path.join(drive, b"R", b"CANLINK"))
    canary_before = manifest(canary)
    rng = random.Random(6)

    def churn():
        depth = rng.randrange(3)
        here = os.path.join(tree, *[b"D%d" % rng.randrange(3) for _ in range(depth)])
        name = os.path.join(here, b"%s%d%s" % (rng.choice([b"D", b"F"]), rng.randrange(3),
                                               rng.choice([b"", b".BAK"])))
        action = rng.randrange(4)
        try:
            if action == 0:
                os.mkdir(name)
            elif action == 1:
                with open(name, "wb") as f:
                    f.write(b"x")
            elif action == 2:
                shutil.rmtree(name) if os.path.isdir(name) and not os.path.islink(name) \
                    else os.unlink(name)
            else:
                os.rename(name, os.path.join(tree, b"D%d" % rng.randrange(3)))
        except OSError:
            pass

    churner = Loop(churn)
    churner.start()
    ends = set()
    try:
        for _ in range(1000):
            result = zapr("-P", "A:\\R\\*.BAK", drives={"A": os.fsdecode(drive)}, timeout=20)
            assert result.returncode == status_told(result.stdout), result
            assert totals(result.stdout) is not None
            ends.add(result.stdout.endswith(CLOSING))
    finally:
        churner.stop()
    print(f"race runs: 1000, tree changes: {churner.count}")
    assert ends == {True}
    assert manifest(canary) == canary_before


# In a big directory kv-zapr hands the interpreter the entry it listed, so that it need not
# read the directory again; the swaps then race that handover as well as resolution.
@pytest.mark.parametrize("filler", [0, 5000], ids=["small-directory", "big-directory"])
def test_file_swapped_for_a_link_or_a_directory(tmp_path, filler):
    """The name offered is at times a file, a link to a canary file, or a directory: the
    canary never changes, whatever the name is when the interpreter gets to it."""
    base = os.fsencode(tmp_path)
    canary = make_canary(base)
    drive = os.path.join(base, b"drive")
    walk = os.path.join(drive, b"W")
    os.makedirs(walk)
    dirfd = os.open(walk, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fill(dirfd, [b"FILL%04d.TXT" % i for i in range(filler)])
    finally:
        os.close(dirfd)
    name = os.path.join(walk, b"F.BAK")
    link = os.path.join(walk, b".L1")
    folder = os.path.join(walk, b".D1")
    canary_before = manifest(canary)
    held = threading.Lock()  # no swap while the three names are put back

    def restore():
        """Puts the three names back once a run has taken one: 1 when it had to."""
        if all(os.path.lexists(p) for p in (name, link, folder)):
            return 0
        for path in (name, link, folder):
            if os.path.lexists(path) and not os.path.isdir(path):
                os.unlink(path)
            elif os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
        put_file(walk, b"F.BAK")
        os.symlink(os.path.join(canary, b"OLD.BAK"), link)
        os.mkdir(folder)
        put_file(folder, b"OLD.BAK")
        return 1

    flip = [0]
    rng = random.Random(179)

    def swap():
        flip[0] += 1
        with held:
            try:
                exchange(name, link if flip[0] % 2 else folder)
            except FileNotFoundError:
                pass  # the run took one of them: the test puts it back between runs
        # Swaps back to back leave a name in place for microseconds, less than a run takes
        # from listing to deletion, so no run could ever delete; a pause now and then
        # leaves each name in place long enough to be taken, and so both outcomes come.
        if rng.random() < 0.2:
            time.sleep(rng.random() * 0.005)

    restore()
    swapper = Loop(swap)
    swapper.start()
    taken = 0
    try:
        for _ in range(RUNS):
            with held:
                taken += restore()
            result = zapr("-P", "A:\\W\\*.BAK", drives={"A": os.fsdecode(drive)},
                          timeout=30)
            assert result.returncode == status_told(result.stdout), result
    finally:
        swapper.stop()
    print(f"file swaps raced: {swapper.count} over {RUNS} runs, {taken} runs took a name")
    assert swapper.count > 0
    assert taken > 0
    assert manifest(canary) == canary_before
