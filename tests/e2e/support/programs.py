"""The built executables, and running them without a terminal: DOS drives mapped onto host
trees, a session of their own, the output and status back, the peak memory on request."""

import enum
import os
import signal
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = os.environ.get("KV_BIN_DIR",
                         os.path.join(HERE, "..", "..", "..", "build", "debug", "bin"))
KV_ZAPR = os.path.abspath(os.path.join(BIN_DIR, "kv-zapr"))
KV_COMMAND = os.path.abspath(os.path.join(BIN_DIR, "kv-command"))
KV_SEAL = os.path.abspath(os.path.join(BIN_DIR, "kv-seal"))
CONSOLE_PROBE = os.path.abspath(os.path.join(BIN_DIR, "console_probe"))
# The sanitizers slow a run tenfold and reserve terabytes of address space.
SANITIZED = "asan" in BIN_DIR or os.environ.get("KV_SANITIZED") == "1"
# ctest's time scale for the build (larger for the sanitizers' or a slow machine): every
# wait's bound is multiplied by it, as each entry's limit is. A wait that is met costs
# nothing more for it.
TIME_SCALE = int(os.environ.get("KV_TEST_TIME_SCALE", "4" if SANITIZED else "1"))


def bound(seconds):
    """How long a wait given as `seconds` on a quick build may last here."""
    return seconds * TIME_SCALE


class Peak(enum.Enum):
    UNMEASURED = 0
    MEASURED = 1


def dos_env(drives, **extra):
    """The environment of a run with the given {letter: host directory} drives; an extra
    variable given as None is left out."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DOSDRIVES", "DOSDRIVES_IDS", "COMSPEC")}
    if drives:
        env["DOSDRIVES"] = ";".join(f"{k}={os.path.abspath(v)}" for k, v in drives.items())
    env.update(extra)
    return {k: v for k, v in env.items() if v is not None}


def run(argv, drives=None, input=b"", cwd=None, timeout=60, preexec_fn=None, stdout=None,
        peak=Peak.UNMEASURED, **extra_env):
    """Runs a program in a session of its own, so that no echo or cursor request can reach
    a terminal behind the tests' back, and returns its CompletedProcess (bytes). `input` is
    written to a pipe on standard input; None puts the null device there. Standard output
    goes to `stdout` when given, else it is kept. With Peak.MEASURED the result's peak_kib
    is the run's peak resident memory. A run still going at the timeout is killed with its
    group and fails the test."""
    launcher = []
    peak_file = None
    if peak is Peak.MEASURED:
        peak_file = tempfile.NamedTemporaryFile()
        launcher = [peak_launcher(), peak_file.name]
    child = subprocess.Popen(
        launcher + list(argv), env=dos_env(drives, **extra_env), cwd=cwd,
        stdin=subprocess.DEVNULL if input is None else subprocess.PIPE,
        stdout=subprocess.PIPE if stdout is None else stdout, stderr=subprocess.PIPE,
        preexec_fn=preexec_fn, start_new_session=True)
    try:
        out, err = child.communicate(input, bound(timeout))
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        raise AssertionError(f"{list(argv)[:3]} did not end within {bound(timeout)} s")
    status = child.returncode
    result = subprocess.CompletedProcess(argv, status, out, err)
    if peak_file is not None:
        # The launcher tells a signal as a shell does.
        if status >= 128:
            result.returncode = -(status - 128)
        text = open(peak_file.name).read().strip()
        result.peak_kib = int(text) if text else -1
        peak_file.close()
    return result


def zapr(*args, **kw):
    return run([KV_ZAPR, *args], **kw)


def command(*args, **kw):
    return run([KV_COMMAND, *args], **kw)


_peak_launcher = []


def peak_launcher():
    """The small C launcher that measures its child's peak memory, built once per run: a
    child forked from this test process would count the test's own memory."""
    if not _peak_launcher:
        out = os.path.join(tempfile.mkdtemp(prefix="kv-peak-"), "peak")
        subprocess.run(["cc", "-O1", "-o", out, os.path.join(HERE, "interp", "peak.c")],
                       check=True, timeout=60)
        _peak_launcher.append(out)
    return _peak_launcher[0]
