"""Bad input at the prompts and at the usage pages: junk keys, a megabyte of junk, the end
of input and a closed standard input. Nothing goes that was not answered Y, and every run
ends."""

import os
import random

import pytest

from support.programs import KV_ZAPR, zapr
from support.pty_session import CURSOR_REQUEST
from support.report import prompts, totals
from support.texts import ASK, CLOSING, USAGE_PAGES
from support.trees import make_canary, manifest, manifest_changes, put_file
from support.walk_model import expect_masks, key_stream


MASK = "A:\\*.BAK"
# Keys a terminal would act on itself (signals, flow control, line editing) are left out:
# they never reach the program as keys.
TERMINAL_KEYS = set(b"\x03\x04\x0f\x11\x12\x13\x15\x16\x17\x1a\x1c\x7f\x08")
ANSWERS = set(b"YyNnQq")


@pytest.fixture
def tree(tmp_path):
    base = os.fsencode(tmp_path)
    drive = os.path.join(base, b"drive")
    for d in (b"", b"SUB", b"SUB/DEEP"):
        os.makedirs(os.path.join(drive, d), exist_ok=True)
        for i in range(40):
            put_file(os.path.join(drive, d), b"F%02d.BAK" % i)
        put_file(os.path.join(drive, d), b"keep.txt")
    canary = make_canary(base)
    return {"drive": drive, "canary": canary, "drives": {"A": os.fsdecode(drive)}}


def junk(rng, size, keep=lambda b: b not in ANSWERS and b != 3):
    pool = bytes(b for b in range(256) if keep(b))
    return bytes(rng.choice(pool) for _ in range(size))


def megabyte_with_some_answers(rng):
    body = bytearray(junk(rng, 1 << 20))
    for _ in range(120):
        body[rng.randrange(len(body))] = rng.choice(b"yYnN")
    return bytes(body)


def no_input():
    os.close(0)


INPUTS = [
    pytest.param(lambda rng: b"", None, id="end-of-input"),
    pytest.param(lambda rng: b"", no_input, id="closed"),
    pytest.param(lambda rng: junk(rng, 5000), None, id="junk"),
    pytest.param(lambda rng: junk(rng, 1 << 20), None, id="megabyte-of-junk"),
    pytest.param(megabyte_with_some_answers, None, id="megabyte-with-answers"),
    pytest.param(lambda rng: b"n" * 50 + b"y" * 3 + b"\x00Y" + b"\x1b[A" + b"q", None,
                 id="answers-then-quit"),
]


@pytest.mark.parametrize("make_keys,start", INPUTS)
def test_keys_from_a_pipe_at_the_prompts(tree, make_keys, start):
    keys = make_keys(random.Random(6))
    before = manifest(tree["drive"], tree["canary"])
    exp = expect_masks(tree["drive"], [MASK], answer=key_stream(keys))
    result = zapr(MASK, drives=tree["drives"], input=None if start else keys,
                  preexec_fn=start, timeout=60)
    after = manifest(tree["drive"], tree["canary"])

    assert result.returncode == 0, result.stderr
    assert prompts(result.stdout) == exp.prompts
    assert manifest_changes(before, after, exp.gone) == []
    assert totals(result.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert result.stdout.endswith(CLOSING)


def test_junk_keys_at_a_terminal_prompt(tree, pty_session):
    rng = random.Random(7)
    typed = junk(rng, 3000, keep=lambda b: b not in ANSWERS and b not in TERMINAL_KEYS)
    before = manifest(tree["drive"], tree["canary"])
    s = pty_session([KV_ZAPR, MASK], drives=tree["drives"])
    s.wait_for(ASK + CURSOR_REQUEST)  # typed at the run's mode, not the terminal's own
    for start in range(0, len(typed), 300):
        s.send(typed[start:start + 300])
        s.settle(0.05)
    s.send(b"\x1b[A\x1bOP\x1b[15~\r\n")
    s.settle(0.3)
    assert s.child.isalive()
    assert s.raw.count(ASK) == 1  # the question is still open
    s.send(b"n")
    s.wait_for(b"F01.BAK" + ASK)
    s.send(typed[:500] + b"Q")
    assert s.finish() == 0
    after = manifest(tree["drive"], tree["canary"])
    assert manifest_changes(before, after) == []
    assert totals(s.raw)[0] == 0


USAGE_INPUTS = [
    pytest.param(b"", None, id="end-of-input"),
    pytest.param(b"", no_input, id="closed"),
    pytest.param(b"\x00\x1b[A\r\n junk", None, id="junk"),
    pytest.param(bytes(range(256)) * 4096, None, id="megabyte"),
]


@pytest.mark.parametrize("keys,start", USAGE_INPUTS)
def test_usage_pages_take_any_input(keys, start):
    result = zapr(input=None if start else keys, preexec_fn=start, timeout=30)
    assert result.returncode == 0, result.stderr
    position = 0
    for page in USAGE_PAGES:
        position = result.stdout.index(page, position) + len(page)
    assert result.stdout.endswith(CLOSING)
