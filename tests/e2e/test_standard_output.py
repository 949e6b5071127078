"""Standard output that cannot be written: on a full device, closed, or a pipe whose reader
has gone. The failure is told once on standard error and the run ends with status 1; a
broken pipe ends it at once, any other failure ends a prompted run at the prompt it could
not show, taking no answer, and lets a -P run go on. A closed standard stream is never
taken by a file the program opens. A prompt read through a pipe shows before its key is
read."""

import os
import select
import subprocess
import time

import pytest

from support.programs import KV_COMMAND, KV_ZAPR, bound, command, dos_env, zapr
from support.report import totals
from support.texts import ASK
from support.trees import make_tree, on_drive

FILES = ["F.BAK", "G.BAK", "SUB/H.BAK"]


def told(stderr, program=b"KV-ZAPR"):
    """The reasons standard error gave for standard output, one per line that told one."""
    lead = program + b": cannot write standard output: "
    return [line[len(lead):] for line in stderr.splitlines() if line.startswith(lead)]


def left(root):
    return sorted(name for name in FILES if os.path.exists(os.path.join(root, name)))


def close_fd(fd):
    def preexec():
        os.close(fd)
    return preexec


def test_a_full_device_is_told_and_a_run_without_prompts_goes_on(drive):
    make_tree(drive, FILES)
    with open("/dev/full", "wb") as full:
        result = zapr("-P", "A:\\*.BAK", stdout=full, **on_drive(drive))
    assert told(result.stderr) == [b"No space left on device"]
    assert left(drive) == []
    assert result.returncode == 1


def test_a_full_device_ends_a_prompted_run_at_its_first_prompt(drive):
    make_tree(drive, FILES)
    with open("/dev/full", "wb") as full:
        result = zapr("A:\\*.BAK", input=b"yyy", stdout=full, **on_drive(drive))
    assert told(result.stderr) == [b"No space left on device"]
    assert left(drive) == FILES
    assert result.returncode == 1


@pytest.mark.parametrize("words, keys", [(["-P"], b""), ([], b"yyy")], ids=["P", "prompted"])
def test_a_closed_standard_output_is_the_null_device_read_only(drive, words, keys):
    make_tree(drive, FILES)
    result = zapr(*words, "A:\\*.BAK", input=keys, preexec_fn=close_fd(1), **on_drive(drive))
    assert told(result.stderr) == [b"Bad file descriptor"]
    assert left(drive) == ([] if words else FILES)
    assert result.returncode == 1


def test_a_closed_standard_input_is_the_end_of_input(drive):
    make_tree(drive, FILES)
    result = zapr("A:\\*.BAK", preexec_fn=close_fd(0), **on_drive(drive))
    assert result.stdout.count(ASK) == 1
    assert totals(result.stdout) == (0, 0, 0)
    assert left(drive) == FILES
    assert result.returncode == 0


def test_a_closed_standard_error_changes_nothing(drive):
    make_tree(drive, FILES)
    result = zapr("-P", "A:\\*.BAK", preexec_fn=close_fd(2), **on_drive(drive))
    assert totals(result.stdout) == (3, 0, 1)
    assert result.returncode == 0


@pytest.mark.parametrize("words, keys", [(["-P"], b""), ([], b"yyy")], ids=["P", "prompted"])
def test_a_broken_pipe_ends_the_run_at_once(drive, words, keys):
    make_tree(drive, FILES)
    reader, writer = os.pipe()
    os.close(reader)
    try:
        result = zapr(*words, "A:\\*.BAK", input=keys, stdout=writer, **on_drive(drive))
    finally:
        os.close(writer)
    assert told(result.stderr) == [b"Broken pipe"]
    assert left(drive) == FILES
    assert result.returncode == 1


def test_kv_command_tells_its_own(drive):
    make_tree(drive, FILES)
    with open("/dev/full", "wb") as full:
        result = command("/C", "DIR A:\\", stdout=full, drives={"A": drive})
    assert told(result.stderr, b"KV-COMMAND") == [b"No space left on device"]
    assert result.returncode == 1


def read_until_count(pipe, text, count, seen):
    """Reads the pipe until `seen` holds `text` `count` times; fails after the bound."""
    deadline = time.monotonic() + bound(10)
    while seen.count(text) < count:
        left_s = deadline - time.monotonic()
        assert left_s > 0, f"never shown: {text!r} x{count}; got {seen!r}"
        if select.select([pipe], [], [], left_s)[0]:
            data = os.read(pipe.fileno(), 4096)
            assert data, f"ended before {text!r} x{count}; got {seen!r}"
            seen += data
    return seen


def test_each_prompt_shows_through_a_pipe_before_its_key_is_read(drive):
    """As kv-zapr 'A:\\*.BAK' | tee log: each prompt reaches the reader while the program
    waits for its key, and only then is the key given."""
    make_tree(drive, FILES)
    child = subprocess.Popen([KV_ZAPR, "A:\\*.BAK"], env=dos_env({"A": drive}),
                             cwd=os.path.dirname(drive), stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True)
    try:
        seen = b""
        for count, key in ((1, b"y"), (2, b"n"), (3, b"y")):
            seen = read_until_count(child.stdout, ASK, count, seen)
            child.stdin.write(key)
            child.stdin.flush()
        child.stdin.close()
        assert child.wait(bound(10)) == 0
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
        child.stdout.close()
        child.stderr.close()
    assert left(drive) == ["G.BAK"]


@pytest.mark.parametrize("argv, program", [([KV_ZAPR], b"KV-ZAPR"),
                                           ([KV_COMMAND, "/C", "DIR /P A:\\"], b"KV-COMMAND")],
                         ids=["usage_pages", "dir_pause"])
def test_pages_nobody_can_see_wait_for_no_key(drive, argv, program):
    """Each page is a prompt: one that could not be written out takes no key, so a run
    whose keyboard never types ends at once rather than waiting for keys."""
    make_tree(drive, ["F%02d.TXT" % i for i in range(60)])
    keys, keyboard = os.pipe()  # held open, never written: no key ever comes, nor the end
    with open("/dev/full", "wb") as full:
        child = subprocess.Popen(argv, env=dos_env({"A": drive}), stdin=keys, stdout=full,
                                 stderr=subprocess.PIPE, start_new_session=True)
    os.close(keys)
    try:
        _, err = child.communicate(timeout=bound(10))
    except subprocess.TimeoutExpired:
        child.kill()
        child.communicate()
        raise AssertionError("a page waited for a key nobody could be asked for")
    finally:
        os.close(keyboard)
    assert told(err, program) == [b"No space left on device"]
    assert child.returncode == 1


# Output that all fits the last block is written only as the program ends, after its
# status was decided; the words that end at once write theirs there too.
@pytest.mark.parametrize("program, words", [
    (b"KV-ZAPR", ["-L", "A:\\*.BAK"]), (b"KV-ZAPR", ["--help"]), (b"KV-ZAPR", ["--version"]),
    (b"KV-COMMAND", ["--help"]), (b"KV-COMMAND", ["--version"])])
@pytest.mark.parametrize("where", ["full", "closed"])
def test_output_written_only_at_the_end_that_fails_makes_status_1(drive, program, words,
                                                                  where):
    make_tree(drive, FILES)
    run_it = zapr if program == b"KV-ZAPR" else command
    if where == "closed":
        result = run_it(*words, input=None, preexec_fn=close_fd(1), **on_drive(drive))
        reason = b"Bad file descriptor"
    else:
        with open("/dev/full", "wb") as full:
            result = run_it(*words, input=None, stdout=full, **on_drive(drive))
        reason = b"No space left on device"
    assert told(result.stderr, program) == [reason]
    assert result.returncode == 1
    assert left(drive) == FILES
