"""The seal of kv-zapr: it holds through what packaging does to an executable (strip,
debug links, bytes past the loaded image) and breaks at any change to code, read-only data
or the digest itself; the README's check, a plain SHA-256, agrees with the program's."""

import os
import re
import subprocess
import sys

import pytest

from support.elf_sections import elf_sections, section_address
from support.programs import KV_SEAL, KV_ZAPR, run
from support.texts import ALTERED, CLOSING, USAGE


def flip_byte_of(section, at_fraction=0.5):
    """Changes one byte inside the named section, as a patcher would."""
    def alter(data):
        offset, size = elf_sections(data)[section]
        at = offset + int(size * at_fraction)
        return data[:at] + bytes([data[at] ^ 0x01]) + data[at + 1:]
    return alter


def flip_code_byte_of(function):
    """Changes one byte of a function's code that a refused start never runs: a byte of the
    code that prints the refusal would leave the message unprinted, though the refusal
    holds."""
    def alter(data):
        symbols = subprocess.run(["nm", "--defined-only", KV_ZAPR], capture_output=True,
                                 check=True).stdout.split(b"\n")
        address = next(int(line.split()[0], 16) for line in symbols
                       if line.endswith(b" " + function))
        offset, _ = elf_sections(data)[".text"]
        at = address - section_address(data, ".text") + offset + 4
        return data[:at] + bytes([data[at] ^ 0x01]) + data[at + 1:]
    return alter


def patch_title(data):
    """Changes one letter of a text that the program prints."""
    at = data.index(b"Finds files by mask")
    return data[:at] + b"W" + data[at + 1:]


def unsealed(data):
    """The file as linked, before the build wrote its digest."""
    offset, size = elf_sections(data)[".kv_seal"]
    return data[:offset] + bytes(size) + data[offset + size:]


ALTERATIONS = {
    "code_byte": flip_code_byte_of(b"_Z17search_and_deletePKc"),
    "read_only_data_byte": flip_byte_of(".rodata"),
    "text_patched": patch_title,
    "digest_byte": flip_byte_of(".kv_seal", 0),
    "digest_last_byte": flip_byte_of(".kv_seal", 31 / 32),
    "unsealed": unsealed,
}


def copy_of(tmp_path, data):
    copy = tmp_path / "kv-zapr"
    copy.write_bytes(data)
    copy.chmod(0o755)
    return copy


@pytest.mark.parametrize("alter", ALTERATIONS.values(), ids=ALTERATIONS.keys())
def test_altered_executable_is_refused(tmp_path, alter):
    with open(KV_ZAPR, "rb") as f:
        data = f.read()
    altered = alter(data)
    assert altered != data and len(altered) == len(data)
    copy = copy_of(tmp_path, altered)
    for words in ([], ["-T"], ["--help"], ["--version"]):
        result = run([str(copy), *words], cwd=tmp_path)
        assert result.returncode == 3
        assert result.stdout == ALTERED
        assert result.stderr == b"Abnormal program termination\r\n"


def debug_split(copy):
    """The debug data moved to a file of its own, linked back by a .gnu_debuglink."""
    debug = f"{copy}.debug"
    subprocess.run(["objcopy", "--only-keep-debug", copy, debug], check=True)
    subprocess.run(["strip", "--strip-debug", copy], check=True)
    subprocess.run(["objcopy", f"--add-gnu-debuglink={debug}", copy], check=True)


def appended_byte(copy):
    with open(copy, "ab") as f:
        f.write(b"\0")


PACKAGING_STEPS = {
    "strip": lambda copy: subprocess.run(["strip", copy], check=True),
    "strip_unneeded": lambda copy: subprocess.run(["strip", "--strip-unneeded", copy],
                                                  check=True),
    "debuglink": lambda copy: subprocess.run(
        ["objcopy", f"--add-gnu-debuglink={KV_ZAPR}", copy], check=True),
    "only_keep_debug_and_debuglink": debug_split,
    "dwz": lambda copy: subprocess.run(["dwz", copy], check=True),
    "byte_appended": appended_byte,
}


@pytest.mark.parametrize("step", PACKAGING_STEPS.values(), ids=PACKAGING_STEPS.keys())
def test_seal_holds_through_packaging(tmp_path, step):
    with open(KV_ZAPR, "rb") as f:
        data = f.read()
    copy = copy_of(tmp_path, data)
    step(str(copy))
    assert copy.read_bytes() != data
    result = run([str(copy)], cwd=tmp_path)
    assert result.returncode == 0
    assert result.stdout == USAGE + CLOSING
    assert result.stderr == b""


def test_sealing_again_changes_nothing(tmp_path):
    with open(KV_ZAPR, "rb") as f:
        data = f.read()
    copy = copy_of(tmp_path, unsealed(data))
    seal = subprocess.run([KV_SEAL, str(copy)])
    assert seal.returncode == 0
    assert copy.read_bytes() == data


README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


@pytest.fixture(scope="module")
def readme_check(tmp_path_factory):
    """The README's Python check of a seal, as it stands there."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    section = text[text.index("## The self-integrity check"):]
    section = section[:section.index("\n## ", 1)]
    blocks = re.findall(r"^```python\n(.*?)^```$", section, re.S | re.M)
    assert len(blocks) == 1, "one Python block in the README's seal section"
    path = tmp_path_factory.mktemp("readme") / "check-seal.py"
    path.write_text(blocks[0])
    return path


def readme_says(check, path):
    return subprocess.run([sys.executable, str(check), str(path)]).returncode


def test_readme_check_holds_on_the_built_program(readme_check):
    assert readme_says(readme_check, KV_ZAPR) == 0


@pytest.mark.parametrize("alter", ALTERATIONS.values(), ids=ALTERATIONS.keys())
def test_readme_check_refuses_what_the_program_refuses(tmp_path, readme_check, alter):
    with open(KV_ZAPR, "rb") as f:
        copy = copy_of(tmp_path, alter(f.read()))
    assert readme_says(readme_check, copy) == 1


@pytest.mark.parametrize("step", PACKAGING_STEPS.values(), ids=PACKAGING_STEPS.keys())
def test_readme_check_holds_through_packaging(tmp_path, readme_check, step):
    with open(KV_ZAPR, "rb") as f:
        copy = copy_of(tmp_path, f.read())
    step(str(copy))
    assert readme_says(readme_check, copy) == 0
