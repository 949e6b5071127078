"""Running a program in a pseudo-terminal whose output is kept raw and drawn on a pyte
screen, which answers the program's cursor reports as a real terminal would (or, to play
a terminal that cannot, never answers); answering kv-zapr's prompts as they come."""

import enum
import os
import select
import signal
import termios
import time

import pexpect
import pyte

from .programs import bound, dos_env
from .report import prompts


# What the program writes to ask the terminal where the cursor is. It is written once the
# program has set the terminal's mode, so from then on a key typed is its to read and echo.
CURSOR_REQUEST = b"\x1b[6n"


class Terminal(enum.Enum):
    ANSWERING = 0
    SILENT = 1
    HOLDING = 2  # keeps its answers until the test releases them, as a slow link would


class PtySession:
    """A child in a pseudo-terminal, its output in `raw` and on `screen`."""

    def __init__(self, argv, drives=None, cwd=None, columns=80, lines=25,
                 terminal=Terminal.ANSWERING, **extra_env):
        self.screen = pyte.Screen(columns, lines)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        # The emulated screen answers as an xterm would, whatever terminal runs the tests.
        extra_env.setdefault("TERM", "xterm")
        self.child = pexpect.spawn(
            argv[0], argv[1:], env=dos_env(drives, **extra_env), cwd=cwd,
            dimensions=(lines, columns), echo=False,
        )
        self.held = []
        # The answers go straight to the child: the screen holds no reference back to the
        # session, which is freed as soon as it is dropped rather than by the collector.
        if terminal is Terminal.ANSWERING:
            self.screen.write_process_input = self.child.send
        elif terminal is Terminal.HOLDING:
            self.screen.write_process_input = self.held.append
        else:
            self.screen.write_process_input = lambda data: None

    def pump(self, timeout=0.05):
        """Reads whatever the child has written; False once it has closed its side."""
        try:
            data = self.child.read_nonblocking(65536, timeout=timeout)
        except pexpect.TIMEOUT:
            return True
        except pexpect.EOF:
            self.take_the_rest()
            return False
        self.take(data)
        return True

    def take(self, data):
        self.raw += data
        self.stream.feed(data)

    def take_the_rest(self):
        """pexpect tells the end once its wait has run out and the child is found gone, and
        a child that wrote its last text and ended between the two has left that text
        unread: a run ended 50 ms after a lone Esc, as long as the pump's wait, lost its
        closing notice. What the terminal still holds is read here."""
        fd = self.child.child_fd
        while select.select([fd], [], [], 0)[0]:
            try:
                data = os.read(fd, 65536)
            except OSError:  # EIO: nothing left, and the child's side is closed
                return
            if not data:
                return
            self.take(data)

    def wait_for(self, text, timeout=10):
        """Pumps until the raw output holds text (bytes or str); fails after timeout."""
        want = text.encode() if isinstance(text, str) else text
        deadline = time.monotonic() + bound(timeout)
        while want not in self.raw:
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {want!r}; got {self.raw[-400:]!r}")
            if not self.pump() and want not in self.raw:
                raise AssertionError(f"child ended before {want!r}; got {self.raw[-400:]!r}")
        return self.raw

    def settle(self, quiet=0.3, timeout=10):
        """Pumps until the child has been silent for `quiet` seconds."""
        deadline = time.monotonic() + bound(timeout)
        last = len(self.raw)
        calm_since = time.monotonic()
        while time.monotonic() < deadline:
            if not self.pump():
                return
            if len(self.raw) != last:
                last = len(self.raw)
                calm_since = time.monotonic()
            elif time.monotonic() - calm_since >= quiet:
                return

    def wait_until(self, condition, timeout=10):
        """Pumps until condition() holds or the timeout has passed; condition()'s last value."""
        deadline = time.monotonic() + bound(timeout)
        while not condition() and time.monotonic() < deadline:
            if not self.pump():
                break
        return condition()

    def send(self, data):
        self.child.send(data)

    def release_and_answer(self):
        """A holding terminal sends the answers it kept, late, and answers at once after."""
        self.screen.write_process_input = self.child.send
        while self.held:
            self.child.send(self.held.pop(0))

    def finish(self, timeout=20):
        """Pumps to the child's end; returns its exit status (or -signal)."""
        deadline = time.monotonic() + bound(timeout)
        while self.pump():
            if time.monotonic() > deadline:
                self.child.kill(9)
                raise AssertionError(f"child did not end; got {self.raw[-400:]!r}")
        self.child.close()
        if self.child.exitstatus is not None:
            return self.child.exitstatus
        return -self.child.signalstatus

    def close(self):
        """Ends the child if it still runs and closes its terminal now: left to the garbage
        collector, the closing would sleep inside some later session, whose program then
        waits in vain for its cursor report."""
        if self.child.isalive():
            self.child.kill(9)
            self.child.wait()
        self.child.delayafterclose = 0
        self.child.close(force=True)

    def line(self, row):
        """Row `row` (0-based) of the emulated screen, trailing blanks removed."""
        return self.screen.display[row].rstrip()


# How long the program waits for the rest of a key sequence once its first bytes are read.
SEQUENCE_WAIT = 0.05


def in_run_mode(session):
    """Whether the child's terminal is in the mode a run keeps it in: non-canonical, no echo."""
    return not termios.tcgetattr(session.child.child_fd)[3] & (termios.ICANON | termios.ECHO)


def in_key_read_without_echo(session):
    """Whether the child is in a key read without echo, whose mode takes Ctrl-C as a key."""
    flags = termios.ICANON | termios.ECHO | termios.ISIG
    return not termios.tcgetattr(session.child.child_fd)[3] & flags


def keyboard_of(session):
    """The child's terminal, opened from this side as the child reads it; close it before
    the child's end is awaited, or its end never shows."""
    pid = session.child.pid
    return os.open(os.readlink(f"/proc/{pid}/fd/0"), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)


def unread_input(tty):
    """Whether bytes sent to the child wait in its terminal, not yet read."""
    return bool(select.select([tty], [], [], 0)[0])


def wait_until_read(session):
    """Pumps until the child has read every byte sent to it (its terminal in its key mode)."""
    tty = keyboard_of(session)
    try:
        assert session.wait_until(lambda: not unread_input(tty)), session.raw[-200:]
    finally:
        os.close(tty)


def stop(pid):
    """Stops pid and waits until it has; the time the stop was sent."""
    os.kill(pid, signal.SIGSTOP)
    sent = time.monotonic()
    deadline = sent + bound(10)
    while True:
        with open(f"/proc/{pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] in ("T", "t"):
                return sent
        assert time.monotonic() < deadline, f"{pid} did not stop"
        time.sleep(0.001)


def send_split(session, head, tail):
    """Sends a key sequence as two reads, the tail coming while the child still waits for
    the rest: the child is stopped once it has read the head alone and before its wait can
    have run out, given the tail, and continued (a continued child waits afresh). No pause
    of this side can stretch the gap past the wait. False when the child could not be
    stopped in time; it then goes on with the head alone."""
    pid = session.child.pid
    quick(session)
    tty = keyboard_of(session)
    try:
        start = time.monotonic()  # the child's wait cannot begin before
        session.send(head)
        deadline = start + bound(10)
        while True:
            while unread_input(tty) and time.monotonic() - start < SEQUENCE_WAIT / 2:
                pass
            in_time = stop(pid) - start < SEQUENCE_WAIT
            read = not unread_input(tty)
            if read or not in_time or time.monotonic() > deadline:
                break
            start = time.monotonic()  # the head still unread: let the child go on to it
            os.kill(pid, signal.SIGCONT)
        split = in_time and read
        if split:
            session.send(tail)
        os.kill(pid, signal.SIGCONT)
        return split
    finally:
        os.close(tty)


def split_across_reads(start, head, tail, attempts=5):
    """A session from start() (ready for a key) that was sent head and tail by send_split;
    a session that could not be stopped in time is ended and another started."""
    for _ in range(attempts):
        session = start()
        if send_split(session, head, tail):
            return session
        session.close()
    raise AssertionError(f"the child was never stopped within {SEQUENCE_WAIT} s of a read")


def quick(session):
    """No pause before each key sent: pexpect's default of 50 ms would make every prompt,
    and every cursor report answered, cost that much."""
    session.child.delaybeforesend = None
    return session


def answer_every_prompt(session, key=b"Y", timeout=120):
    """Answers each prompt as it appears, with `key`, or with key(path shown) when it is a
    function; returns the child's exit status."""
    quick(session)
    deadline = time.monotonic() + bound(timeout)
    answered = 0
    while True:
        alive = session.pump(timeout=0.02)
        shown = prompts(session.raw)
        while answered < len(shown):
            session.send(key(shown[answered]) if callable(key) else key)
            answered += 1
        if not alive:
            break
        if time.monotonic() > deadline:
            session.child.kill(9)
            raise AssertionError(f"run did not end; got {session.raw[-400:]!r}")
    return session.finish()


def in_bash_with_stty(argv, marks):
    """A bash line that records the terminal's mode before and after the command and its
    status, so the mode can be compared once the command has ended, however it ended."""
    quoted = " ".join("'" + a.replace("'", "'\\''") + "'" for a in argv)
    return ["/bin/bash", "-c",
            f"stty -g > {marks}/before; {quoted}; echo $? > {marks}/status; "
            f"stty -g > {marks}/after"]


def read_mark(marks, name):
    """What the bash line, or a test interpreter, wrote in the mark file `name`."""
    with open(os.path.join(marks, name)) as f:
        return f.read().strip()


def child_of(pid):
    """The pid of the one child of pid (the program under the bash line), waiting for it
    to appear."""
    deadline = time.monotonic() + bound(10)
    while time.monotonic() < deadline:
        try:
            with open(f"/proc/{pid}/task/{pid}/children") as f:
                kids = f.read().split()
        except FileNotFoundError:
            kids = []
        if kids:
            return int(kids[0])
        time.sleep(0.02)
    raise AssertionError(f"no child of {pid}")
