"""The fixtures every end-to-end test may ask for; the helpers live in the support package."""


import os

import pytest

from support.pty_session import PtySession


def remove_staying_on_one_file_system(path):
    """Removes a tree without entering a mount point a test left behind: the file system
    mounted there is no test's tree, and a stuck one would hold the session. Directories
    a test made unreadable are opened first."""
    if not os.path.isdir(path) or os.path.islink(path):
        return
    device = os.lstat(path).st_dev
    pending = [(path, False)]
    while pending:
        directory, emptied = pending.pop()
        if emptied:
            try:
                os.rmdir(directory)
            except OSError:
                pass  # a mount point is left inside
            continue
        os.chmod(directory, 0o700)
        pending.append((directory, True))
        with os.scandir(directory) as entries:
            for entry in entries:
                if not entry.is_dir(follow_symlinks=False):
                    os.unlink(entry.path)
                elif (entry.stat(follow_symlinks=False).st_dev == device and
                      not os.path.ismount(entry.path)):
                    pending.append((entry.path, False))


def pytest_unconfigure(config):
    """A session given a temporary directory of its own (ctest gives each entry one)
    removes it once it has ended, so that no other session's end pays for its trees."""
    basetemp = config.option.basetemp
    if basetemp:
        try:
            remove_staying_on_one_file_system(str(basetemp))
        except OSError:
            pass


@pytest.fixture
def pty_session():
    """Starts PtySessions, and ends and closes them all when the test ends."""
    sessions = []

    def start(argv, **kw):
        s = PtySession(argv, **kw)
        sessions.append(s)
        return s

    yield start
    for s in sessions:
        s.close()


@pytest.fixture
def drive(tmp_path):
    """A fresh host tree mapped as drive A, and C onto an empty tree beside it (see
    trees.on_drive), so a walk can reach nothing else."""
    root = tmp_path / "A"
    root.mkdir()
    (tmp_path / "C").mkdir()
    return str(root)
