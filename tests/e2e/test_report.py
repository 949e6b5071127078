"""The run report and the sign-off of a run that searches nothing: the banner, the report
with three zero totals, the tones when asked for, the closing notice."""

import time

import pytest

from support.programs import KV_ZAPR, zapr
from support.report import screen_text, whole_run
from support.texts import BEL, CTRL_BREAK


# A run that searched nothing: the banner, three zero totals and the closing notice.
NOTHING_SEARCHED = whole_run(b"", 0, 0, 0)


def test_tones_option_alone_on_a_terminal(pty_session):
    s = pty_session([KV_ZAPR, "-T"])
    started = time.monotonic()
    assert s.finish() == 0
    took = time.monotonic() - started
    text = screen_text(s.raw)
    assert NOTHING_SEARCHED.match(text)
    assert s.raw.count(BEL) == 3
    # The tones come after the report and before the closing notice.
    report_end = s.raw.index(b"searched   0   ") + len(b"searched   0   ")
    assert s.raw[report_end:].lstrip(BEL).startswith(b"\r\nQuestions")
    assert s.raw[report_end:report_end + 3] == BEL * 3
    assert took >= 0.25, "the three tones last 250 ms"


OPTION_ONLY_CASES = {
    "tones": ["-T"],
    "tones_lower": ["-t"],
    "no_prompt": ["-P"],
    "both_grouped": ["-pt"],
    "letter_twice": ["-TT", "-t"],
}


@pytest.mark.parametrize("words", OPTION_ONLY_CASES.values(), ids=OPTION_ONLY_CASES.keys())
def test_only_options_reports_three_zeros(words):
    result = zapr(*words)
    assert result.returncode == 0
    assert NOTHING_SEARCHED.match(result.stdout)
    assert result.stderr == b""
    assert BEL not in result.stdout


def test_without_tones_no_bell(pty_session):
    s = pty_session([KV_ZAPR, "-P"])
    assert s.finish() == 0
    assert BEL not in s.raw
    assert NOTHING_SEARCHED.match(
        screen_text(s.raw))


def test_ctrl_c_during_the_closing_tones_is_ignored(pty_session):
    """The run has already ended: a press while it signs off starts no second ending."""
    s = pty_session([KV_ZAPR, "-T"])
    s.wait_for(b"searched   0   ")
    s.wait_for(BEL)
    s.send(b"\x03")
    assert s.finish() == 0
    text = screen_text(s.raw)
    assert CTRL_BREAK.strip() not in text
    assert NOTHING_SEARCHED.match(text)
    assert s.raw.count(BEL) == 3
