"""The run report and the sign-off of a run that searches nothing: the banner, the report
with three zero totals, the tones when asked for, the closing notice."""

import re
import time

import pytest

from conftest import KV_ZAPR
from support.texts import (BANNER, BEL, CLOSING, CTRL_BREAK, report_pattern, screen_text,
                        zapr_detached)

ZERO_REPORT = report_pattern(b"0", b"0", b"0")


def whole_run(*middle):
    return re.compile(b"".join(middle), re.DOTALL)


def test_tones_option_alone_on_a_terminal(pty_session):
    s = pty_session([KV_ZAPR, "-T"])
    started = time.monotonic()
    assert s.finish() == 0
    took = time.monotonic() - started
    text = screen_text(s.raw)
    assert whole_run(re.escape(BANNER), ZERO_REPORT, re.escape(CLOSING)).fullmatch(text)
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
    result = zapr_detached(words)
    assert result.returncode == 0
    assert whole_run(re.escape(BANNER), ZERO_REPORT, re.escape(CLOSING)).fullmatch(result.stdout)
    assert result.stderr == b""
    assert BEL not in result.stdout


def test_without_tones_no_bell(pty_session):
    s = pty_session([KV_ZAPR, "-P"])
    assert s.finish() == 0
    assert BEL not in s.raw
    assert whole_run(re.escape(BANNER), ZERO_REPORT, re.escape(CLOSING)).fullmatch(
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
    assert whole_run(re.escape(BANNER), ZERO_REPORT, re.escape(CLOSING)).fullmatch(text)
    assert s.raw.count(BEL) == 3
