"""The console services driven from a real pseudo-terminal, a pipe and a closed input,
through the small console_probe program (one console step per command-line word)."""

import glob
import os
import re
import signal
import subprocess
import termios
import time

import pytest

from support.programs import CONSOLE_PROBE, bound, run
from support.pty_session import Terminal, split_across_reads
from support.report import screen_text


PROBE = CONSOLE_PROBE


def codes(raw, word=b"key"):
    return [int(n) for n in re.findall(word + rb" (-?\d+)", raw)]


def in_key_mode(session):
    """Whether the probe's terminal is in the non-canonical mode of a key read."""
    return not termios.tcgetattr(session.child.child_fd)[3] & termios.ICANON


def wait_key_mode(session, timeout=5):
    deadline = time.monotonic() + bound(timeout)
    while not in_key_mode(session):
        assert time.monotonic() < deadline, f"no key read began; got {session.raw[-200:]!r}"
        session.pump(0.01)


def wait_end(session, timeout=10):
    """Pumps until the child has ended, leaving the terminal open."""
    deadline = time.monotonic() + bound(timeout)
    while session.child.isalive():
        assert time.monotonic() < deadline, "the probe did not end"
        session.pump(0.02)
    session.pump(0.05)


def speaker_device_present():
    return any(os.access(p, os.W_OK) for p in glob.glob("/dev/input/event*"))


# Keys typed at the terminal, and the codes the key reads give for them.
KEY_CASES = {
    "letter": (b"a", [97]),
    "enter_is_13": (b"\r", [13]),
    "ctrl_c_is_key_3": (b"\x03", [3]),
    "high_byte": (b"\xe9", [0xE9]),
    "up": (b"\x1b[A", [0, 72]),
    "ss3_left": (b"\x1bOD", [0, 75]),
    "page_down": (b"\x1b[6~", [0, 81]),
    "delete": (b"\x1b[3~", [0, 83]),
    "f1": (b"\x1bOP", [0, 59]),
    "f10": (b"\x1b[21~", [0, 68]),
    "f12": (b"\x1b[24~", [0, 134]),
    "linux_f5": (b"\x1b[[E", [0, 63]),
    "ctrl_right": (b"\x1b[1;5C", [0, 77]),
    "keys_after_an_arrow": (b"\x1b[Byn", [0, 80, 121, 110]),
    "escape_then_alt_key": (b"\x1b\x1bq", [27, 0, 0x10]),
    "alt_y": (b"\x1by", [0, 0x15]),
    "alt_shift_n": (b"\x1bN", [0, 0x31]),
    "alt_digit": (b"\x1b0", [0, 0x81]),
    "alt_without_pc_code": (b"\x1b!k", [107]),
    "mouse_report_dropped": (b"\x1b[M yyk", [107]),
    "osc_dropped": (b"\x1b]11;rgb:yyyy/0000/0000\x07k", [107]),
    "unknown_sequence_dropped": (b"\x1b[Zk", [107]),
}


@pytest.mark.parametrize("typed,expected", KEY_CASES.values(), ids=KEY_CASES.keys())
def test_typed_keys_give_pc_key_codes(pty_session, typed, expected):
    s = pty_session([PROBE, *["key"] * len(expected), "say", "done"])
    wait_key_mode(s)
    s.send(typed)
    s.wait_for("done")
    assert codes(s.raw) == expected


def test_lone_escape_gives_27_without_waiting_for_more(pty_session):
    """Esc is given once nothing follows at once; a sequence's rest sent after it is still
    that sequence (Up, 0 then 72), never the keys [ and A."""
    s = pty_session([PROBE, "key", "key", "key", "say", "done"])
    wait_key_mode(s)
    s.send(b"\x1b")
    s.wait_for("key 27", timeout=2)
    wait_key_mode(s)
    s.send(b"[A")
    s.wait_for("done")
    assert codes(s.raw) == [27, 0, 72]


def test_sequence_split_across_writes_is_one_key(pty_session):
    def ready():
        s = pty_session([PROBE, "key", "key", "say", "done"])
        wait_key_mode(s)
        return s

    s = split_across_reads(ready, b"\x1b[", b"A")
    s.wait_for("done")
    assert codes(s.raw) == [0, 72]


# What the terminal shows after a key read with echo at column 10 of row 5: the echo at
# the cursor for a printable character, nothing for any other.
ECHO_CASES = {
    "printable_shown": (b"z", " " * 9 + "zecho 122"),
    "enter_not_shown": (b"\r", " " * 9 + "echo 13"),
    "control_not_shown": (b"\x01", " " * 9 + "echo 1"),
    "high_byte_not_shown": (b"\xe9", " " * 9 + "echo 233"),
}


@pytest.mark.parametrize("typed,row", ECHO_CASES.values(), ids=ECHO_CASES.keys())
def test_echo_lands_at_the_cursor(pty_session, typed, row):
    s = pty_session([PROBE, "move", "10", "5", "echo", "say", "done"])
    wait_key_mode(s)
    s.send(typed)
    s.wait_for("done")
    assert s.line(4) == row


def test_redirected_output_holds_no_echo_or_terminal_sequences(pty_session, tmp_path):
    out = tmp_path / "out"
    script = 'exec "$0" move 10 5 echo clear beep > "$1"'
    s = pty_session(["/bin/sh", "-c", script, PROBE, str(out)])
    wait_key_mode(s)
    s.send(b"z")
    wait_end(s)
    assert out.read_bytes() == b"echo 122\n"
    assert b"\x1b[5;10H" in s.raw and b"z" in s.raw and b"\x1b[H\x1b[2J" in s.raw
    if not speaker_device_present():
        assert s.raw.count(b"\a") == 1


@pytest.mark.skipif(speaker_device_present(), reason="a PC speaker device sounds the tones")
def test_each_tone_is_one_bell_on_the_terminal(pty_session):
    s = pty_session([PROBE, "beep", "beep", "beep", "say", "done"])
    s.wait_for("done")
    assert s.raw.count(b"\a") == 3


# Key reads from something other than a terminal: the bytes as they come, then the end of
# input, again and again, at once.
END_CASES = {
    "pipe": ([], b"ab", [97, 98, -1, -1, -1]),
    "pipe_bytes_undecoded": ([], b"\x1b[A\r", [27, 91, 65, 13, -1, -1]),
    "null_device": (["<", "/dev/null"], None, [-1, -1, -1]),
    "closed": (["<&-"], None, [-1, -1, -1]),
}


@pytest.mark.parametrize("redirect,given,expected", END_CASES.values(), ids=END_CASES.keys())
def test_end_of_input_is_reported_every_time(redirect, given, expected):
    steps = " ".join(("key", "echo")[i % 2] for i in range(len(expected)))
    script = f'exec "$0" {steps} {" ".join(redirect)}'
    done = run(["/bin/sh", "-c", script, PROBE], input=given, timeout=10)
    assert done.returncode == 0
    assert codes(done.stdout, rb"(?:key|echo)") == expected


def test_end_of_input_never_blocks_a_long_run_of_reads():
    # A read that waited at the end of input would run the 2000 reads past the timeout.
    done = run([PROBE, *["key"] * 2000], timeout=20)
    assert codes(done.stdout) == [-1] * 2000


# Where the cursor is after the steps, 1-based column and row.
CURSOR_CASES = {
    "moved": (["move", "7", "3"], (7, 3)),
    "after_a_line": (["say", "abc"], (1, 2)),
    "after_text": (["move", "20", "10", "fill", "5"], (25, 10)),
    "off_screen_move_ignored": (["move", "4", "6", "move", "81", "2"], (4, 6)),
    "after_clear": (["say", "abc", "clear"], (1, 1)),
}


@pytest.mark.parametrize("steps,where", CURSOR_CASES.values(), ids=CURSOR_CASES.keys())
def test_cursor_position_is_reported(pty_session, steps, where):
    s = pty_session([PROBE, *steps, "cursor"])
    s.wait_for("cursor ")
    s.settle(0.1)
    assert re.search(rb"cursor (\d+) (\d+)", s.raw).groups() == tuple(b"%d" % n for n in where)


def test_keys_typed_ahead_of_the_report_are_kept(pty_session):
    s = pty_session([PROBE, "say", "start", "delay", "400", "cursor", "key", "key", "key"])
    s.wait_for("start")
    s.send(b"y\x1b[B")
    s.wait_for("cursor ")
    s.settle(0.1)
    assert re.search(rb"cursor (\d+) (\d+)", s.raw).groups() == (b"1", b"2")
    assert s.finish() == 0
    assert codes(s.raw) == [121, 0, 80]


def test_terminal_that_never_answers_leaves_the_cursor_unknown(pty_session):
    # The probe gives up on the report by itself: the run ends, well within the bound.
    s = pty_session([PROBE, "say", "asking", "cursor", "say", "done"],
                    terminal=Terminal.SILENT)
    s.wait_for("asking")
    assert s.finish(timeout=10) == 0
    assert b"\x1b[6n" in s.raw
    assert b"asking\ncursor unknown\ndone\n" in screen_text(s.raw)


# A terminal that answers the first request only after the probe has given up on it: the
# late report is read with a key, or is waiting when the probe asks again. Either way the
# second request is answered by its own report, at the row the probe is on by then.
LATE_REPORT_CASES = {
    "read_with_a_key": (["key", "say", "x"], b"k", 4),
    "waiting_at_the_next_request": (["delay", "300", "say", "x"], b"", 3),
}


@pytest.mark.parametrize("steps,typed,row", LATE_REPORT_CASES.values(),
                         ids=LATE_REPORT_CASES.keys())
def test_report_that_comes_late_is_never_taken_for_the_next_request(pty_session, steps,
                                                                     typed, row):
    s = pty_session([PROBE, "cursor", *steps, "cursor", "say", "done"],
                    terminal=Terminal.HOLDING)
    s.wait_for("cursor unknown")
    s.release_and_answer()
    s.send(typed)
    s.wait_for("done")
    assert re.findall(rb"cursor (\d+) (\d+)", s.raw) == [(b"1", b"%d" % row)]


@pytest.mark.parametrize("term", [None, "dumb"], ids=["term_unset", "term_dumb"])
def test_terminal_that_cannot_answer_is_not_asked(pty_session, term):
    s = pty_session([PROBE, "cursor", "move", "3", "3", "say", "done"], TERM=term)
    s.wait_for("done")
    assert b"cursor unknown" in s.raw
    assert b"\x1b[6n" not in s.raw


def test_without_a_terminal_the_screen_services_do_nothing():
    done = run([PROBE, "cursor", "move", "3", "3", "clear", "beep", "echo"], input=b"k",
               timeout=10)
    assert done.stdout == b"cursor unknown\necho 107\n"


def test_output_to_a_terminal_goes_out_at_once(pty_session):
    # The delay outlasts the wait for the text.
    s = pty_session([PROBE, "say", "first", "delay", str(bound(3) * 1000)])
    s.wait_for("first", timeout=2)
    assert s.child.isalive()


def arrivals(stream):
    """[(time, bytes)] of every read from the stream until its end."""
    found = []
    while data := os.read(stream.fileno(), 4096):
        found.append((time.monotonic(), data))
    return found


# Redirected output comes in 512-byte blocks: what a reader sees during a delay after the
# steps, and in all.
BLOCK_CASES = {
    "short_text_held": (["say", "hello"], 0),
    "one_byte_short_held": (["fill", "511"], 0),
    "one_block": (["fill", "512"], 512),
    "a_block_and_more": (["fill", "600"], 512),
    "flushed": (["fill", "10", "flush"], 10),
    "two_blocks": (["fill", "1100"], 1024),
}


@pytest.mark.parametrize("steps,seen", BLOCK_CASES.values(), ids=BLOCK_CASES.keys())
def test_redirected_output_is_written_in_blocks(steps, seen):
    # What came out before the delay arrived well before the end, whenever the probe got
    # going; the rest comes with "end" once the delay is over.
    child = subprocess.Popen([PROBE, *steps, "delay", "1500", "say", "end"], stdout=subprocess.PIPE)
    came = arrivals(child.stdout)
    assert child.wait(timeout=10) == 0
    ended = came[-1][0]
    early = b"".join(data for at, data in came if at < ended - 0.75)
    assert len(early) == seen
    assert b"".join(data for _, data in came).endswith(b"end\n")


def test_closed_pipe_on_output_ends_the_run_at_once_and_says_so():
    reader, writer = os.pipe()
    os.close(reader)
    try:
        done = run([PROBE, "fill", "100000", "say", "end"], stdout=writer, timeout=10)
    finally:
        os.close(writer)
    assert (done.returncode, done.stderr) == (
        1, b"KV-ZAPR: cannot write standard output: Broken pipe\n")


def test_full_device_on_output_ends_the_run_normally():
    with open("/dev/full", "wb") as full:
        done = run([PROBE, "say", "x", "fill", "2000"], stdout=full, timeout=10)
    assert done.returncode == 0


def test_delay_is_real():
    # It lasts at least the time asked; the timeout bounds a delay that never ends.
    start = time.monotonic()
    done = run([PROBE, "delay", "250"], timeout=10)
    assert done.returncode == 0
    assert time.monotonic() - start >= 0.25


def test_ctrl_break_reaches_the_program_during_a_delay(pty_session):
    # The delay outlasts the bound on the run's end, so only a break taken during the
    # delay ends the run in time.
    s = pty_session([PROBE, "break", "say", "start", "delay", str(bound(120) * 1000), "say",
                     "late"])
    s.wait_for("start")
    s.send(b"\x03")
    s.wait_for("break")
    assert s.finish(timeout=30) == 7
    assert b"late" not in s.raw


# The terminal's mode, as `stty -g` reads it, before the probe touches it and after.
def slave_of(session):
    return os.open(os.readlink(f"/proc/{session.child.pid}/fd/0"), os.O_RDWR | os.O_NOCTTY)


def stty(fd):
    return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, check=True).stdout


@pytest.fixture
def watched(pty_session):
    """Starts the probe, holds its terminal open, and gives (session, fd, mode before)."""
    opened = []

    def start(steps):
        s = pty_session([PROBE, "say", "start", "delay", "300", *steps])
        s.wait_for("start")
        fd = slave_of(s)
        opened.append(fd)
        before = stty(fd)
        wait_key_mode(s)
        assert stty(fd) != before, "a key read should change the mode while it lasts"
        return s, fd, before

    yield start
    for fd in opened:
        os.close(fd)


def in_program_mode(fd):
    """Non-canonical and without echo, with the signal keys on: the mode a run keeps."""
    lflag = termios.tcgetattr(fd)[3]
    return not lflag & (termios.ICANON | termios.ECHO) and bool(lflag & termios.ISIG)


@pytest.mark.parametrize("typed,code", [(b"a", 97), (b"\x03", 3)], ids=["key", "ctrl_c_key"])
def test_mode_stays_after_a_key_read_until_the_end(watched, typed, code):
    s, fd, before = watched(["key", "say", "done", "delay", "600"])
    s.send(typed)
    s.wait_for("done")
    assert codes(s.raw) == [code]
    assert in_program_mode(fd)  # a key typed now waits unseen for the next read
    wait_end(s)
    assert s.child.exitstatus == 0
    assert stty(fd) == before


def test_mode_is_restored_after_ctrl_break_in_a_read_with_echo(watched):
    s, fd, before = watched(["break", "echo", "say", "late"])
    s.send(b"\x03")
    s.wait_for("break")
    wait_end(s)
    assert s.child.exitstatus == 7
    assert b"late" not in s.raw
    assert stty(fd) == before


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGHUP, signal.SIGUSR2, signal.SIGQUIT],
                         ids=["sigterm", "sighup", "sigusr2", "sigquit"])
def test_mode_is_restored_when_a_signal_ends_a_key_read(watched, sig):
    s, fd, before = watched(["key", "say", "late"])
    s.child.kill(sig)
    wait_end(s)
    assert s.child.signalstatus == sig
    assert stty(fd) == before
