"""Shared helpers for the end-to-end tests: the built executables, DOS drives mapped onto
temporary trees, plain runs and runs in a pseudo-terminal with an emulated screen."""

import os
import subprocess
import time

import pexpect
import pyte
import pytest

BIN_DIR = os.environ.get(
    "KV_BIN_DIR",
    os.path.join(os.path.dirname(__file__), "..", "..", "build", "debug", "bin"),
)
KV_ZAPR = os.path.abspath(os.path.join(BIN_DIR, "kv-zapr"))
KV_COMMAND = os.path.abspath(os.path.join(BIN_DIR, "kv-command"))


def dos_env(drives, **extra):
    """The environment of a run with the given {letter: host directory} drives; an extra
    variable given as None is left out."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DOSDRIVES", "DOSDRIVES_IDS", "COMSPEC")}
    if drives:
        env["DOSDRIVES"] = ";".join(f"{k}={os.path.abspath(v)}" for k, v in drives.items())
    env.update(extra)
    return {k: v for k, v in env.items() if v is not None}


def run(argv, drives=None, input=b"", cwd=None, timeout=60, **extra_env):
    """Runs a command without a terminal; returns the CompletedProcess (bytes)."""
    return subprocess.run(
        argv,
        input=input,
        capture_output=True,
        env=dos_env(drives, **extra_env),
        cwd=cwd,
        timeout=timeout,
    )


def zapr(*args, **kw):
    return run([KV_ZAPR, *args], **kw)


def command(*args, **kw):
    return run([KV_COMMAND, *args], **kw)


class PtySession:
    """A child in a pseudo-terminal whose output is kept raw and drawn on a pyte screen.
    The screen answers the child's cursor reports, as a real terminal would."""

    def __init__(self, argv, drives=None, cwd=None, columns=80, lines=25, **extra_env):
        self.screen = pyte.Screen(columns, lines)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        # The emulated screen answers as an xterm would, whatever terminal runs the tests.
        extra_env.setdefault("TERM", "xterm")
        self.child = pexpect.spawn(
            argv[0], argv[1:], env=dos_env(drives, **extra_env), cwd=cwd,
            dimensions=(lines, columns), echo=False,
        )
        self.screen.write_process_input = lambda data: self.child.send(data)

    def pump(self, timeout=0.05):
        """Reads whatever the child has written; False once it has closed its side."""
        try:
            data = self.child.read_nonblocking(65536, timeout=timeout)
        except pexpect.TIMEOUT:
            return True
        except pexpect.EOF:
            return False
        self.raw += data
        self.stream.feed(data)
        return True

    def wait_for(self, text, timeout=10):
        """Pumps until the raw output holds text (bytes or str); fails after timeout."""
        want = text.encode() if isinstance(text, str) else text
        deadline = time.monotonic() + timeout
        while want not in self.raw:
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {want!r}; got {self.raw[-400:]!r}")
            if not self.pump() and want not in self.raw:
                raise AssertionError(f"child ended before {want!r}; got {self.raw[-400:]!r}")
        return self.raw

    def settle(self, quiet=0.3, timeout=10):
        """Pumps until the child has been silent for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last = len(self.raw)
        calm_since = time.monotonic()
        while time.monotonic() < deadline:
            if not self.pump():
                return
            if len(self.raw) != last:
                last = len(self.raw)
                calm_since = time.monotonic()
            elif time.monotonic() - calm_since >= quiet:
                return

    def send(self, data):
        self.child.send(data)

    def finish(self, timeout=20):
        """Pumps to the child's end; returns its exit status (or -signal)."""
        deadline = time.monotonic() + timeout
        while self.pump():
            if time.monotonic() > deadline:
                self.child.kill(9)
                raise AssertionError(f"child did not end; got {self.raw[-400:]!r}")
        self.child.close()
        if self.child.exitstatus is not None:
            return self.child.exitstatus
        return -self.child.signalstatus

    def line(self, row):
        """Row `row` (0-based) of the emulated screen, trailing blanks removed."""
        return self.screen.display[row].rstrip()


@pytest.fixture
def pty_session():
    sessions = []

    def start(argv, **kw):
        s = PtySession(argv, **kw)
        sessions.append(s)
        return s

    yield start
    for s in sessions:
        if s.child.isalive():
            s.child.kill(9)
