"""The sections of a 64-bit little-endian ELF file, read from its section headers."""

import struct


def elf_sections(data):
    """{name: (file offset, size)} of every section of the ELF image `data` (bytes)."""
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)

    def header(index):
        name, _type, _flags, _addr, offset, size = struct.unpack_from(
            "<IIQQQQ", data, shoff + shentsize * index)
        return name, offset, size

    _, names_at, _ = header(shstrndx)
    sections = {}
    for index in range(1, shnum):
        name, offset, size = header(index)
        end = data.index(b"\0", names_at + name)
        sections[data[names_at + name:end].decode()] = (offset, size)
    return sections


def section_address(data, wanted):
    """The address at which the named section is loaded."""
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    names_at, = struct.unpack_from("<Q", data, shoff + shentsize * shstrndx + 0x18)
    for index in range(1, shnum):
        name, = struct.unpack_from("<I", data, shoff + shentsize * index)
        end = data.index(b"\0", names_at + name)
        if data[names_at + name:end].decode() == wanted:
            addr, = struct.unpack_from("<Q", data, shoff + shentsize * index + 0x10)
            return addr
    raise KeyError(wanted)
