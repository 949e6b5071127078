"""kv-command end to end: DEL on real trees mapped as drives, one file at a time, never
anything but the one file named, and DOS's own refusals."""

import os
import stat

import pytest

from support import dos_names
from support.programs import command


def dos_name(host):
    """The DOS name of a host name given as text."""
    return dos_names.dos_name(host.encode()).decode()


def delete(path, drives, quote=False):
    text = f'DEL "{path}"' if quote else f"DEL {path}"
    return command("/C", text, drives=drives)


@pytest.fixture
def tree(tmp_path):
    root = tmp_path / "A"
    root.mkdir()
    return root


def drives_of(root):
    """Drive A alone: kv-command's paths name nothing else."""
    return {"A": str(root)}


def names_in(directory):
    return sorted(os.listdir(directory))


def test_lower_case_file_deleted_by_its_upper_case_name(tree):
    (tree / "readme.txt").write_text("x")
    (tree / "other.txt").write_text("x")
    result = delete("A:\\README.TXT", drives_of(tree))
    assert (result.returncode, result.stdout) == (0, b"")
    assert names_in(tree) == ["other.txt"]


def test_both_ways_of_giving_the_command(tree):
    for name in ("one.txt", "two.txt"):
        (tree / name).write_text("x")
    assert command("/C", "DEL A:\\ONE.TXT", drives=drives_of(tree)).returncode == 0
    assert command("/c", "erase", "a:\\two.txt", drives=drives_of(tree)).returncode == 0
    assert names_in(tree) == []


def test_aliased_long_name_deleted_by_its_alias_and_nothing_else(tree):
    for name in ("CMakeLists.txt", "CMakeLists.txt.bak", "cmake", "CMAK.TXT"):
        (tree / name).write_text("x")
    alias = dos_name("CMakeLists.txt")
    assert alias == "CMA~SPBZ.TXT"
    result = delete("A:\\" + alias, drives_of(tree))
    assert (result.returncode, result.stdout) == (0, b"")
    assert names_in(tree) == sorted(["CMakeLists.txt.bak", "cmake", "CMAK.TXT"])


def test_host_file_named_as_the_null_device_goes_by_its_alias_only(tree):
    for name in ("nul.txt", "NUL"):
        (tree / name).write_text("x")
    result = delete("A:\\NUL.TXT", drives_of(tree))
    assert (result.returncode, result.stdout) == (5, b"Access denied\n")  # the device
    assert names_in(tree) == ["NUL", "nul.txt"]
    for name in ("nul.txt", "NUL"):
        result = delete("A:\\" + dos_name(name), drives_of(tree))
        assert (result.returncode, result.stdout) == (0, b""), name
    assert names_in(tree) == []


METACHAR_NAMES = ["semi;colon.txt", "amp&er", "pi|pe", "dol$lar", "back`tick", "quo'te",
                  'dq"uote', "sp ace.txt", "new\nline", "lt<gt>", "per%cent"]


def test_names_with_shell_metacharacters_deleted_one_at_a_time(tree):
    for name in METACHAR_NAMES:
        (tree / name).write_text(name)
    left = set(METACHAR_NAMES)
    for name in METACHAR_NAMES:
        result = delete("A:\\" + dos_name(name), drives_of(tree), quote=True)
        assert (result.returncode, result.stdout) == (0, b""), name
        left.discard(name)
        assert set(names_in(tree)) == left, name


def test_plain_name_with_ampersand_needs_quotes(tree):
    (tree / "a&b").write_text("x")
    refused = delete("A:\\A&B", drives_of(tree))
    assert refused.returncode == 1 and refused.stdout.count(b"\n") == 1
    assert names_in(tree) == ["a&b"]
    assert delete("A:\\A&B", drives_of(tree), quote=True).returncode == 0
    assert names_in(tree) == []


def test_hidden_and_system_files_are_deleted(tree):
    (tree / ".profile").write_text("x")
    os.mkfifo(tree / "pipe")
    for name in (".profile", "pipe"):
        assert delete("A:\\" + dos_name(name), drives_of(tree)).returncode == 0
    assert names_in(tree) == []


@pytest.fixture
def refusals(tree):
    (tree / "ro.txt").write_text("x")
    os.chmod(tree / "ro.txt", stat.S_IRUSR | stat.S_IRGRP)
    (tree / "sub").mkdir()
    (tree / "a.bak").write_text("x")
    (tree / "A.BAK").write_text("x")
    (tree / "w.txt").write_text("x")
    yield tree
    os.chmod(tree / "ro.txt", 0o644)


REFUSAL_CASES = {
    "read_only": ("DEL A:\\RO.TXT", b"Access denied\n", 5),
    "directory": ("DEL A:\\SUB", b"Access denied\n", 5),
    "wildcard_star": ("DEL A:\\*.TXT", b"Access denied\n", 5),
    "wildcard_question": ("DEL A:\\W.TX?", b"Access denied\n", 5),
    "ambiguous": ("DEL A:\\A.BAK", b"Access denied\n", 5),
    "missing_file": ("DEL A:\\NONE.TXT", b"File not found\n", 2),
    "missing_directory": ("DEL A:\\NONE\\W.TXT", b"Path not found\n", 3),
    "above_the_root": ("DEL A:\\..\\W.TXT", b"Path not found\n", 3),
    "unmapped_drive": ("DEL Q:\\W.TXT", b"Invalid drive specification\n", 15),
    "unknown_command": ("TYPE A:\\W.TXT", b"Bad command or file name\n", 1),
    "no_path": ("DEL", b"Required parameter missing\n", 1),
    "two_paths": ("DEL A:\\W.TXT A:\\RO.TXT", b"Too many parameters\n", 1),
}


@pytest.mark.parametrize("case", REFUSAL_CASES)
def test_refusals_leave_everything_in_place(refusals, case):
    text, message, status = REFUSAL_CASES[case]
    before = names_in(refusals)
    result = command("/C", text, drives=drives_of(refusals))
    assert (result.returncode, result.stdout) == (status, message)
    assert names_in(refusals) == before


def host_tree(root):
    """Every host path below root, directories included."""
    found = []
    for top, dirs, files in os.walk(root):
        found += [os.path.relpath(os.path.join(top, n), root) for n in dirs + files]
    return sorted(found)


# NUL with any extension, in any directory, is the null device: the DOS path never reaches
# a host file, nor a host directory below it, whatever names those host entries bear.
NUL_DEVICE_CASES = {
    "root_with_extension": ("DEL A:\\NUL.TXT", b"Access denied\n", 5),
    "subdirectory_other_extension": ("DEL a:\\sub\\nul.x", b"Access denied\n", 5),
    "empty_extension": ("DEL A:\\NUL.", b"Access denied\n", 5),
    "directory_with_extension": ("DEL A:\\NUL.D\\IN.TXT", b"Path not found\n", 3),
}


@pytest.mark.parametrize("case", NUL_DEVICE_CASES)
def test_nul_with_any_extension_is_the_device(tree, case):
    (tree / "nul.txt").write_text("x")
    (tree / "sub").mkdir()
    (tree / "sub" / "NUL.X").write_text("x")
    (tree / "nul.d").mkdir()
    (tree / "nul.d" / "in.txt").write_text("x")
    before = host_tree(tree)
    text, message, status = NUL_DEVICE_CASES[case]
    result = command("/C", text, drives=drives_of(tree))
    assert (result.returncode, result.stdout) == (status, message)
    assert host_tree(tree) == before


def test_redirection_is_refused_and_runs_nothing(tree):
    (tree / "w.txt").write_text("x")
    result = command("/C", "DEL A:\\W.TXT > A:\\OUT.TXT", drives=drives_of(tree), cwd=tree)
    assert result.returncode == 1 and result.stdout.count(b"\n") == 1
    assert names_in(tree) == ["w.txt"]


def test_symbolic_link_removed_without_touching_its_target(tree, tmp_path):
    target = tmp_path / "target.txt"
    target.write_text("keep")
    (tree / "lnk").symlink_to(target)
    (tree / "dirlnk").symlink_to(tmp_path)
    for name in ("LNK", "DIRLNK"):
        assert delete("A:\\" + name, drives_of(tree)).returncode == 0
    assert names_in(tree) == []
    assert target.read_text() == "keep"


def test_directory_swapped_for_a_link_deletes_nothing_outside(tree, tmp_path):
    outside = tmp_path / "outside"
    outside.mkdir()
    (outside / "victim.txt").write_text("keep")
    (tree / "sub").mkdir()
    (tree / "sub" / "victim.txt").write_text("x")
    os.rename(tree / "sub", tree / "old")
    (tree / "sub").symlink_to(outside)
    result = delete("A:\\SUB\\VICTIM.TXT", drives_of(tree))
    assert (result.returncode, result.stdout) == (3, b"Path not found\n")
    assert (outside / "victim.txt").read_text() == "keep"
    assert (tree / "old" / "victim.txt").exists()


def test_malformed_dosdrives_is_refused_whole(tree, tmp_path):
    (tree / "w.txt").write_text("x")
    setting = f"A={tree};B=relative/path"
    for text in ("DEL A:\\W.TXT", "DEL W.TXT"):
        result = command("/C", text, cwd=tree, DOSDRIVES=setting)
        assert (result.returncode, result.stdout) == (1, b"")
        assert result.stderr == b'KV-COMMAND: DOSDRIVES: the root of B: is not absolute: ' \
            b'"relative/path"\n'
        assert names_in(tree) == ["w.txt"]


def test_path_too_long_for_dos_deletes_nothing(tree):
    deep = tree
    for _ in range(9):
        deep = deep / "dddddddd"
    deep.mkdir(parents=True)
    (deep / "x.txt").write_text("x")
    path = "A:\\" + "DDDDDDDD\\" * 9 + "X.TXT"
    assert len(path) > 79
    result = delete(path, drives_of(tree))
    assert (result.returncode, result.stdout) == (3, b"Path not found\n")
    assert (deep / "x.txt").exists()


def test_relative_path_against_the_current_directory(tree):
    (tree / "sub").mkdir()
    (tree / "sub" / "here.txt").write_text("x")
    (tree / "here.txt").write_text("x")
    result = command("/C", "DEL HERE.TXT", drives=drives_of(tree), cwd=tree / "sub")
    assert result.returncode == 0
    assert names_in(tree / "sub") == []
    assert (tree / "here.txt").exists()
