"""The Debian package as a user gets it: lintian finds nothing but the one override, both
executables are hardened and stripped, and the unpacked kv-zapr deletes what it should
with its own interpreter, its seal holding after the package's strip."""

import gzip
import os
import re
import subprocess

import pytest

from support.programs import run
from support.relro import relro_mapping_at_pause
from support.report import totals

DEB = os.environ.get("KV_DEB", "")
RELEASE_BIN = os.environ.get("KV_RELEASE_BIN", "")



@pytest.fixture(autouse=True, scope="module")
def package_given():
    assert os.path.isfile(DEB), f"KV_DEB names no package: {DEB!r}"

SHIPPED = [
    "usr/bin/kv-zapr",
    "usr/bin/kv-command",
    "usr/share/man/man1/kv-zapr.1.gz",
    "usr/share/man/man1/kv-command.1.gz",
    "usr/share/doc/kv-zapr/copyright",
    "usr/share/doc/kv-zapr/changelog.gz",
    "usr/share/lintian/overrides/kv-zapr",
]

# The interpreter is linked static on purpose; lintian names that by one of two tags,
# as a static PIE or a plain static executable.
STATIC_OVERRIDE = re.compile(
    r"O: kv-zapr: (shared-library-lacks-prerequisites|statically-linked-binary) "
    r"\[usr/bin/kv-command\]")


@pytest.fixture(scope="module")
def root(tmp_path_factory):
    unpacked = tmp_path_factory.mktemp("root")
    subprocess.run(["dpkg-deb", "-x", DEB, str(unpacked)], check=True)
    return unpacked


def output_of(*argv):
    return subprocess.run(argv, capture_output=True, text=True, check=True).stdout


def test_lintian_finds_nothing_but_the_override():
    listing = subprocess.run(["lintian", "--show-overrides", DEB], capture_output=True, text=True)
    hints = [line for line in listing.stdout.splitlines() if re.match(r"[A-Z]: ", line)]
    assert [h for h in hints if h[0] in "EW"] == []
    overridden = [h for h in hints if h.startswith("O: ")]
    assert len(overridden) == 1 and STATIC_OVERRIDE.fullmatch(overridden[0]), overridden
    # Shown overrides count as failures to --fail-on, hence a second run for the status.
    verdict = subprocess.run(["lintian", "--fail-on", "error,warning", DEB],
                             capture_output=True, text=True)
    assert verdict.returncode == 0, verdict.stdout + verdict.stderr


def test_package_holds_the_programs_their_pages_and_their_papers(root):
    for path in SHIPPED:
        assert (root / path).is_file(), path
    for page in ("kv-zapr.1.gz", "kv-command.1.gz"):
        text = gzip.decompress((root / "usr/share/man/man1" / page).read_bytes())
        assert text.startswith(b".TH "), page
    copyright_text = (root / "usr/share/doc/kv-zapr/copyright").read_text()
    assert copyright_text.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
    depends = output_of("dpkg-deb", "-f", DEB, "Depends")
    # Nettle's SHA-256 is linked in: the C library is all it loads.
    assert re.fullmatch(r"libc6 \(>= [0-9.]+\)", depends.strip()), depends


def test_package_names_the_nettle_it_holds(root):
    built_using = output_of("dpkg-deb", "-f", DEB, "Built-Using").strip()
    assert re.fullmatch(r"nettle \(= [0-9][^ ()]*\)", built_using), built_using
    copyright_text = (root / "usr/share/doc/kv-zapr/copyright").read_text()
    assert "License: LGPL-3+ or GPL-2+" in copyright_text
    assert "/usr/share/common-licenses/LGPL-3" in copyright_text


def test_both_executables_are_stripped(root):
    for name in ("kv-zapr", "kv-command"):
        assert ".symtab" not in output_of("readelf", "-SW", str(root / "usr/bin" / name))


def test_kv_zapr_is_hardened(root):
    # Bookworm's C start files carry no CET note, so no executable linked with them
    # shows one; the instrumentation itself is looked for below.
    result = subprocess.run(["hardening-check", "--nocfprotection", str(root / "usr/bin/kv-zapr")],
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stdout


def test_kv_command_is_a_hardened_static_pie(root):
    exe = str(root / "usr/bin/kv-command")
    segments = output_of("readelf", "-lW", exe)
    assert "Elf file type is DYN" in segments
    assert "GNU_RELRO" in segments and "INTERP" not in segments
    dynamic = output_of("readelf", "-dW", exe)
    assert re.search(r"\(FLAGS\)\s+BIND_NOW", dynamic) and "NEEDED" not in dynamic


def test_kv_command_executes_only_its_code(root):
    # Its read-only data lies in a read-only segment, not in the code's.
    listing = output_of("readelf", "-lW", str(root / "usr/bin/kv-command"))
    headers, mapping = listing.split("Program Headers:")[1].split("Section to Segment mapping:")
    segments = [line.split() for line in headers.splitlines()[2:] if line.strip()
                and not line.strip().startswith("[")]
    sections = {int(line.split()[0]): line.split()[1:] for line in mapping.splitlines()[2:]
                if line.strip()}
    code = {".init", ".plt", ".plt.got", ".text", ".fini"}
    for index, fields in enumerate(segments):
        if fields[0] == "LOAD" and "E" in "".join(fields[6:-1]):
            assert set(sections[index]) <= code, sections[index]
    loaded = [sections[i] for i, fields in enumerate(segments) if fields[0] == "LOAD"]
    assert any(".rodata" in names for names in loaded), loaded


def test_kv_command_keeps_its_relro_read_only_at_run_time(root, tmp_path):
    # A static PIE relocates itself; the header alone does not show the pages protected.
    over = relro_mapping_at_pause(str(root / "usr/bin/kv-command"), tmp_path)
    assert [perms for _, _, perms in over if "w" in perms] == []


@pytest.mark.parametrize("name", ["kv-zapr", "kv-command"])
def test_own_code_has_stack_and_branch_protection(name):
    # main holds arrays in both programs, so the strong protector guards it.
    assert RELEASE_BIN, "KV_RELEASE_BIN names no release build"
    code = output_of("objdump", "-d", "--disassemble=main", os.path.join(RELEASE_BIN, name))
    body = code[code.index("<main>:"):]
    assert "endbr64" in body.splitlines()[1]
    assert "%fs:0x28" in body


def test_unpacked_program_deletes_with_its_own_interpreter(root, tmp_path):
    drive = tmp_path / "A"
    for rel in ("OLD.BAK", "KEEP.TXT", "SUB/NOTE.BAK", "SUB/KEEP.DOC"):
        (drive / rel).parent.mkdir(parents=True, exist_ok=True)
        (drive / rel).write_bytes(b"x")
    result = run([str(root / "usr/bin/kv-zapr"), "-P", "A:\\*.BAK"],
                 drives={"A": str(drive), "C": str(drive)}, cwd=str(tmp_path), input=None)
    assert result.returncode == 0, result
    assert totals(result.stdout)[0] == 2
    left = sorted(os.path.relpath(os.path.join(d, f), drive)
                  for d, _, files in os.walk(drive) for f in files)
    assert left == ["KEEP.TXT", "SUB/KEEP.DOC"]
