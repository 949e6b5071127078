"""kv-zapr.exe under wine, on trees on the prefix's C: drive: a prompted run and a run
without prompts over long names delete exactly the files confirmed; a file swapped for
another between the prompt and DEL is refused; the usage pages, the report and the
statuses are the Linux build's, byte for byte (line ends aside)."""

import os
import re
import subprocess
import tempfile
import time

import pytest

from wine import (BIN_DIR, KV_COMMAND, LINUX_BIN_DIR, PREFIX, WINE, ConsoleSession, run_linux,
                  run_to_file, wine_env)

KV_ZAPR = os.path.join(BIN_DIR, "kv-zapr.exe")
LINUX_KV_ZAPR = os.path.join(LINUX_BIN_DIR, "kv-zapr")
needs_linux = pytest.mark.skipif(not os.path.exists(LINUX_KV_ZAPR),
                                 reason="the Linux build (build/debug) is not there to compare with")

PROMPT = "(Y/N/Q)?"


def files_left(tree):
    return sorted(os.path.relpath(os.path.join(r, f), tree.host).replace(os.sep, "/")
                  for r, _, fs in os.walk(tree.host) for f in fs)


def answer_prompts(session, answer_for, seconds=30):
    """Answers each prompt as it comes, by answer_for of the text written since the last
    one (the console draws a long prompt over two rows); the prompts' texts."""
    seen = []
    marker = PROMPT.encode()
    while True:
        deadline = time.monotonic() + seconds
        alive = True
        while session.raw.count(marker) == len(seen) and alive and time.monotonic() < deadline:
            alive = session.pump(0.1)
        if session.raw.count(marker) == len(seen):
            return seen
        start = 0
        for _ in seen:
            start = session.raw.index(marker, start) + len(marker)
        text = session.raw[start:session.raw.index(marker, start)].decode("utf-8", "replace")
        seen.append(text)
        session.send(answer_for(text))


def test_a_prompted_run_deletes_exactly_the_files_confirmed(tree):
    for name in ["a.bak", "Long name one.bak", "Long name two.bak", "sub/b.bak",
                 "A long directory/c.bak", "keep.txt"]:
        tree.make(name)
    # Yes to the first long name and to the file in the long directory, no to the rest.
    def answer(line):
        return "y" if "Long name one" in line or "c.bak" in line.lower() else "n"
    # Wide enough that no prompt wraps, which wine's console draws with moves between.
    session = ConsoleSession([KV_ZAPR, tree.dos + "\\*.BAK"], columns=200)
    seen = answer_prompts(session, answer)
    assert session.finish() == 0
    assert len(seen) == 5, seen
    assert files_left(tree) == ["Long name two.bak", "a.bak", "keep.txt", "sub/b.bak"]


def test_a_run_without_prompts_deletes_every_match_and_no_other(tree):
    for name in ["x.bak", "A rather long name.bak", "deep/er/and deeper/y.bak", "keep.txt",
                 "deep/keep.bak.txt"]:
        tree.make(name)
    status, out, _ = run_to_file([KV_ZAPR, "-P", tree.dos + "\\*.BAK"])
    assert status == 0, out
    assert b"Number of file(s) DELETED           3" in out
    assert files_left(tree) == ["deep/keep.bak.txt", "keep.txt"]


def test_a_file_swapped_between_the_prompt_and_del_is_refused(tree):
    tree.make("report.bak", b"confirmed")
    session = ConsoleSession([KV_ZAPR, tree.dos + "\\*.BAK"])
    assert session.wait_for(PROMPT), session.text()
    # Another file takes the name while the question stands.
    os.rename(tree.path("report.bak"), tree.path("moved.txt"))
    tree.make("report.bak", b"another")
    session.send("y")
    status = session.finish()
    with open(tree.path("report.bak"), "rb") as f:
        assert f.read() == b"another"
    assert os.path.exists(tree.path("moved.txt"))
    assert status == 1, session.text()


def test_a_link_swapped_in_between_the_prompt_and_del_is_refused(tree):
    tree.make("report.bak", b"confirmed")
    precious = tree.make("precious.txt", b"keep me")
    session = ConsoleSession([KV_ZAPR, tree.dos + "\\*.BAK"])
    assert session.wait_for(PROMPT), session.text()
    os.remove(tree.path("report.bak"))
    os.symlink(precious, tree.path("report.bak"))
    session.send("y")
    status = session.finish()
    assert os.path.exists(precious)
    with open(precious, "rb") as f:
        assert f.read() == b"keep me"
    assert status == 1, session.text()


def test_the_root_of_the_system_drive_is_not_searched_without_prompts():
    kept = os.path.join(PREFIX, "drive_c", "kv%05d.bak" % (os.getpid() % 100000))
    with open(kept, "wb") as f:
        f.write(b"x")
    try:
        name = os.path.basename(kept).upper()
        status, out, _ = run_to_file([KV_ZAPR, "-P", "C:\\" + name])
        assert os.path.exists(kept)
        assert b"Root of the host not searched without prompts: C:\\" + name.encode() in out
        assert status == 1
    finally:
        os.remove(kept)


def comparable(text):
    """The output with its line ends and elapsed seconds as every run has them."""
    text = text.replace(b"\r\n", b"\n")
    return re.sub(rb"(Elapsed Time +)\d+ Min +\d+ Sec", rb"\1M Min  S Sec", text)


@needs_linux
def test_the_usage_pages_are_the_linux_builds():
    windows = run_to_file([KV_ZAPR])
    linux = run_linux([LINUX_KV_ZAPR], None)
    assert windows[0] == linux[0]
    assert windows[1] == linux[1]


@needs_linux
@pytest.mark.parametrize("options", [["-P"], ["-P", "-T"], ["-Z"]], ids=["P", "P_T", "bad"])
def test_the_report_and_status_are_the_linux_builds(tree, options):
    # Names that are 8.3 already, so both builds see the same DOS names.
    def lay_out():
        for name in ["one.bak", "two.bak", "sub/three.bak", "keep.txt"]:
            if not os.path.exists(tree.path(*name.split("/"))):
                tree.make(name)
    lay_out()
    windows = run_to_file([KV_ZAPR] + options + [tree.dos + "\\*.BAK"])
    lay_out()
    linux = run_linux([LINUX_KV_ZAPR] + options + [tree.dos + "\\*.BAK"], tree.host)
    assert windows[0] == linux[0]
    assert comparable(windows[1]) == comparable(linux[1])
    assert comparable(windows[2]) == comparable(linux[2])


@pytest.mark.parametrize("key", [b"\x1bOQ", b"\x1b[1;5Q", b"\x1bq", b"\x1b[24~"],
                         ids=["F2", "Ctrl_F2", "Alt_Q", "F12"])
def test_a_cursor_or_function_key_is_no_answer_at_a_prompt(tree, key):
    # Wine's console turns the terminal's sequence into the key's event; the key map gives
    # it as 0 and a scan code, which the prompt passes over as the Linux build's does. Each
    # sequence holds a Q: taken as bytes, it would end the run unasked.
    tree.make("ask.bak")
    session = ConsoleSession([KV_ZAPR, tree.dos + "\\*.BAK"], columns=200)
    assert session.wait_for(PROMPT), session.text()
    session.send(key)
    session.pump(1.0)
    assert os.path.exists(tree.path("ask.bak"))
    assert "DELETED" not in session.text()
    session.send("y")
    assert session.finish() == 0
    assert not os.path.exists(tree.path("ask.bak"))


@needs_linux
def test_ctrl_c_at_a_prompt_ends_the_run_as_on_linux(tree):
    # The prompt's read echoes, so Ctrl-C is Ctrl-Break there: wine hands it to the
    # console's control handler, and the run ends with the Linux build's words and status.
    outcomes = []
    for linux_root in [None, os.path.join(PREFIX, "drive_c")]:
        tree.make("ask.bak") if not os.path.exists(tree.path("ask.bak")) else None
        program = KV_ZAPR if linux_root is None else LINUX_KV_ZAPR
        session = ConsoleSession([program, tree.dos + "\\*.BAK"], columns=200,
                                 linux_root=linux_root)
        assert session.wait_for(PROMPT), session.text()
        session.send(b"\x03")
        status = session.finish()
        outcomes.append((status, session.text().split(PROMPT, 1)[1].strip()))
        assert os.path.exists(tree.path("ask.bak"))
    assert "Control-Break pressed" in outcomes[0][1]
    assert outcomes[0] == outcomes[1]


def usage_screens(program, linux_root):
    """Each screen the usage pages show on a terminal, a key pressed at each; the status."""
    session = ConsoleSession([program], linux_root=linux_root)
    screens = []
    for _ in range(8):
        if not session.wait_for("PRESS ANY KEY", 10):
            break
        end = time.monotonic() + 1
        while time.monotonic() < end and session.pump(0.1):
            pass
        screens.append(session.text())
        session.send("x")
        # The next page once the screen is other than this one.
        end = time.monotonic() + 10
        while session.text() == screens[-1] and time.monotonic() < end and session.pump(0.1):
            pass
    status = session.finish()
    screens.append(session.text())
    return status, screens


@needs_linux
def test_the_usage_pages_on_the_console_are_the_linux_builds():
    windows = usage_screens(KV_ZAPR, None)
    linux = usage_screens(LINUX_KV_ZAPR, os.path.join(PREFIX, "drive_c"))
    assert len(windows[1]) > 2
    assert windows == linux


@pytest.mark.parametrize("value,fault", [("kv-command.exe", "not a full path"),
                                         ("C:\\no\\such\\kv-command.exe", "no such program")],
                         ids=["relative", "missing"])
def test_a_bad_interpreter_setting_ends_the_run_before_it_searches(tree, value, fault):
    path = tree.make("x.bak")
    status, out, err = run_to_file([KV_ZAPR, "-P", tree.dos + "\\*.BAK"], DOSCOMSPEC=value)
    assert status == 1
    assert err == b"KV-ZAPR: DOSCOMSPEC: " + fault.encode() + b"\n"
    assert os.path.exists(path)


def test_windows_comspec_is_never_the_interpreter(tree):
    # cmd.exe is what COMSPEC names on Windows; the file goes by kv-command.exe all the same.
    path = tree.make("x.bak")
    status, out, _ = run_to_file([KV_ZAPR, "-P", tree.dos + "\\*.BAK"],
                                 COMSPEC="C:\\no\\such\\cmd.exe")
    assert status == 0, out
    assert not os.path.exists(path)


@pytest.mark.parametrize("argv", [[KV_ZAPR, "--help"], [KV_ZAPR, "--version"],
                                  [KV_COMMAND, "--version"]],
                         ids=["zapr_help", "zapr_version", "command_version"])
def test_output_lost_at_the_very_end_makes_status_1(argv):
    """A short run's output goes out in one block at its exit: when that block cannot be
    written, the run is no success, as on Linux."""
    with open("/dev/full", "wb") as full, tempfile.TemporaryFile() as err:
        status = subprocess.run([WINE] + argv, stdin=subprocess.DEVNULL, stdout=full,
                                stderr=err, env=wine_env(), timeout=30).returncode
        err.seek(0)
        told = err.read()
    assert b"cannot write standard output" in told
    assert status == 1
