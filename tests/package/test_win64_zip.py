"""The zip for Windows: both programs, README, LICENSE and SHA256SUMS that holds for them;
the programs hardened as PE allows, carrying their runtimes, and kv-zapr.exe's seal
holding after its strip (run under wine where the Windows tests' prefix is there)."""

import hashlib
import os
import shutil
import subprocess
import tempfile
import zipfile

import pytest

ZIP = os.environ.get("KV_WIN64_ZIP", "")
HERE = os.path.dirname(os.path.abspath(__file__))
PREFIX = os.path.join(HERE, "..", "..", "build", "windows", "wine-prefix")
OBJDUMP = shutil.which("x86_64-w64-mingw32-objdump")
WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
MEMBERS = ["kv-zapr.exe", "kv-command.exe", "README.md", "LICENSE", "SHA256SUMS"]
# What Windows itself has: nothing of the compiler's runtime may be needed beside them.
SYSTEM_DLLS = {"kernel32.dll", "advapi32.dll", "msvcrt.dll", "ntdll.dll", "bcrypt.dll"}

pytestmark = pytest.mark.skipif(not ZIP, reason="no zip for Windows was made (no cross compiler)")


@pytest.fixture(scope="module")
def unpacked():
    where = tempfile.mkdtemp()
    with zipfile.ZipFile(ZIP) as archive:
        assert sorted(archive.namelist()) == sorted(MEMBERS)
        archive.extractall(where)
    yield where
    shutil.rmtree(where)


def test_the_sums_hold_for_every_other_member(unpacked):
    with open(os.path.join(unpacked, "SHA256SUMS")) as f:
        lines = [line.split() for line in f.read().splitlines()]
    assert sorted(name for _, name in lines) == sorted(MEMBERS[:-1])
    for digest, name in lines:
        with open(os.path.join(unpacked, name), "rb") as f:
            assert hashlib.sha256(f.read()).hexdigest() == digest, name


@pytest.mark.skipif(OBJDUMP is None, reason="no mingw-w64 objdump to read the PE headers")
@pytest.mark.parametrize("program", ["kv-zapr.exe", "kv-command.exe"])
def test_the_programs_are_hardened_and_stand_alone(unpacked, program):
    headers = subprocess.run([OBJDUMP, "-p", os.path.join(unpacked, program)],
                             capture_output=True, text=True, check=True).stdout
    for flag in ["HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT"]:
        assert flag in headers, flag
    dlls = {line.split(":", 1)[1].strip().lower()
            for line in headers.splitlines() if "DLL Name:" in line}
    assert dlls and dlls <= SYSTEM_DLLS, dlls
    # Stripped: the symbol table holds nothing.
    symbols = subprocess.run([OBJDUMP, "-t", os.path.join(unpacked, program)],
                             capture_output=True, text=True, check=True).stdout
    assert "[  0]" not in symbols


@pytest.mark.skipif(not os.path.isdir(PREFIX), reason="the Windows tests' wine prefix is not there")
def test_the_seal_holds_after_the_strip(unpacked):
    env = dict(os.environ, WINEPREFIX=os.path.abspath(PREFIX), WINEDEBUG="-all")
    with tempfile.TemporaryFile() as out:
        status = subprocess.run([WINE, os.path.join(unpacked, "kv-zapr.exe")],
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                                env=env, timeout=60).returncode
        out.seek(0)
        text = out.read()
    assert status == 0, text
    assert b"KV-ZAPR(Purgomat) 5.0" in text and b"altered" not in text
