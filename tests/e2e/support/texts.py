"""The texts that kv-zapr prints around the walk, and helpers to read its output back."""

import os
import re
import subprocess

from conftest import KV_ZAPR, dos_env

TITLE = b"KV-ZAPR(Purgomat) 5.0 - Finds files by mask and deletes them \n"
DATE = b"Mar 22 1994"
BANNER = b"\n" + TITLE + b"Date last revised : " + DATE + b" \n" + b"Please Wait ....\n\n"
CLOSING = (
    b"\n"
    b"Questions or suggestions regarding KV-ZAPR should be directed\n"
    b"to the author\n"
    b"Kestrel V. Zapalski\n"
    b"17 Juniper Hollow Road\n"
    b"Marrowby Falls, VT 05999\n"
    b"(802) 555-0143\n"
    b"\n"
)
CTRL_BREAK = b"\n\n Control-Break pressed.   Program aborting ..\n"
BAD_OPTION = b"get command line option: Invalid argument\n"
CLEAR_SCREEN = b"\x1b[H\x1b[2J"
BEL = b"\x07"

PROMPT = b"PRESS ANY KEY TO CONTINUE:\n"
USAGE_PAGES = [
    b"\n" + TITLE + b"Date Last Revised : " + DATE + b" \n" + b"\n"
    b"Example : KV-ZAPR [options] file mask .... \n"
    b" KV-ZAPR will search for file(s) and deleted the file(s) \n"
    b" KV-ZAPR can also search for file(s) on more then one\n"
    b" drive at a time .\n" + PROMPT,
    b"OPTIONS\n"
    b"-P or -p        The utility will NOT prompt you on each file.\n"
    b"-T or -t        To beep on exit.\n" + PROMPT,
    b"EXAMPLE # 1\n"
    b"KV-ZAPR A:\\*.EXE C:\\*.EXE\n"
    b" Example # 1 tells KV-ZAPR to delete all *.exe file(s) from\n"
    b"             drive a: and drive c:. You will be prompted to\n"
    b"             confirm the delete of each file one at a time.\n"
    b"EXAMPLE # 2\n"
    b"KV-ZAPR -P  A:\\*.EXE C:\\*.EXE\n"
    b" Example # 2 tells KV-ZAPR to delete all *.exe file(s) from\n"
    b"             drive a: and drive c:, \n"
    b"             But also the utility will NOT prompt you.\n" + PROMPT,
    b"EXAMPLE # 3\n"
    b"KV-ZAPR -P A:\\*.EXE C:\\DOS\\*.COM\n"
    b" Example # 3 tells KV-ZAPR to delete all the *.exe file(s) from\n"
    b"             drive a: and than delete all the *.com file(s) from\n"
    b"             drive c: dir DOS. The utility\n"
    b"             will NOT prompt you .\n\n"
    b"EXAMPLE # 4\n"
    b"KV-ZAPR [M-O]*.*\n"
    b"Example # 4  tells KV-ZAPR to delete all the files with\n"
    b"             a 'M' or a 'N' or a 'O' as the first letter of its name.\n"
    b"             You will be prompted to confirm the delete of each file \n"
    b"             one at a time.\n" + PROMPT,
    b"EXAMPLE # 5\n"
    b"KV-ZAPR ?mirt.dat\n"
    b"Example # 5  tells KV-ZAPR to delete all the files with\n"
    b"             any character as the first letter of its name, but\n"
    b"             the rest of the name must be mirt.dat.\n"
    b"             You will be prompted to confirm the delete of each \n"
    b"             file one at a time.\n" + PROMPT,
]
USAGE = b"".join(USAGE_PAGES)

NUMBER = rb"(0|[1-9][0-9]*)"


def report_pattern(deleted=NUMBER, bypassed=NUMBER, searched=NUMBER):
    """A regular expression for the run report. The elapsed time is any well-formed time;
    each count is the given number (bytes) or any number."""
    def count(value):
        return value if value is NUMBER else re.escape(value)

    return (
        rb"\n\nElapsed Time                        " + NUMBER + rb" Min  ([0-9]|[1-5][0-9]) Sec"
        rb"\nNumber of file\(s\) DELETED           " + count(deleted) + rb"   "
        rb"\nNumber of file\(s\) bypassed          " + count(bypassed) + rb"   "
        rb"\nNumber of subdirectories searched   " + count(searched) + rb"   "
    )


CSI = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


# Any message that tells of a file left in place or of a mask not searched: a run that
# printed one ends with status 1.
FAILURE_TOLD = re.compile(rb"\n(Unable to delete |[A-Z][A-Za-z ]*,? not searched)")


def status_told(out):
    """The exit status that a run whose output (raw or screen text) is `out` must end with."""
    return 1 if FAILURE_TOLD.search(out) else 0


def screen_text(raw):
    """The text a pty session received: escape sequences and bells removed, and the
    terminal's CR LF for each line break turned back into the program's LF."""
    return CSI.sub(b"", raw).replace(BEL, b"").replace(b"\r\n", b"\n")


def zapr_detached(args, drives=None, input=b"", cwd=None, timeout=120, exe=KV_ZAPR):
    """Runs kv-zapr (or a copy of it) with separate pipes and no controlling terminal, so
    that nothing can reach a terminal behind the tests' back."""
    return subprocess.run(
        [exe, *args], input=input, capture_output=True, env=dos_env(drives),
        cwd=cwd, timeout=timeout, start_new_session=True,
    )


def make_tree(root, files):
    """Creates the given files (paths relative to root, '/' separated) with small contents."""
    for name in files:
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"x")
