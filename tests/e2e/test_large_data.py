"""Where the zero-filled variables of kv-zapr and kv-command lie: the big buffers in the
large-data section after all the small ones (platform/large_data.h), so the small ones
that every run writes share a page or two, and the drives' loaded flag in the data page.
A new buffer of a page or more among the small variables fails here."""

import subprocess

import pytest

from support.programs import KV_COMMAND, KV_ZAPR, SANITIZED

PAGE = 4096

pytestmark = pytest.mark.skipif(
    SANITIZED, reason="the sanitizers lay out the globals of an instrumented build themselves")


def sections(exe):
    """{name: (index, address, size)} from readelf -SW."""
    found = {}
    for line in subprocess.run(["readelf", "-SW", exe], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        if not line.lstrip().startswith("["):
            continue
        index, rest = line.split("]", 1)
        fields = rest.split()
        if len(fields) >= 5 and fields[0].startswith("."):
            found[fields[0]] = (int(index.strip(" [")), int(fields[2], 16), int(fields[4], 16))
    return found


def objects(exe):
    """(name, section index, size) of every data object in the symbol table."""
    out = []
    for line in subprocess.run(["readelf", "-sW", exe], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        fields = line.split()
        if len(fields) == 8 and fields[3] == "OBJECT" and fields[6].isdigit():
            size = int(fields[2], 16) if fields[2].startswith("0x") else int(fields[2])
            out.append((fields[7], int(fields[6]), size))
    return out


@pytest.mark.parametrize("exe", [KV_ZAPR, KV_COMMAND], ids=["kv-zapr", "kv-command"])
def test_big_buffers_lie_after_the_small_variables(exe):
    found = sections(exe)
    bss, lbss = found[".bss"], found[".lbss"]
    assert lbss[1] >= bss[1] + bss[2], "the large-data section follows the small variables"
    big_in_bss = [(name, size) for name, index, size in objects(exe)
                  if index == bss[0] and size >= PAGE]
    assert big_in_bss == []
    in_lbss = [name for name, index, size in objects(exe) if index == lbss[0]]
    assert any("kept_host" in name for name in in_lbss), in_lbss


@pytest.mark.parametrize("exe", [KV_ZAPR, KV_COMMAND], ids=["kv-zapr", "kv-command"])
def test_the_drives_loaded_flag_lies_in_the_data_page(exe):
    data = sections(exe)[".data"]
    flags = [index for name, index, _ in objects(exe) if name == "_ZN12_GLOBAL__N_16loadedE"]
    assert flags == [data[0]]
