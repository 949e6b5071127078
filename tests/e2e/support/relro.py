"""The pages a running program's loader was to make read-only after relocating it
(PT_GNU_RELRO), and how they are mapped while the program waits at DIR's pause."""

import os
import struct

from .pty_session import PtySession

PAGE = os.sysconf("SC_PAGE_SIZE")
PT_LOAD = 1
PT_GNU_RELRO = 0x6474E552
PAUSE = "Press any key to continue . . ."


def segments(exe):
    """(type, offset, vaddr, memsz) of each program header of a 64-bit little-endian ELF."""
    with open(exe, "rb") as f:
        data = f.read(65536)
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    found = []
    for index in range(phnum):
        kind, _flags, offset, vaddr, _paddr, _filesz, memsz = struct.unpack_from(
            "<IIQQQQQ", data, phoff + phentsize * index)
        found.append((kind, offset, vaddr, memsz))
    return found


def relro_pages(exe):
    """The link-time page range [start, end) that RELRO covers: whole pages only, as a
    loader protects them, since the rest of its last page is writable data."""
    heads = segments(exe)
    relro = [(vaddr, memsz) for kind, _, vaddr, memsz in heads if kind == PT_GNU_RELRO]
    assert len(relro) == 1, heads
    vaddr, memsz = relro[0]
    start, end = vaddr // PAGE * PAGE, (vaddr + memsz) // PAGE * PAGE
    assert start < end, (hex(vaddr), memsz)
    return start, end


def mappings(pid):
    """(start, end, perms, file offset, path) of each mapping of process pid."""
    found = []
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            fields = line.split(maxsplit=5)
            start, end = (int(x, 16) for x in fields[0].split("-"))
            path = fields[5].strip() if len(fields) > 5 else ""
            found.append((start, end, fields[1], int(fields[2], 16), path))
    return found


def load_base(exe, maps):
    """Where the kernel put the executable: its mapping of file offset 0 less the
    link-time address of the first loaded segment (0 for a fixed-address program)."""
    first = min(vaddr for kind, _, vaddr, _ in segments(exe) if kind == PT_LOAD)
    path = os.path.realpath(exe)
    starts = [start for start, _, _, offset, name in maps if name == path and offset == 0]
    assert starts, maps
    return min(starts) - first // PAGE * PAGE


def relro_mapping_at_pause(exe, tmp_path):
    """The mappings over exe's RELRO pages, as (start, end, perms), while `exe /C DIR /P`
    waits at its first pause over a drive of more than a screenful of files laid in
    tmp_path; the listing is then broken off with Ctrl-C."""
    root = tmp_path / "A"
    root.mkdir()
    for i in range(60):
        (root / f"f{i:02d}.txt").write_bytes(b"")
    session = PtySession([exe, "/C", "DIR A:\\ /P"], drives={"A": str(root)})
    try:
        session.wait_for(PAUSE)
        maps = mappings(session.child.pid)
        base = load_base(exe, maps)
        start, end = (base + at for at in relro_pages(exe))
        over = [(s, e, perms) for s, e, perms, _, _ in maps if s < end and e > start]
        covered = sum(min(e, end) - max(s, start) for s, e, _ in over)
        assert covered == end - start, (hex(start), hex(end), maps)
        session.send(b"\x03")
        assert session.finish() == 1
        return over
    finally:
        if session.child.isalive():
            session.child.kill(9)
