"""Stand-in command interpreters: the recorder (built once from interp/recorder.c), small
shell scripts that misbehave on purpose, and the launcher that hides openat2 from a run."""

import os
import shutil
import stat
import subprocess

import pytest

from .programs import KV_COMMAND, run

HERE = os.path.dirname(os.path.abspath(__file__))


def build_c(directory, name):
    """interp/<name>.c built into directory; the executable's path."""
    out = os.path.join(directory, name)
    cc = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    subprocess.run([cc, "-O1", "-o", out, os.path.join(HERE, "interp", name + ".c")],
                   check=True, timeout=60)
    return out


def build_recorder(directory):
    return build_c(directory, "recorder")


def build_no_openat2(directory):
    """The launcher that runs its arguments, and all they start, with openat2 failing as
    on a kernel without it."""
    return build_c(directory, "no_openat2")


def launcher_without_openat2(directory):
    """The argv prefix of a run without openat2, once the launcher's filter was seen to
    take; the test is skipped where seccomp filters are not permitted."""
    launcher = build_no_openat2(directory)
    probe = run([launcher, "/usr/bin/true"], timeout=30)
    if probe.returncode == 125:
        pytest.skip("seccomp filters are not permitted here: " + probe.stderr.decode().strip())
    assert probe.returncode == 0, probe.stderr
    return [launcher]


def script(directory, name, body):
    """A /bin/sh script; it may use $0's arguments as any interpreter would."""
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, stat.S_IRWXU)
    return path


def read_records(path):
    """[{fds, blocked, ignored, argc, args}] of every start the recorder saw."""
    records = []
    if not os.path.exists(path):
        return records
    with open(path, "rb") as f:
        for line in f.read().split(b"\n"):
            if not line:
                continue
            fields = line.split(b"\t")
            rec = {"args": []}
            for field in fields:
                key, _, value = field.partition(b"=")
                if key == b"arg":
                    rec["args"].append(value)
                else:
                    rec[key.decode()] = value
            records.append(rec)
    return records


def interpreter_that_first_runs(tmp_path, action, afterwards=":"):
    """A COMSPEC that runs `action` (a shell line) before its first deletion and
    `afterwards` before every later one, then hands every command to kv-command."""
    mark = os.path.join(tmp_path, "done")
    return script(str(tmp_path), "changer",
                  f"if [ -e {mark} ]; then {afterwards}; else touch {mark}; {action}; fi\n"
                  f'exec {KV_COMMAND} "$@"')
