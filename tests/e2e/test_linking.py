"""What kv-zapr loads at its start: the C library alone. A C++ runtime pulled in by one
construct (a function's static with a dynamic initialiser asks for __cxa_guard_acquire)
loads libstdc++, libm and libgcc_s at every start, which doubles it."""

import subprocess

import pytest

from support.programs import KV_ZAPR, SANITIZED

pytestmark = pytest.mark.skipif(SANITIZED, reason="the sanitizers' runtimes are loaded besides")


def test_kv_zapr_needs_the_c_library_alone():
    dynamic = subprocess.run(["readelf", "-d", KV_ZAPR], capture_output=True, text=True,
                             check=True).stdout
    needed = [line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines()
              if "(NEEDED)" in line]
    assert needed == ["libc.so.6"]
