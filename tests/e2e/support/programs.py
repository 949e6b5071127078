"""Running kv-zapr for the safety tests (detached from any terminal, or measured for its
peak memory), answering its prompts in a pty, and reading its output back."""

import os
import re
import time

from .dos_names import high_bytes_allowed
from .texts import status_told  # noqa: F401

PROMPT_TAIL = b" (Y/N/Q)? "
UNABLE = b"\nUnable to delete "
TOO_LONG = b"\nPath too long, not searched: "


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
    """Answers each prompt as it appears, with `key`, or with key(path shown) when it is a
    function; returns the child's exit status."""
    quick(session)
    deadline = time.monotonic() + timeout
    answered = 0
    while True:
        alive = session.pump(timeout=0.02)
        shown = prompts_in(session.raw)
        while answered < len(shown):
            session.send(key(shown[answered]) if callable(key) else key)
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


def zapr(*args, drives=None, input=b"", timeout=60, preexec_fn=None, cwd=None, **extra_env):
    """kv-zapr without a terminal, in a session of its own so that no echo or cursor
    request can reach a terminal behind the tests' back."""
    import subprocess
    from conftest import KV_ZAPR, dos_env

    return subprocess.run([KV_ZAPR, *args], input=input, capture_output=True,
                          env=dos_env(drives, **extra_env), timeout=timeout,
                          preexec_fn=preexec_fn, start_new_session=True, cwd=cwd)


def in_bash_with_stty(argv, marks):
    """A bash line that records the terminal's mode before and after the command and its
    status, so the mode can be compared once the command has ended, however it ended."""
    quoted = " ".join("'" + a.replace("'", "'\\''") + "'" for a in argv)
    return ["/bin/bash", "-c",
            f"stty -g > {marks}/before; {quoted}; echo $? > {marks}/status; "
            f"stty -g > {marks}/after"]


def read_mark(marks, name):
    """What the bash line, or a test interpreter, wrote in the mark file `name`."""
    with open(os.path.join(marks, name)) as f:
        return f.read().strip()
