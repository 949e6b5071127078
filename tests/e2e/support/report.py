"""Reading a run's output back, whether it came through a pipe or raw from a terminal:
the prompts, the report and its totals, the messages, the status they call for."""

import re

from .dos_names import high_bytes_allowed
from .texts import ASK, BANNER, BEL, BYPASSED, CLOSING, DELETED, ELAPSED, SEARCHED

NUMBER = rb"(0|[1-9][0-9]*)"
CSI = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")
# The DOS path, then the host path in parentheses when the DOS path holds an alias; a host
# path may hold anything DIR shows, " (" and ")" included, so it runs to the line's last ask.
PROMPT = re.compile(rb"\n([^\n]*?)(?: \(([^\n]*)\))?" + re.escape(ASK))
TOTALS = re.compile(rb"\r?\n".join(re.escape(line) + NUMBER + rb"   "
                                   for line in (DELETED, BYPASSED, SEARCHED)))
# Any message that tells of a file left in place or of a mask not searched: a run that
# printed one ends with status 1.
FAILURE_TOLD = re.compile(
    rb"\n(Unable to delete |Unable to obtain full path of |[A-Z][A-Za-z ]*,? not searched)")


def report_pattern(deleted=None, bypassed=None, searched=None):
    """A regular expression for the run report, lines ending in LF. The elapsed time is any
    well-formed time; each count is the given number, or any number for None."""
    def count(value):
        return NUMBER if value is None else b"%d" % value

    return (
        rb"\n\n" + re.escape(ELAPSED) + NUMBER + rb" Min  ([0-9]|[1-5][0-9]) Sec"
        rb"\n" + re.escape(DELETED) + count(deleted) + rb"   "
        rb"\n" + re.escape(BYPASSED) + count(bypassed) + rb"   "
        rb"\n" + re.escape(SEARCHED) + count(searched) + rb"   "
    )


def whole_run(walked=b"", deleted=None, bypassed=None, searched=None):
    """The whole output of a run whose walk printed `walked` (a regular expression): the
    banner, the walk, the report and the closing notice."""
    return re.compile(re.escape(BANNER) + walked + report_pattern(deleted, bypassed, searched)
                      + re.escape(CLOSING) + rb"\Z")


def ends_with_report(out, deleted=None, bypassed=None, searched=None):
    return re.search(report_pattern(deleted, bypassed, searched) + re.escape(CLOSING) + rb"\Z",
                     out) is not None


def totals(out):
    """(deleted, bypassed, subdirectories searched) from the run report, or None when
    there is none."""
    found = TOTALS.search(out)
    return tuple(int(x) for x in found.groups()) if found else None


def prompts(out):
    """The DOS paths asked about, in order, as the bytes written between the line break and
    the prompt (or the host path beside an aliased one)."""
    return [dos for dos, _ in PROMPT.findall(out)]


def asked(out):
    """(DOS path, host path or None) of each prompt, in order."""
    return [(dos, host if m.group(2) is not None else None)
            for m in PROMPT.finditer(out) for dos, host in [m.groups(b"")]]


def lines_after(out, lead):
    """The texts that follow every occurrence of `lead` up to the end of their line."""
    found = []
    start = 0
    while (i := out.find(lead, start)) != -1:
        end = out.find(b"\n", i + len(lead))
        found.append(out[i + len(lead):end if end != -1 else len(out)].rstrip(b"\r"))
        start = i + len(lead)
    return found


def status_told(out):
    """The exit status that a run whose output (raw or screen text) is `out` must end with."""
    return 1 if FAILURE_TOLD.search(out) else 0


def screen_text(raw):
    """The text a pty session received: escape sequences and bells removed, and the
    terminal's CR LF for each line break turned back into the program's LF."""
    return CSI.sub(b"", raw).replace(BEL, b"").replace(b"\r\n", b"\n")


def shows_only_printable(text):
    """No byte a terminal could act on: no C0 control, DEL, C1 control or bidi control."""
    if any(c < 0x20 or c == 0x7F for c in text):
        return False
    return high_bytes_allowed(text)
