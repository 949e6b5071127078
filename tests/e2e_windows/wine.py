"""The Windows programs under wine: trees on the prefix's C: drive, runs with their output
through a file (the bytes as written) or in a pseudo-terminal (the console as drawn), and
the Linux build's interpreter for the same tree where it is built."""

import os
import shutil
import subprocess
import tempfile
import time

import pexpect
import pyte

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = os.path.abspath(os.environ.get(
    "KV_WINDOWS_BIN_DIR", os.path.join(HERE, "..", "..", "build", "windows", "bin")))
LINUX_BIN_DIR = os.path.abspath(os.environ.get(
    "KV_BIN_DIR", os.path.join(HERE, "..", "..", "build", "debug", "bin")))
PREFIX = os.environ.get("WINEPREFIX", os.path.join(BIN_DIR, "..", "wine-prefix"))
WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
KV_COMMAND = os.path.join(BIN_DIR, "kv-command.exe")
LINUX_KV_COMMAND = os.path.join(LINUX_BIN_DIR, "kv-command")


def wine_env(**extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("DOS", "KV_"))}
    env.update(WINEPREFIX=PREFIX, WINEDEBUG="-all", LC_ALL="C.UTF-8")
    env.update(extra)
    return env


class Tree:
    """A fresh directory on the prefix's C: drive, by its host path and its DOS path."""

    def __init__(self):
        base = os.path.join(PREFIX, "drive_c", "kvtests")
        os.makedirs(base, exist_ok=True)
        self.host = tempfile.mkdtemp(prefix="T", dir=base)
        self.name = os.path.basename(self.host)
        # A name mkdtemp makes is 8.3 only by chance: one of our own that is.
        plain = "T%07X" % (abs(hash(self.host)) % 0x10000000)
        os.rename(self.host, os.path.join(base, plain))
        self.host = os.path.join(base, plain)
        self.dos = "C:\\KVTESTS\\" + plain

    def path(self, *parts):
        return os.path.join(self.host, *parts)

    def make(self, relative, content=b"x"):
        path = self.path(*relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def remove(self):
        for root, dirs, _ in os.walk(self.host):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        subprocess.run(["chmod", "-R", "u+w", self.host], check=False)
        shutil.rmtree(self.host, ignore_errors=True)


def run_to_file(argv, timeout=30, **env):
    """Runs a Windows program with its output through files; (status, stdout, stderr)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run([WINE] + argv, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                env=wine_env(**env), timeout=timeout).returncode
        out.seek(0)
        err.seek(0)
        return status, out.read(), err.read()


def run_linux(argv, drive_root, timeout=30):
    """The Linux build's program on the same tree, its C: mapped onto the prefix's C:."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("DOS", "KV_"))}
    env["DOSDRIVES"] = "C=" + os.path.join(PREFIX, "drive_c")
    result = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, env=env,
                            timeout=timeout)
    return result.returncode, result.stdout, result.stderr


class ConsoleSession:
    """A Windows program in a pseudo-terminal: wine's console drawn on a pyte screen,
    which answers what a terminal is asked. With linux_root, the Linux build's program
    instead, its C: mapped onto that tree, for the same run to be held against."""

    def __init__(self, argv, columns=80, lines=25, linux_root=None, **env):
        self.screen = pyte.Screen(columns, lines)
        self.stream = pyte.ByteStream(self.screen)
        if linux_root is None:
            program, words, environment = WINE, argv, wine_env(TERM="xterm", **env)
        else:
            environment = {k: v for k, v in os.environ.items() if not k.startswith(("DOS", "KV_"))}
            environment.update(TERM="xterm", DOSDRIVES="C=" + linux_root, **env)
            program, words = argv[0], argv[1:]
        self.child = pexpect.spawn(program, words, env=environment,
                                   dimensions=(lines, columns), echo=False)
        self.screen.write_process_input = self.child.send
        self.raw = b""

    def pump(self, timeout=0.05):
        try:
            data = self.child.read_nonblocking(65536, timeout=timeout)
        except pexpect.TIMEOUT:
            return True
        except pexpect.EOF:
            return False
        self.raw += data
        self.stream.feed(data)
        return True

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display).rstrip("\n")

    def wait_for(self, text, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if text in self.text():
                return True
            if not self.pump(0.1):
                return text in self.text()
        return False

    def send(self, data):
        self.child.send(data)

    def finish(self, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end and self.pump(0.1):
            pass
        self.child.close()
        return self.child.exitstatus
