"""--help and --version as the only word, for kv-zapr and kv-command: the text on standard
output at once, status 0, and nothing of a run or of the usage pages' screen."""

import pytest

from support.programs import command, zapr
from support.texts import BANNER, CLEAR_SCREEN, CLOSING, DATE, PAGE_PROMPT, TITLE, USAGE

# The lines for what the usage pages do not tell of.
MORE_LINES = (
    b"-L or -l        List the files a run would offer; delete nothing.\n"
    b"-V or -v        With -P, name each file once it is deleted.\n"
    b"-H or -h        Do not search subdirectories whose host name begins with a dot.\n"
    b"--help          Show this text and end.\n"
    b"--version       Show the title, the date and the license, and end.\n"
)


@pytest.mark.parametrize("input", [None, b"", b"xyz"], ids=["no-stdin", "empty", "keys"])
def test_help_writes_the_pages_without_waiting_then_the_other_words(input):
    result = zapr("--help", input=input, DOSDRIVES="A=relative")
    assert result.returncode == 0
    assert result.stderr == b""
    assert result.stdout == USAGE.replace(PAGE_PROMPT, b"") + MORE_LINES
    assert CLEAR_SCREEN not in result.stdout and CLOSING not in result.stdout


def test_version_is_the_title_the_date_and_the_license():
    result = zapr("--version", input=None)
    assert result.returncode == 0
    assert result.stderr == b""
    assert result.stdout == TITLE + b"Date last revised : " + DATE + b" \nLicense: MIT\n"


@pytest.mark.parametrize("words", [["--help", "-T"], ["-T", "--help"], ["--version", "x"],
                                   ["--HELP"], ["--help=all"]])
def test_either_word_among_others_is_read_as_ever(words):
    # A word of two hyphens ends the options; what follows is a mask.
    result = zapr(*words, input=None, drives={"A": "/nonexistent-kv-drive"})
    assert result.returncode == 1  # the drive map names no directory
    result = zapr(*words, input=None)
    assert result.stdout.startswith(BANNER) and result.stdout.endswith(CLOSING)


def test_kv_command_takes_both_words():
    result = command("--help", DOSDRIVES="A=relative")
    assert result.returncode == 0
    assert result.stderr == b""
    assert b"/C DEL" in result.stdout and b"/C DIR" in result.stdout
    assert b"/C UNDELETE [drive:][path][name] [/LIST] [/ALL] [/PURGE]\n" in result.stdout
    assert b"--version" in result.stdout
    result = command("--version")
    assert result.returncode == 0
    assert result.stdout.endswith(b"License: MIT\n")
    assert b"5.0" in result.stdout
