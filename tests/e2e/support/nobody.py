"""Running the programs as nobody. The checkout may lie in a directory only its owner can
enter (root's home is 0700), so nobody runs copies of the executables kept in a directory
every user can enter, made once per test process."""

import atexit
import os
import shutil
import tempfile

import pytest

from .programs import KV_COMMAND, KV_ZAPR

NOBODY = 65534


def as_nobody():
    """A preexec_fn: the child drops root for nobody, with no groups."""
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def need_root():
    if os.geteuid() != 0:
        pytest.skip("becoming nobody needs root")


_copies = {}


def reachable(program):
    """A copy of the executable `program` (KV_ZAPR, KV_COMMAND) that nobody can run; kv-zapr
    finds its interpreter beside itself, so both are copied together."""
    if not _copies:
        place = tempfile.mkdtemp(prefix="kv-nobody-")
        os.chmod(place, 0o755)
        atexit.register(shutil.rmtree, place, True)
        for original in (KV_ZAPR, KV_COMMAND):
            copy = os.path.join(place, os.path.basename(original))
            shutil.copy2(original, copy)
            os.chmod(copy, 0o755)
            _copies[original] = copy
    return _copies[program]


def open_tree():
    """A fresh directory under the system's temporary folder that nobody can enter (pytest's
    own lie in one only root can); the caller removes it."""
    place = tempfile.mkdtemp(prefix="kv-open-")
    os.chmod(place, 0o755)
    return place
