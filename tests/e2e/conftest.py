"""The fixtures every end-to-end test may ask for; the helpers live in the support package."""


import pytest

from support.pty_session import PtySession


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
