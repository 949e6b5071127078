"""-P never empties the host's root by default, as rm keeps --preserve-root: with C: the
host root because DOSDRIVES does not map it, a mask whose directory is C:\\ is refused
without prompts. The refused masks run as nobody, who can delete nothing under /, so that
no test can ever remove a host file; its subdirectories and an explicit C=/ are searched."""

import os
import random
import shutil

import pytest

from support.programs import zapr
from support.report import lines_after, totals
from support.texts import HOST_ROOT
from support.trees import manifest, put_file


def as_nobody():
    os.setgroups([])
    os.setgid(65534)
    os.setuid(65534)


@pytest.fixture
def unprivileged():
    if os.geteuid() != 0:
        pytest.skip("the refused masks run only as nobody, which needs root to become")
    return as_nobody


@pytest.fixture
def tmp_tree():
    """A tree under /tmp whose name is a plain 8.3 name, so C:\\TMP\\... names it."""
    while True:
        name = "KV%05X" % random.randrange(1 << 20)
        path = os.path.join("/tmp", name)
        try:
            os.mkdir(path)
            break
        except FileExistsError:
            continue
    try:
        os.mkdir(os.path.join(path, "SUB"))
        for d in (path, os.path.join(path, "SUB")):
            for f in ("OLD.BAK", "T", "KEEP.TXT"):
                put_file(d, f.encode())
        yield name, path
    finally:
        shutil.rmtree(path)


# The DOS switch habit (/T is a mask), the root typed three ways, a whole-drive file name,
# and ".." back to the root; with other drives mapped C: is still the host root.
MASKS = ["/T", "\\*.*", "C:\\*.BAK", "c:/*.*", "C:\\DOS", "C:\\TMP\\..\\*.BAK", "C:"]


@pytest.mark.parametrize("other_drives", [False, True], ids=["unset", "other_letters"])
@pytest.mark.parametrize("mask", MASKS)
def test_host_root_is_not_searched_without_prompts(unprivileged, tmp_tree, mask, other_drives):
    name, path = tmp_tree
    drives = {"A": os.path.join(path, "SUB")} if other_drives else None
    before = manifest(path)
    result = zapr("-P", mask, drives=drives, cwd="/" if mask == "C:" else path,
                  preexec_fn=unprivileged, timeout=60)
    assert lines_after(result.stdout, HOST_ROOT) == [mask.encode()]
    assert result.stdout.count(b"not searched") == 1
    assert totals(result.stdout) == (0, 0, 0)
    assert result.returncode == 1
    assert manifest(path) == before


def test_a_subdirectory_of_the_host_root_is_searched(tmp_tree):
    name, path = tmp_tree
    result = zapr("-P", f"C:\\TMP\\{name}\\*.BAK", cwd=path, timeout=60)
    assert result.returncode == 0, result.stdout
    assert b"not searched" not in result.stdout
    assert totals(result.stdout) == (2, 4, 1)
    assert sorted(os.listdir(path)) == ["KEEP.TXT", "SUB", "T"]
    assert sorted(os.listdir(os.path.join(path, "SUB"))) == ["KEEP.TXT", "T"]


def test_c_mapped_onto_the_host_root_is_the_users_choice(unprivileged, tmp_tree):
    name, path = tmp_tree
    result = zapr("-P", "C:\\*.ZZZ", drives={"C": "/"}, cwd=path, preexec_fn=unprivileged,
                  timeout=300)
    assert HOST_ROOT not in result.stdout
    searched = totals(result.stdout)
    assert searched is not None and searched[2] > 0
