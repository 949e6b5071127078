"""The line of progress of a long run without prompts: shown on the terminal once the run
has gone on for a second, redrawn at most four times a second, taken down before any other
text, so that the finished screen is the one a run without it leaves; never when standard
output is not the terminal, nor with TERM dumb."""

import os
import re
import signal
import time

import pyte
import pytest

from support.interpreters import script
from support.programs import KV_COMMAND, KV_ZAPR, zapr
from support.pty_session import answer_every_prompt
from support.report import screen_text, totals
from support.trees import drives_of, exists, make_tree

# The line drawn (below the text, the cursor kept, autowrap off while it is written) and
# wiped.
DRAWN = re.compile(rb"\x1bD\x1bM\x1b7\x1bD\r\x1b\[\?7l([^\x1b]*)\x1b\[K\x1b\[\?7h\x1b8")
WIPED = b"\x1b7\x1bD\r\x1b[K\x1b8"
FILES = ["A.BAK", "SUB/B.BAK", "SUB/C.BAK", "SUB/DEEP/D.BAK", "E.BAK", "KEEP.TXT"]


def slow_interpreter(tmp_path):
    """DEL as kv-command does it, each a third of a second late: a run of some seconds."""
    return script(str(tmp_path), "slow", f'sleep 0.35; exec "{KV_COMMAND}" "$@"')


def screen_of(raw, columns=80, lines=25):
    screen = pyte.Screen(columns, lines)
    pyte.ByteStream(screen).feed(raw)
    return [line.rstrip() for line in screen.display]


def test_a_long_run_shows_progress_and_leaves_the_screen_as_without_it(pty_session, tmp_path,
                                                                        drive):
    make_tree(drive, FILES)
    s = pty_session([KV_ZAPR, "-P", "A:\\*.BAK"], drives=drives_of(drive),
                    COMSPEC=slow_interpreter(tmp_path))
    assert s.finish(timeout=60) == 0
    drawn = DRAWN.findall(s.raw)
    assert drawn, s.raw
    for line in drawn:
        assert re.fullmatch(rb"[0-9]+ subdirectories searched, [0-9]+ file\(s\) deleted  "
                            rb"A:\\[A-Z\\]*", line), line
    assert s.raw.count(WIPED) >= 1
    seconds = int(re.search(rb"Elapsed Time +([0-9]+) Min  ([0-9]+) Sec", s.raw).group(2))
    assert len(drawn) <= 4 * (seconds + 1)
    # Every line drawn is wiped before the next text: the screen is the one the text alone
    # makes.
    plain = DRAWN.sub(b"", s.raw).replace(WIPED, b"")
    assert [line.rstrip() for line in s.screen.display] == screen_of(plain)
    assert totals(screen_text(plain)) == (5, 1, 2)
    assert not exists(drive, "SUB/DEEP/D.BAK")


def test_no_progress_where_it_cannot_be_seen_or_drawn(pty_session, tmp_path, drive):
    make_tree(drive, FILES)
    s = pty_session([KV_ZAPR, "-P", "A:\\*.BAK"], drives=drives_of(drive),
                    COMSPEC=slow_interpreter(tmp_path), TERM="dumb")
    assert s.finish(timeout=60) == 0
    assert b"subdirectories searched," not in s.raw and b"\x1b" not in s.raw
    make_tree(drive, FILES)
    result = zapr("-P", "A:\\*.BAK", input=None, drives=drives_of(drive),
                  COMSPEC=slow_interpreter(tmp_path), TERM="xterm")
    assert totals(result.stdout) == (5, 1, 2)
    assert b"\x1b" not in result.stdout and b"subdirectories searched," not in result.stdout


def test_a_prompted_run_shows_no_progress(pty_session, tmp_path, drive):
    make_tree(drive, ["A.BAK", "B.BAK", "C.BAK", "D.BAK"])
    s = pty_session([KV_ZAPR, "A:\\*.BAK"], drives=drives_of(drive),
                    COMSPEC=slow_interpreter(tmp_path))
    assert answer_every_prompt(s, b"Y") == 0
    assert not DRAWN.search(s.raw)
    assert totals(screen_text(s.raw)) == (4, 0, 0)


def test_a_list_only_run_shows_what_it_listed(pty_session, drive):
    # The run is held stopped for more than a second once its banner is out, so the rest of
    # its walk, short as it is, comes after the second the line waits for.
    make_tree(drive, [f"D{i:03d}/S{j:02d}/F.BAK" for i in range(200) for j in range(10)])
    s = pty_session([KV_ZAPR, "-L", "A:\\*.BAK"], drives=drives_of(drive))
    s.wait_for(b"Please Wait ....")
    os.kill(s.child.pid, signal.SIGSTOP)
    time.sleep(1.2)
    os.kill(s.child.pid, signal.SIGCONT)
    assert s.finish(timeout=60) == 0
    drawn = DRAWN.findall(s.raw)
    assert drawn, s.raw[-300:]
    assert all(re.fullmatch(rb"[0-9]+ subdirectories searched, [0-9]+ file\(s\) listed  "
                            rb"A:\\[A-Z0-9\\]*", line) for line in drawn), drawn
    plain = DRAWN.sub(b"", s.raw).replace(WIPED, b"")
    assert [line.rstrip() for line in s.screen.display] == screen_of(plain)
    assert totals(screen_text(plain)) == (0, 2000, 2200)



def wiped_after_last_line(raw):
    last = max(match.end() for match in DRAWN.finditer(raw))
    return WIPED in raw[last:]


def wiped_before_second_line(raw):
    """Whether raw takes the line down before it draws it a second time (the first may be a
    draw already on its way when the signal came)."""
    wipe = raw.find(WIPED)
    draws = [match.start() for match in DRAWN.finditer(raw)]
    return wipe >= 0 and (len(draws) < 2 or wipe < draws[1])


@pytest.mark.parametrize("signal_number", [signal.SIGTERM, signal.SIGHUP, signal.SIGINT,
                                           signal.SIGTSTP])
def test_a_signal_that_ends_or_stops_the_run_takes_the_line_down(pty_session, tmp_path, drive,
                                                                 signal_number):
    # A run without prompts never sets the terminal: its line of progress must still go.
    make_tree(drive, FILES + [f"X{i}.BAK" for i in range(10)])
    s = pty_session([KV_ZAPR, "-P", "A:\\*.BAK"], drives=drives_of(drive),
                    COMSPEC=slow_interpreter(tmp_path))
    assert s.wait_until(lambda: DRAWN.search(s.raw), timeout=30), s.raw
    sent_at = len(s.raw)
    os.kill(s.child.pid, signal_number)
    if signal_number == signal.SIGTSTP:
        # No shell holds the job, so the stop passes at once, once the line is down; the
        # next line of progress is drawn again.
        assert s.finish(timeout=60) == 0
        assert wiped_before_second_line(s.raw[sent_at:]), s.raw[sent_at:]
        assert totals(screen_text(DRAWN.sub(b"", s.raw).replace(WIPED, b""))) == (15, 1, 2)
        return
    s.finish(timeout=30)
    assert wiped_after_last_line(s.raw), s.raw[-300:]
    assert b"subdirectories searched" not in "\n".join(s.screen.display).encode()



def test_a_line_of_wide_characters_never_takes_a_second_row(pty_session, tmp_path, drive):
    # A DOS path of double-width characters fills more columns than it has characters: a
    # line cut by characters wrapped, and its wipe left the second row on the screen.
    deep = "/".join(["日本"] * 9)
    make_tree(drive, [deep + "/%s.BAK" % name for name in "ABCD"])
    s = pty_session([KV_ZAPR, "-P", "A:\\*.BAK"], drives=drives_of(drive),
                    COMSPEC=slow_interpreter(tmp_path))
    assert s.finish(timeout=60) == 0
    drawn = [match.group(1).decode() for match in DRAWN.finditer(s.raw)]
    assert any(line.count("日本") == 9 for line in drawn), drawn
    # Each line drawn, then wiped: the screen is the text's alone at every wipe.
    at = 0
    while (wipe := s.raw.find(WIPED, at)) >= 0:
        at = wipe + len(WIPED)
        assert screen_of(s.raw[:at]) == screen_of(DRAWN.sub(b"", s.raw[:at]).replace(WIPED, b""))
    assert totals(screen_text(DRAWN.sub(b"", s.raw).replace(WIPED, b""))) == (4, 0, 9)
