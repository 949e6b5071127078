"""Faults around the run: an interpreter that is missing, that does nothing, or that hangs
until Ctrl-C; a read-only or immutable tree; an unreadable directory; standard output to a
file, a closed pipe and /dev/full. No file that is still there counts as deleted, every
message after a deletion still reaches standard output, and the terminal's mode is as before."""

import os
import re
import resource
import shutil
import subprocess
import time

import pytest

from support.interpreters import build_recorder, script
from support.nobody import as_nobody, need_root, open_tree, reachable
from support.programs import KV_COMMAND, KV_ZAPR, bound, run, zapr
from support.pty_session import (answer_every_prompt, child_of, in_bash_with_stty, quick,
                                 read_mark)
from support.report import lines_after, prompts, status_told, totals
from support.texts import ASK, CLOSING, CTRL_BREAK, UNABLE
from support.trees import make_canary, manifest, manifest_changes, put_file, removed
from support.walk_model import expect_masks


MASK = "A:\\*.BAK"


@pytest.fixture
def tree(tmp_path):
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"drive")
    for d in (b"", b"SUB", b"a b"):
        os.makedirs(os.path.join(drive, d), exist_ok=True)
        for name in (b"OLD.BAK", b"keep.txt", b"x&y.bak", b"long name.bak"):
            put_file(os.path.join(drive, d), name)
    canary = make_canary(base)
    return {"drive": drive, "canary": canary, "base": base,
            "drives": {"A": os.fsdecode(drive)}}


def check_nothing_done(tree, before, out, exp):
    """Every match refused and told, none counted as deleted, nothing changed."""
    after = manifest(tree["drive"], tree["canary"])
    assert manifest_changes(before, after) == []
    assert lines_after(out, UNABLE) == exp.prompts
    assert totals(out) == (0, exp.bypassed + len(exp.prompts), exp.subdirs)
    assert out.endswith(CLOSING)


def broken_interpreters(directory):
    return {
        "missing": os.path.join(directory, "no-such-interpreter"),
        "directory": directory,
        "not-executable": script(directory, "plain", "exit 0") and _not_executable(directory),
        "exits-at-once": script(directory, "quitter", "exit 0"),
        "fails": script(directory, "failer", "echo refused; exit 1"),
        "empty": "",
    }


def _not_executable(directory):
    path = os.path.join(directory, "plain")
    os.chmod(path, 0o644)
    return path


# Why an interpreter could not be started at all, told once per run; one that started
# and did nothing is not told.
START_FAILURES = {
    "missing": b": File not found",
    "directory": b": Access denied",
    "not-executable": b": Access denied",
    "empty": None,
    "exits-at-once": b"",
    "fails": b"",
}


# Why each file was left, told after its "Unable to delete".
NOT_STARTED = b"the command interpreter could not start"
LEFT_BECAUSE = {
    "missing": NOT_STARTED,
    "directory": NOT_STARTED,
    "not-executable": NOT_STARTED,
    "empty": NOT_STARTED,
    "exits-at-once": b"still there after DEL",
    "fails": b"the command interpreter refused the command",
}


def reasons_told(out, reason):
    """Standard error's line for each file the run told it could not delete."""
    return b"".join(b"\nKV-ZAPR: cannot delete " + path + b": " + reason
                    for path in lines_after(out, UNABLE))


@pytest.mark.parametrize("kind", ["missing", "directory", "not-executable", "exits-at-once",
                                  "fails", "empty"])
def test_interpreter_that_deletes_nothing(tree, tmp_path, kind):
    comspec = broken_interpreters(str(tmp_path))[kind]
    before = manifest(tree["drive"], tree["canary"])
    exp = expect_masks(tree["drive"], [MASK])
    done = zapr("-P", MASK, COMSPEC=comspec, drives=tree["drives"])
    assert done.returncode == status_told(done.stdout), done.stderr
    check_nothing_done(tree, before, done.stdout, exp)
    assert b"refused" not in done.stdout
    told = START_FAILURES[kind]
    reasons = reasons_told(done.stdout, LEFT_BECAUSE[kind])
    if told is None:
        assert done.stderr == b"KV-ZAPR: cannot start the command interpreter: " \
            b"COMSPEC is not set\n" + reasons
    elif told:
        assert done.stderr == b"KV-ZAPR: cannot start the command interpreter " + \
            comspec.encode() + told + b"\n" + reasons
    else:
        assert done.stderr == reasons


@pytest.mark.parametrize("comspec", ["kv-command", "C:\\COMMAND.COM", "./SUB/kv-command"])
def test_relative_interpreter_is_never_taken_from_the_tree(tree, comspec):
    # The run stands in the tree it cleans; a COMSPEC that is no absolute host path would
    # name whatever executable that tree holds under that name.
    drive = os.fsdecode(tree["drive"])
    planted = os.path.join(drive, comspec)
    os.makedirs(os.path.dirname(planted), exist_ok=True)
    ran = os.path.join(os.fsdecode(tree["base"]), "planted-ran")
    script(os.path.dirname(planted), os.path.basename(planted), "touch " + ran)
    before = manifest(tree["drive"], tree["canary"])
    exp = expect_masks(tree["drive"], [MASK])
    done = zapr("-P", MASK, COMSPEC=comspec, drives=tree["drives"], cwd=drive)
    assert not os.path.exists(ran)
    assert manifest_changes(before, manifest(tree["drive"], tree["canary"])) == []
    assert lines_after(done.stdout, UNABLE) == exp.prompts
    assert done.stderr == b"KV-ZAPR: cannot start the command interpreter " + \
        comspec.encode() + b": COMSPEC is not an absolute path\n" + \
        reasons_told(done.stdout, NOT_STARTED)


def bind_read_only(source, target):
    os.mkdir(target)
    for argv in (["mount", "--bind", source, target],
                 ["mount", "-o", "remount,bind,ro", target]):
        if subprocess.run(argv, capture_output=True, timeout=10).returncode != 0:
            subprocess.run(["umount", target], capture_output=True, timeout=10)
            return False
    return True


def test_read_only_file_system(tree):
    ro = os.path.join(tree["base"], b"ro")
    if os.geteuid() != 0 or not shutil.which("mount") or not bind_read_only(tree["drive"], ro):
        pytest.skip("a read-only bind mount needs root and mount(8)")
    try:
        before = manifest(tree["drive"], tree["canary"])
        exp = expect_masks(tree["drive"], [MASK])
        done = zapr("-P", MASK, drives={"A": os.fsdecode(ro)})
        assert done.returncode == status_told(done.stdout), done.stderr
        # The mount shows the same tree, so the prompts name the same files.
        check_nothing_done(tree, before, done.stdout, exp)
    finally:
        subprocess.run(["umount", ro], capture_output=True, timeout=10)


def test_immutable_directory(tree):
    sub = os.path.join(tree["drive"], b"SUB")
    if not shutil.which("chattr") or subprocess.run(
            ["chattr", "+i", sub], capture_output=True, timeout=10).returncode != 0:
        pytest.skip("chattr +i is not available on this file system")
    try:
        before = manifest(tree["drive"], tree["canary"])
        exp = expect_masks(tree["drive"], [MASK])
        stuck = {p for p in exp.gone if os.path.dirname(p) == sub}
        done = zapr("-P", MASK, drives=tree["drives"])
        after = manifest(tree["drive"], tree["canary"])
        assert done.returncode == status_told(done.stdout), done.stderr
        assert manifest_changes(before, after, exp.gone - stuck) == []
        assert len(lines_after(done.stdout, UNABLE)) == len(stuck) > 0
        assert totals(done.stdout) == (exp.deleted - len(stuck), exp.bypassed + len(stuck),
                                       exp.subdirs)
    finally:
        subprocess.run(["chattr", "-i", sub], capture_output=True, timeout=10)


def test_unreadable_directory(tree):
    if os.geteuid() == 0:
        pytest.skip("root reads a directory whatever its mode")
    sub = os.path.join(tree["drive"], b"SUB")
    before = manifest(tree["drive"], tree["canary"])
    exp = expect_masks(tree["drive"], [MASK])
    stuck = {p for p in exp.gone if os.path.dirname(p) == sub}
    unlisted = len(os.listdir(sub)) - len(stuck)
    os.chmod(sub, 0)
    try:
        done = zapr("-P", MASK, drives=tree["drives"])
    finally:
        os.chmod(sub, 0o755)
    after = manifest(tree["drive"], tree["canary"])
    assert done.returncode == status_told(done.stdout), done.stderr
    assert manifest_changes(before, after, exp.gone - stuck) == []
    assert totals(done.stdout) == (exp.deleted - len(stuck), exp.bypassed - unlisted, exp.subdirs)


def test_output_to_a_file_holds_every_line_and_no_interpreter_output(tree, tmp_path):
    recorder = build_recorder(str(tmp_path))
    before = manifest(tree["drive"], tree["canary"])
    exp = expect_masks(tree["drive"], [MASK])
    out_path = os.path.join(tmp_path, "out.txt")
    with open(out_path, "wb") as out_file:
        child = zapr("-P", MASK, drives=tree["drives"], input=None, stdout=out_file,
                     COMSPEC=recorder, KV_NEXT=KV_COMMAND)
    with open(out_path, "rb") as f:
        out = f.read()
    after = manifest(tree["drive"], tree["canary"])
    assert child.returncode == 0, child.stderr
    assert b"INTERPRETER SAYS HELLO" not in out
    assert totals(out) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert out.endswith(CLOSING)
    assert manifest_changes(before, after, exp.gone) == []


def test_output_to_a_closed_pipe(tree):
    before = manifest(tree["drive"], tree["canary"])
    exp = expect_masks(tree["drive"], [MASK])
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        child = zapr("-P", MASK, drives=tree["drives"], input=None, stdout=write_end)
    finally:
        os.close(write_end)
    after = manifest(tree["drive"], tree["canary"])
    # Ending at the first write (as SIGPIPE ends it) or going on are both clean ends;
    # only the files asked for may be gone.
    assert manifest_changes(before, after, removed(before, after)) == []
    assert removed(before, after) <= exp.gone
    if child.returncode == 0:  # it went on writing into nothing: then it finished the job
        assert removed(before, after) == exp.gone


def test_output_to_a_full_device(tree):
    before = manifest(tree["drive"], tree["canary"])
    exp = expect_masks(tree["drive"], [MASK])
    with open("/dev/full", "wb") as full:
        child = zapr("-P", MASK, drives=tree["drives"], input=None, stdout=full)
    after = manifest(tree["drive"], tree["canary"])
    # Told once, and the run without prompts goes on to its end, failed.
    assert child.stderr == b"KV-ZAPR: cannot write standard output: No space left on device\n"
    assert child.returncode == 1
    assert manifest_changes(before, after, exp.gone) == []
    assert removed(before, after) == exp.gone


def test_interpreter_that_hangs_until_ctrl_c(tree, tmp_path, pty_session):
    marks = str(tmp_path)
    hang = script(marks, "hang", f"echo $$ > {marks}/child; "
                  f"trap 'sleep 0.3; echo done > {marks}/trapped; exit 1' INT; "
                  "sleep 30 & wait")
    before = manifest(tree["drive"], tree["canary"])
    s = pty_session(in_bash_with_stty([KV_ZAPR, "-P", MASK], marks), drives=tree["drives"],
                    COMSPEC=hang)
    deadline = time.monotonic() + bound(20)
    while not os.path.exists(os.path.join(marks, "child")):
        assert time.monotonic() < deadline, s.raw
        s.pump(0.05)
    s.settle(0.2)
    s.send(b"\x03")
    assert s.finish(timeout=20) == 0
    after = manifest(tree["drive"], tree["canary"])

    assert read_mark(marks, "status") == "0"
    assert read_mark(marks, "before") == read_mark(marks, "after")
    assert os.path.exists(os.path.join(marks, "trapped"))  # waited for the child's end
    assert not os.path.exists(f"/proc/{read_mark(marks, 'child')}")
    screen = s.raw.replace(b"\r\n", b"\n")
    assert screen.endswith(CTRL_BREAK + CLOSING)
    assert manifest_changes(before, after) == []


def test_standard_output_back_after_every_deletion_on_a_terminal(tree, tmp_path, pty_session):
    quitter = script(str(tmp_path), "quitter", "exit 0")
    exp = expect_masks(tree["drive"], [MASK])
    s = pty_session([KV_ZAPR, MASK], drives=tree["drives"], COMSPEC=quitter)
    # The interpreter deletes nothing: every file is told of, and the run ends failed.
    assert answer_every_prompt(s, b"Y", timeout=60) == 1
    assert prompts(s.raw) == exp.prompts
    assert lines_after(s.raw, UNABLE) == exp.prompts


def let_it_finish(s, pid):
    """-P over the tree ends by itself."""


def end_by_q(s, pid):
    s.wait_for(ASK)
    s.send(b"q")


def end_by_sigterm(s, pid):
    s.wait_for(ASK)
    os.kill(child_of(pid), 15)


def end_by_sighup(s, pid):
    s.wait_for(ASK)
    os.kill(child_of(pid), 1)


def end_at_usage_pages(s, pid):
    for page in range(1, 6):
        deadline = time.monotonic() + bound(10)
        while s.raw.count(b"PRESS ANY KEY TO CONTINUE:") < page:
            assert time.monotonic() < deadline and s.pump(0.05), s.raw[-200:]
        s.send(b"\x1b[A")


ENDS = [
    pytest.param(["-P", MASK], let_it_finish, "0", id="finished"),
    pytest.param([MASK], end_by_q, "0", id="answer-q"),
    pytest.param([MASK], end_by_sigterm, "143", id="sigterm"),
    pytest.param([MASK], end_by_sighup, "129", id="sighup"),
    pytest.param([], end_at_usage_pages, "0", id="usage-pages"),
]


@pytest.mark.parametrize("args,end,status", ENDS)
def test_terminal_mode_after_every_end(tree, tmp_path, pty_session, args, end, status):
    marks = str(tmp_path)
    s = quick(pty_session(in_bash_with_stty([KV_ZAPR, *args], marks),
                          drives=tree["drives"]))
    end(s, s.child.pid)
    assert s.finish(timeout=30) == 0
    assert read_mark(marks, "status") == status
    assert read_mark(marks, "before") == read_mark(marks, "after")


def test_environment_too_large_for_the_interpreter_is_told_once(tree, pty_session):
    """The run starts with an environment of 1.5 MB; its stack limit is then lowered so
    that the kernel refuses to start any program with it (E2BIG), as on a host where the
    environment has grown past what a child may be given."""
    import resource

    put_file(tree["drive"], b"NEXT.BAK")
    big = {f"KV_FILLER_{i}": "x" * 100000 for i in range(15)}
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"], **big))
    s.wait_for(ASK)
    resource.prlimit(s.child.pid, resource.RLIMIT_STACK, (1 << 20, resource.RLIM_INFINITY))
    before = manifest(tree["drive"], tree["canary"])
    assert answer_every_prompt(s, b"Y", timeout=60) == 1
    assert manifest_changes(before, manifest(tree["drive"], tree["canary"])) == []
    told = b"KV-ZAPR: cannot start the command interpreter "
    assert s.raw.count(told) == 1
    assert re.search(re.escape(told) + rb"\S+kv-command: Environment too large", s.raw)
    asked = len(prompts(s.raw))
    assert asked > 1 and s.raw.count(UNABLE.replace(b"\n", b"\r\n")) == asked


def test_no_process_left_for_the_interpreter_is_told_once(tmp_path):
    """Run as nobody with room for no process but its own, kv-zapr cannot start the
    interpreter however often it tries: each file is "Unable to delete", the reason is told
    once, as a start without memory, and nothing is deleted."""
    need_root()
    place = open_tree()
    try:
        drive = os.path.join(place, "A")
        os.makedirs(os.path.join(place, "C"))
        os.makedirs(drive)
        for name in (b"ONE.BAK", b"TWO.BAK"):
            put_file(drive, name)

        def nobody_with_one_process():
            as_nobody()
            resource.setrlimit(resource.RLIMIT_NPROC, (1, 1))

        result = run([reachable(KV_ZAPR), "-P", "A:\\*.BAK"], preexec_fn=nobody_with_one_process,
                     drives={"A": drive, "C": os.path.join(place, "C")}, cwd=place, timeout=60)
        assert lines_after(result.stdout, UNABLE) == [b"A:\\ONE.BAK", b"A:\\TWO.BAK"]
        told = [line for line in result.stderr.split(b"\n") if b"cannot start" in line]
        assert len(told) == 1 and told[0].endswith(b": Not enough memory"), result.stderr
        assert sorted(os.listdir(drive)) == ["ONE.BAK", "TWO.BAK"]
        assert result.returncode == 1
    finally:
        shutil.rmtree(place, ignore_errors=True)
