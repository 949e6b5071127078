"""The usage pages shown when kv-zapr is started with no word after its name."""

import time

import pytest

from support.programs import KV_ZAPR, bound, zapr
from support.pty_session import in_key_read_without_echo
from support.report import screen_text
from support.texts import BEL, CLEAR_SCREEN, CLOSING, PAGE_PROMPT, USAGE


ARROW_UP = b"\x1b[A"
F1 = b"\x1bOP"

# Each case: the keys sent, one at a time, with the number of pages each one turns.
KEY_CASES = {
    "one_key_per_page": [(b"a", 1), (b"7", 1), (b"\r", 1), (b"\x1b", 1), (b"Z", 1)],
    "arrow_turns_two": [(b"q", 1), (ARROW_UP, 2), (b" ", 1), (b"\r", 1)],
    "arrow_on_the_last_but_one": [(b"1", 1), (b"2", 1), (b"3", 1), (ARROW_UP, 2)],
    "function_key_turns_two": [(F1, 2), (b"n", 1), (b"y", 1), (b"\x1b", 1)],
    "arrow_on_the_last_page": [(b"a", 1), (b"b", 1), (b"c", 1), (b"d", 1), (ARROW_UP, 2)],
}


def wait_for_prompts(session, count, timeout=10):
    """Pumps until `count` page prompts have arrived; False if the child ended first."""
    deadline = time.monotonic() + bound(timeout)
    while screen_text(session.raw).count(PAGE_PROMPT) < count:
        assert time.monotonic() < deadline, f"waiting for prompt {count}: {session.raw[-200:]!r}"
        if not session.pump():
            return False
    return True


@pytest.mark.parametrize("keys", KEY_CASES.values(), ids=KEY_CASES.keys())
def test_each_key_turns_its_pages(pty_session, keys):
    s = pty_session([KV_ZAPR])
    shown = 1
    for key, turns in keys:
        assert wait_for_prompts(s, shown)
        assert s.wait_until(lambda: in_key_read_without_echo(s)), "no key read began"
        s.settle()
        assert screen_text(s.raw).count(PAGE_PROMPT) == shown, "a page came before its key"
        assert CLOSING not in screen_text(s.raw)
        s.send(key)
        shown += turns
    assert s.finish() == 0
    assert s.raw.startswith(CLEAR_SCREEN)
    assert s.raw.count(CLEAR_SCREEN) == 1
    assert BEL not in s.raw
    assert screen_text(s.raw) == USAGE + CLOSING


def test_first_page_on_the_screen(pty_session):
    s = pty_session([KV_ZAPR])
    s.wait_for(PAGE_PROMPT.rstrip(b"\n"))
    s.settle()
    rows = [s.line(r) for r in range(10)]
    assert rows[:9] == [
        "",
        "KV-ZAPR(Purgomat) 5.0 - Finds files by mask and deletes them",
        "Date Last Revised : Mar 22 1994",
        "",
        "Example : KV-ZAPR [options] file mask ....",
        " KV-ZAPR will search for file(s) and deleted the file(s)",
        " KV-ZAPR can also search for file(s) on more then one",
        " drive at a time .",
        "PRESS ANY KEY TO CONTINUE:",
    ]
    s.send(b"\r\r\r\r\r")
    assert s.finish() == 0


@pytest.mark.parametrize("keys", [b"", b"xy", b"abcdefgh"], ids=["no_input", "two_keys", "more_keys_than_pages"])
def test_end_of_input_counts_as_a_key(keys):
    """Without a terminal the pages go to standard output as they are, with no clearing."""
    result = zapr(input=keys)
    assert result.returncode == 0
    assert result.stdout == USAGE + CLOSING
    assert result.stderr == b""
