"""What a real terminal sends at a prompt besides keys (mouse, focus and paste reports,
replies and strings, Alt with a key), and what happens to the terminal when the run is
stopped, continued or ended by a signal: only a key answers, and the terminal is given back
every time."""

import os
import re
import signal
import time

import pytest

from support.interpreters import script
from support.programs import CONSOLE_PROBE, KV_COMMAND, KV_ZAPR, bound, zapr
from support.pty_session import (CURSOR_REQUEST, Terminal, child_of, in_bash_with_stty,
                                 in_key_read_without_echo, in_run_mode, quick, read_mark,
                                 split_across_reads, wait_until_read)
from support.report import prompts, shows_only_printable, totals
from support.texts import ASK, FULL_PATH, NAME_TOO_LONG
from support.trees import make_canary, manifest, manifest_changes, put_file


MASK = "A:\\*.BAK"
CURSOR_PLACED = re.compile(rb"\x1b\[\d+;\d+H")


def make_tree(base):
    base = os.fsencode(base)
    drive = os.path.join(base, b"drive")
    os.makedirs(drive)
    for name in (b"F00.BAK", b"F01.BAK"):
        put_file(drive, name)
    canary = make_canary(base)
    return {"drive": drive, "canary": canary, "drives": {"A": os.fsdecode(drive)}}


@pytest.fixture
def tree(tmp_path):
    return make_tree(tmp_path)


def wait_for_key_read(s):
    """Waits for the prompt and its cursor request (the run has set the terminal's mode),
    then for the cursor to be placed, which follows the report: the run reads its key. A
    report come too late places nothing, and the run reads its key all the same."""
    s.wait_for(ASK + CURSOR_REQUEST)
    s.wait_until(lambda: CURSOR_PLACED.search(s.raw, s.raw.rindex(CURSOR_REQUEST)), timeout=1)


def prompt_row(s, nth=0):
    """The screen line that holds the nth prompt shown."""
    path = prompts(s.raw)[nth].decode("latin-1")
    rows = [s.line(r) for r in range(s.screen.lines) if path + " (Y/N/Q)?" in s.line(r)]
    assert rows, s.screen.display
    return rows[-1]


# Bytes a terminal sends on its own or for a key the prompt must not take as an answer.
# Mouse coordinates and string bodies are chosen to hold Y, y, N, n, Q and q.
NOT_ANSWERS = {
    "x10_mouse": [b"\x1b[M Yy", b"\x1b[M#Nn", b"\x1b[MQqY"],
    "x10_mouse_utf8": [b"\x1b[M \xc2\x80y", b"\x1b[M#\xc3\xbfN", b"\x1b[MQ\xc2\xa0q"],
    "sgr_mouse": [b"\x1b[<0;89;121M", b"\x1b[<0;78;110m", b"\x1b[<64;81;113M"],
    "urxvt_mouse": [b"\x1b[32;89;121M", b"\x1b[35;78;110M"],
    "alt_keys": [b"\x1by", b"\x1bY", b"\x1bn", b"\x1bN", b"\x1bq", b"\x1bQ"],
    # PC keys whose scan codes are letters' codes: Shift+F6 'Y', Alt+2 'y', Alt+F7 'n',
    # PgDn 'Q', Alt+F10 'q'.
    "letter_scan_codes": [b"\x1b[17;2~", b"\x1b2", b"\x1b[18;3~", b"\x1b[6~", b"\x1b[21;3~"],
    "mode_report": [b"\x1b[?2004;2$y", b"\x1b[4;1$y"],
    "csi_final_y": [b"\x1b[Y", b"\x1b[2Y", b"\x1b[1;5y", b"\x1b[N", b"\x1b[q"],
    "ss3_letters": [b"\x1bOy", b"\x1bOn", b"\x1bOq"],
    "osc_bel": [b"\x1b]11;rgb:yyyy/nnnn/qqqq\x07"],
    "osc_st": [b"\x1b]11;rgb:yyyy/nnnn/qqqq\x1b\\"],
    "osc_8bit_st": [b"\x1b]2;yes no quit\x9c"],
    "osc_8bit": [b"\x9d2;yes no quit\x9c"],
    "osc_long": [b"\x1b]52;c;" + b"eXl5bnE=" * 150 + b"\x07"],
    "dcs_st": [b"\x1bP1$r0;1;yNq\x1b\\", b"\x1bP>|XTerm(yes)\x1b\\"],
    "dcs_bel": [b"\x1bP1+r6b;yyq\x07"],
    "apc_pm_sos": [b"\x1b_Gi=1;OK y\x1b\\", b"\x1b^yes\x1b\\", b"\x1bXno\x1b\\"],
    "csi_8bit": [b"\x9b<0;89;121M", b"\x9bM Yy"],
    "csi_long": [b"\x1b[" + b"1;" * 60 + b"y"],
    "focus": [b"\x1b[I", b"\x1b[O"],
    "paste_markers": [b"\x1b[200~", b"\x1b[201~"],
}


@pytest.mark.parametrize("writes", NOT_ANSWERS.values(), ids=NOT_ANSWERS.keys())
def test_terminal_sequences_do_not_answer_a_prompt(tree, pty_session, writes):
    before = manifest(tree["drive"], tree["canary"])
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"]))
    s.wait_for(ASK)
    for data in writes:
        s.send(data)
        s.settle(0.2)
    assert s.child.isalive()
    assert s.raw.count(ASK) == 1, s.raw[-200:]  # the same question is open
    assert prompt_row(s).endswith("(Y/N/Q)?")  # and nothing was echoed behind it
    s.send(b"n")
    while s.raw.count(ASK) < 2:
        assert s.pump(0.05), s.raw[-200:]
    s.send(b"q")
    assert s.finish() == 0
    assert manifest_changes(before, manifest(tree["drive"], tree["canary"])) == []
    assert totals(s.raw) == (0, 1, 0)


# Sequences whose bodies hold y, sent in two reads: the second comes within the wait for it.
SPLITS = {
    "x10_mouse": (b"\x1b[M", b" yy"),
    "osc": (b"\x1b", b"]2;yes\x07"),
    "sgr_mouse": (b"\x1b[<0;8", b"9;121M"),
}


@pytest.mark.parametrize("head,tail", SPLITS.values(), ids=SPLITS.keys())
def test_sequence_split_across_writes_does_not_answer(tmp_path, pty_session, head, tail):
    trees = []

    def ready():
        trees.append(make_tree(tmp_path / str(len(trees))))
        s = quick(pty_session([KV_ZAPR, MASK], drives=trees[-1]["drives"]))
        wait_for_key_read(s)
        return s

    s = split_across_reads(ready, head, tail)
    s.settle(0.2)
    assert s.raw.count(ASK) == 1
    assert prompt_row(s).endswith("(Y/N/Q)?")
    s.send(b"q")
    assert s.finish() == 0
    assert os.path.exists(os.path.join(trees[-1]["drive"], b"F00.BAK"))


# Reports a slow link delivers in pieces, each piece long after the last (as ssh over a
# loaded line does, 60 to 200 ms apart), the bodies holding y, n and q.
SLOW_PIECES = {
    "esc_then_x10_mouse": [b"\x1b", b"[M", b" yy"],
    "x10_mouse_payload": [b"\x1b[M", b" y", b"y"],
    "osc_body": [b"\x1b]11;rgb:", b"yyyy/nnnn/", b"qqqq\x07"],
    "dcs_body": [b"\x1bP1$r0;1;", b"yNq\x1b\\"],
    "csi_8bit": [b"\x9b", b"M y", b"y"],
    "sgr_mouse": [b"\x1b[<0;", b"89;121", b"M"],
    "ss3": [b"\x1bO", b"y"],
}


@pytest.mark.parametrize("pause", [0.06, 0.2], ids=["60ms", "200ms"])
@pytest.mark.parametrize("pieces", SLOW_PIECES.values(), ids=SLOW_PIECES.keys())
def test_report_split_in_time_does_not_answer(tree, pty_session, pieces, pause):
    before = manifest(tree["drive"], tree["canary"])
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"]))
    wait_for_key_read(s)
    for piece in pieces:
        s.send(piece)
        time.sleep(pause)
    s.settle(0.3)
    assert s.child.isalive(), s.raw[-200:]
    assert s.raw.count(ASK) == 1, s.raw[-200:]
    assert prompt_row(s).endswith("(Y/N/Q)?")
    s.send(b"n")  # the key after the report answers
    while s.raw.count(ASK) < 2:
        assert s.pump(0.05), s.raw[-200:]
    s.send(b"q")
    assert s.finish() == 0
    assert manifest_changes(before, manifest(tree["drive"], tree["canary"])) == []


PASTE_ON = b"\x1b[?2004h"
PASTE_OFF = b"\x1b[?2004l"


def test_pasted_text_answers_nothing_and_keys_typed_before_it_do(tree, pty_session):
    """Bracketed paste is on from the first key read: three pasted y's delete nothing, and
    the n typed ahead of the paste answers the first prompt."""
    before = manifest(tree["drive"], tree["canary"])
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"]))
    wait_for_key_read(s)
    s.wait_for(PASTE_ON)
    s.send(b"n\x1b[200~yyy\x1b[201~")
    s.wait_for(b"F01.BAK" + ASK)
    s.settle(0.3)
    assert s.raw.count(ASK) == 2, s.raw[-200:]
    s.send(b"\x1b[200~y")
    time.sleep(0.1)
    s.send(b"yy\x1b[201~q")
    assert s.finish() == 0
    assert manifest_changes(before, manifest(tree["drive"], tree["canary"])) == []
    assert totals(s.raw) == (0, 1, 0)
    # Off at the end, after the last time it was turned on.
    assert s.raw.rindex(PASTE_OFF) > s.raw.rindex(PASTE_ON)


def test_bracketed_paste_is_off_while_stopped_and_on_again_after(tree, pty_session):
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"]))
    wait_for_key_read(s)
    s.wait_for(PASTE_ON)
    ons = s.raw.count(PASTE_ON)
    # No shell holds the job, so the stop passes at once: given back, then taken again.
    os.kill(s.child.pid, signal.SIGTSTP)
    assert s.wait_until(lambda: s.raw.count(PASTE_ON) > ons), s.raw[-200:]
    assert PASTE_OFF in s.raw[s.raw.rindex(ASK):]
    s.send(b"q")
    assert s.finish() == 0
    assert s.raw.rindex(PASTE_OFF) > s.raw.rindex(PASTE_ON)


def test_a_dumb_terminal_is_sent_no_paste_mode(tree, pty_session):
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"], TERM="dumb"))
    s.wait_for(ASK)
    s.send(b"q")
    assert s.finish() == 0
    assert PASTE_ON not in s.raw and PASTE_OFF not in s.raw


def test_string_a_terminal_never_ends_gives_the_keys_back(tree, pty_session):
    """A string cut off for good ends after 2 s with no byte: the key typed then answers."""
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"]))
    wait_for_key_read(s)
    s.send(b"\x1b]2;no end")
    time.sleep(2.3)
    s.send(b"y")
    s.wait_for(b"F01.BAK" + ASK)
    s.send(b"q")
    assert s.finish() == 0
    assert not os.path.exists(os.path.join(tree["drive"], b"F00.BAK"))


def test_key_after_a_lone_escape_answers(tree, pty_session):
    """Esc with nothing after it at once is the Esc key; the y pressed after it is a y."""
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"]))
    wait_for_key_read(s)
    s.send(b"\x1b")
    wait_until_read(s)  # the y comes in a read of its own, as a key pressed after
    s.send(b"y")
    s.wait_for(b"F01.BAK" + ASK)
    s.send(b"q")
    assert s.finish() == 0
    assert not os.path.exists(os.path.join(tree["drive"], b"F00.BAK"))


@pytest.mark.parametrize("sig", [signal.SIGUSR1, signal.SIGALRM, signal.SIGRTMAX],
                         ids=["sigusr1", "sigalrm", "sigrtmax"])
def test_ending_signal_at_a_prompt_gives_the_terminal_back(tree, tmp_path, pty_session, sig):
    marks = str(tmp_path)
    before = manifest(tree["drive"], tree["canary"])
    s = pty_session(in_bash_with_stty([KV_ZAPR, MASK], marks), drives=tree["drives"])
    wait_for_key_read(s)
    os.kill(child_of(s.child.pid), sig)
    assert s.finish() == 0
    assert read_mark(marks, "status") == str(128 + sig)
    assert read_mark(marks, "before") == read_mark(marks, "after")
    assert manifest_changes(before, manifest(tree["drive"], tree["canary"])) == []


def many_files(root):
    for i in range(60):
        put_file(root, b"F%02d.TXT" % i)
    return root


# Key reads while SIGINT keeps its default disposition (no handler of the program's):
# a SIGINT sent from outside then ends the program as DOS's Ctrl-C does, status 1, and
# the terminal's mode must be given back first.
DEFAULT_INTERRUPT_READS = {
    "console_probe_key": (lambda tree: [CONSOLE_PROBE, "key", "say", "done"], b"\x1b[6n"),
    "dir_pause": (lambda tree: [KV_COMMAND, "/C", "DIR /P A:\\"],
                  b"Press any key to continue . . ."),
}


@pytest.mark.parametrize("argv, shown", DEFAULT_INTERRUPT_READS.values(),
                         ids=DEFAULT_INTERRUPT_READS.keys())
def test_sigint_by_default_during_a_key_read_gives_the_terminal_back(tree, tmp_path,
                                                                     pty_session, argv, shown):
    many_files(tree["drive"])
    marks = str(tmp_path)
    s = pty_session(in_bash_with_stty(argv(tree), marks), drives=tree["drives"])
    if shown != b"\x1b[6n":
        s.wait_for(shown)
    assert s.wait_until(lambda: in_key_read_without_echo(s)), s.raw[-200:]
    os.kill(child_of(s.child.pid), signal.SIGINT)
    assert s.finish() == 0
    assert read_mark(marks, "status") == "1"
    assert read_mark(marks, "before") == read_mark(marks, "after")


def shell_session(pty_session, shell, tree):
    argv = {"dash": ["/bin/dash", "-i"], "bash": ["/bin/bash", "--norc", "--noprofile", "-i"]}
    s = quick(pty_session(argv[shell], drives=tree["drives"], PS1="sh> ", ENV="/dev/null"))
    s.wait_for("sh> ")
    return s


def run_line(s, line, end=b"\r"):
    """Types a line at the shell and waits for the shell's next prompt."""
    seen = s.raw.count(b"sh> ")
    s.send(line.encode() + end)
    deadline = time.monotonic() + bound(20)
    while s.raw.count(b"sh> ") <= seen:
        assert time.monotonic() < deadline and s.pump(0.05), s.raw[-300:]


@pytest.mark.parametrize("shell", ["dash", "bash"])
def test_ctrl_z_gives_the_terminal_back_and_fg_takes_it_again(tree, tmp_path, pty_session,
                                                              shell):
    marks = str(tmp_path)
    s = shell_session(pty_session, shell, tree)
    run_line(s, f"stty -g > {marks}/before")
    s.send(f"{KV_ZAPR} '{MASK}'\r".encode())
    wait_for_key_read(s)
    seen = s.raw.count(b"sh> ")
    s.send(b"\x1a")
    while s.raw.count(b"sh> ") <= seen:
        assert s.pump(0.05), s.raw[-300:]
    run_line(s, f"stty -g > {marks}/stopped")
    assert read_mark(marks, "stopped") == read_mark(marks, "before")
    named = s.raw.count(KV_ZAPR.encode())
    s.send(b"fg\r")
    # The shell names the job it continues, its own mode given back; the run then takes
    # the terminal again.
    assert s.wait_until(lambda: s.raw.count(KV_ZAPR.encode()) > named), s.raw[-300:]
    assert s.wait_until(lambda: in_run_mode(s)), s.raw[-300:]
    s.send(b"y")  # one key, no Enter
    s.wait_for(b"F01.BAK" + ASK)
    assert not os.path.exists(os.path.join(tree["drive"], b"F00.BAK"))
    run_line(s, "q", end=b"")  # the answer, then the shell's prompt once the run has ended
    run_line(s, f"stty -g > {marks}/after")
    assert read_mark(marks, "after") == read_mark(marks, "before")
    s.send(b"exit\r")
    s.finish()


def test_run_in_the_background_without_the_keyboard_is_not_stopped(tree, tmp_path,
                                                                    pty_session):
    """Answers from a file and output to one: the run needs no key of the terminal, and a
    job in its background is not stopped for a cursor position of no use to it."""
    marks = str(tmp_path)
    with open(os.path.join(marks, "answers"), "wb") as f:
        f.write(b"yn")
    s = shell_session(pty_session, "bash", tree)
    run_line(s, f"{KV_ZAPR} '{MASK}' < {marks}/answers > {marks}/out & wait $!; "
                f"echo $? > {marks}/status")
    assert read_mark(marks, "status") == "0"
    with open(os.path.join(marks, "out"), "rb") as f:
        assert totals(f.read()) == (1, 1, 0)
    assert not os.path.exists(os.path.join(tree["drive"], b"F00.BAK"))
    assert os.path.exists(os.path.join(tree["drive"], b"F01.BAK"))
    s.send(b"exit\r")
    s.finish()


# The number of ppoll(2), in which a key read waits, as /proc/PID/syscall names it.
PPOLL = {"x86_64": "271", "aarch64": "73"}.get(os.uname().machine)


def taken_and_waiting_for_a_key(pid, sig):
    """Whether sig, sent to pid, has been taken from its pending signals and pid waits for a
    key again: the signal's handler has run to its end."""
    with open(f"/proc/{pid}/status") as f:
        pending = [int(line.split()[1], 16) for line in f
                   if line.startswith(("SigPnd:", "ShdPnd:"))]
    with open(f"/proc/{pid}/syscall") as f:
        call = f.read().split()[0]
    return not any(p >> (sig - 1) & 1 for p in pending) and call == PPOLL


@pytest.mark.skipif(PPOLL is None, reason="ppoll's number is not known for this machine")
def test_stop_that_stops_nothing_leaves_the_run_its_terminal(tree, pty_session):
    """Run straight in a terminal (as by xterm -e, tmux or ssh -t), the run has no shell to
    stop it for, and the system drops a stop: the run goes on at its prompt, and one key
    must still answer it."""
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"]))
    wait_for_key_read(s)
    pid = s.child.pid
    os.kill(pid, signal.SIGTSTP)
    assert s.wait_until(lambda: taken_and_waiting_for_a_key(pid, signal.SIGTSTP))
    assert in_run_mode(s)
    s.send(b"y")
    s.wait_for(b"F01.BAK" + ASK)
    s.send(b"q")
    assert s.finish() == 0
    assert not os.path.exists(os.path.join(tree["drive"], b"F00.BAK"))


def slow_interpreter(marks):
    """A COMSPEC that marks that a deletion has begun and holds it until the test makes the
    mark "go"."""
    return script(marks, "slow", f'touch {marks}/running\n'
                  f'while [ ! -e {marks}/go ]; do sleep 0.02; done\n'
                  f'exec {KV_COMMAND} "$@"')


def wait_for_mark(s, marks, name):
    assert s.wait_until(lambda: os.path.exists(os.path.join(marks, name))), s.raw[-200:]


def test_key_typed_during_a_deletion_is_shown_only_when_read(tree, tmp_path, pty_session):
    marks = str(tmp_path)
    # The terminal echoes as a user's does, until the run sets its mode.
    s = quick(pty_session(["/bin/sh", "-c", 'stty echo; exec "$0" "$@"', KV_ZAPR, MASK],
                          drives=tree["drives"], COMSPEC=slow_interpreter(marks)))
    s.wait_for(ASK + CURSOR_REQUEST)  # the mode is set: from now on only the run echoes
    s.send(b"y")
    wait_for_mark(s, marks, "running")
    s.send(b"x")
    s.settle(0.3)
    assert prompt_row(s, 0).endswith("(Y/N/Q)? y")  # the x is not shown yet
    open(os.path.join(marks, "go"), "w").close()
    s.wait_for(b"F01.BAK" + ASK)
    # read, and so shown, at this prompt
    assert s.wait_until(lambda: prompt_row(s, 1).endswith("(Y/N/Q)? x")), s.screen.display
    s.send(b"n")
    assert s.finish() == 0
    assert not os.path.exists(os.path.join(tree["drive"], b"F00.BAK"))
    assert os.path.exists(os.path.join(tree["drive"], b"F01.BAK"))


def test_late_cursor_report_is_not_taken_for_the_next_prompts(tree, tmp_path, pty_session):
    """A terminal that answers after the run has given up on its report (a slow link): the
    report, come during the deletion, must not put the next answer's echo on this line."""
    marks = str(tmp_path)
    s = quick(pty_session([KV_ZAPR, MASK], drives=tree["drives"],
                          COMSPEC=slow_interpreter(marks), terminal=Terminal.HOLDING))
    s.wait_for(ASK + CURSOR_REQUEST)
    s.send(b"y")  # taken once the run has given up on the report
    wait_for_mark(s, marks, "running")
    s.release_and_answer()
    open(os.path.join(marks, "go"), "w").close()
    s.wait_for(b"F01.BAK" + ASK + CURSOR_REQUEST)
    s.send(b"n")
    assert s.finish() == 0
    assert prompt_row(s, 0).endswith("(Y/N/Q)? y")
    assert prompt_row(s, 1).endswith("(Y/N/Q)? n")
    assert not os.path.exists(os.path.join(tree["drive"], b"F00.BAK"))
    assert os.path.exists(os.path.join(tree["drive"], b"F01.BAK"))


# A mask's directory part is shown in every prompt, even one that names no directory when
# ".." cancels it; a word from the shell's expansion of a host name can hold anything.
ENQ = b"\x05"
HOSTILE_PART = "\x05\x1b]2;yes\x07\x1b[c"


def test_control_bytes_of_a_mask_do_not_make_the_terminal_answer(tree, pty_session):
    """PuTTY answers ENQ with "PuTTY", whose Y would answer the prompt that holds the ENQ."""
    before = manifest(tree["drive"], tree["canary"])
    s = quick(pty_session([KV_ZAPR, f"A:\\{HOSTILE_PART}\\..\\*.BAK"], drives=tree["drives"]))
    wait_for_key_read(s)
    s.send(b"PuTTY" * s.raw.count(ENQ))
    s.settle(0.2)
    assert s.raw.count(ASK) == 1, s.raw[-200:]
    assert [p for p in prompts(s.raw) if not shows_only_printable(p)] == []
    s.send(b"q")
    assert s.finish() == 0
    assert manifest_changes(before, manifest(tree["drive"], tree["canary"])) == []


# Masks whose text a message repeats, the message's lead, and the mask as it is shown: each
# byte a terminal could act on, or that is no character shown as itself, as a '?'.
MESSAGES_WITH_MASKS = {
    "name_too_long": (f"A:\\{HOSTILE_PART}.BAK", NAME_TOO_LONG, b"A:\\??]2;yes??[c.BAK"),
    "no_full_path": (f"Q:\\{HOSTILE_PART}.BAK", FULL_PATH, b"Q:\\??]2;yes??[c.BAK"),
    "utf8": ("A:\\\u00c4rger\u009b[c\u202e.BAK", NAME_TOO_LONG,
             "A:\\\u00c4rger??[c???.BAK".encode()),
}


@pytest.mark.parametrize("mask,lead,shown", MESSAGES_WITH_MASKS.values(),
                         ids=MESSAGES_WITH_MASKS.keys())
def test_control_bytes_of_a_mask_are_not_written_out(tree, mask, lead, shown):
    result = zapr(mask, drives=tree["drives"])
    assert result.returncode == 1, result.stderr
    assert lead + shown in result.stdout
    assert [line for line in result.stdout.split(b"\n") if not shows_only_printable(line)] == []
