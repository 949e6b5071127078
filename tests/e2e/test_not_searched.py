"""Every directory the walk cannot list is told, one line of the "not searched" family,
and the run ends with status 1: a mask's directory that does not exist, one the user may
not read, one that would need more open files than allowed. An empty directory is no
failure, and an unmapped drive keeps its one line."""

import os
import resource
import shutil

import pytest

from support.nobody import as_nobody, need_root, open_tree, reachable
from support.programs import KV_ZAPR, run, zapr
from support.report import lines_after, totals
from support.texts import CLOSING, FULL_PATH, UNABLE
from support.dos_names import INVISIBLE
from support.trees import make_tree, manifest, on_drive

PATH_NOT_FOUND = b"\nPath not found, not searched: "
ACCESS_DENIED = b"\nAccess denied, not searched: "
TOO_MANY_OPEN = b"\nToo many open files, not searched: "
READ_FAULT = b"\nRead fault, not searched: "


def test_a_mask_whose_directory_does_not_exist(drive):
    make_tree(drive, ["F.BAK"])
    result = zapr("-P", "A:\\NODIR\\*.BAK", "A:\\*.BAK", **on_drive(drive))
    assert lines_after(result.stdout, PATH_NOT_FOUND) == [b"A:\\NODIR\\*.BAK"]
    assert totals(result.stdout) == (1, 0, 0)
    assert result.returncode == 1


def test_a_mask_whose_directory_is_a_file(drive):
    make_tree(drive, ["F.BAK"])
    result = zapr("-P", "A:\\F.BAK\\*.*", **on_drive(drive))
    assert lines_after(result.stdout, PATH_NOT_FOUND) == [b"A:\\F.BAK\\*.*"]
    assert os.path.exists(os.path.join(drive, "F.BAK"))
    assert result.returncode == 1


def test_an_empty_directory_is_no_failure(drive):
    os.mkdir(os.path.join(drive, "EMPTY"))
    for mask in ("A:\\*.BAK", "A:\\EMPTY\\*.BAK"):
        result = zapr("-P", mask, **on_drive(drive))
        assert b"not searched" not in result.stdout, mask
        assert result.returncode == 0, mask


def test_an_unmapped_drive_keeps_its_one_line(drive):
    result = zapr("-P", "Q:\\*.BAK", **on_drive(drive))
    assert lines_after(result.stdout, FULL_PATH) == [b"Q:\\*.BAK"]
    assert b"not searched" not in result.stdout
    assert result.stdout.endswith(CLOSING)
    assert result.returncode == 1


def open_files_at_most(count):
    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (count, count))
    return limit


def test_too_many_open_files(drive):
    """With so few descriptors the start still works but no directory below the root can
    be opened beside the root's own."""
    make_tree(drive, ["SUB/F0.BAK", "F1.BAK"])
    before = manifest(drive)
    result = zapr("-P", "A:\\SUB\\F0.BAK", **on_drive(drive), preexec_fn=open_files_at_most(4))
    assert lines_after(result.stdout, TOO_MANY_OPEN) == [b"A:\\SUB\\F0.BAK"], result.stdout
    assert totals(result.stdout) == (0, 0, 0)
    assert manifest(drive) == before
    assert result.returncode == 1


@pytest.fixture(params=[0o000, 0o444], ids=["mode_000", "readable_not_enterable"])
def locked_tree(request):
    """An open tree A with F.BAK, LOCKED\\G.BAK and OPEN\\H.BAK; LOCKED of mode 000, so
    nobody cannot read it, or of mode 444, so nobody can read its names but reach none of
    its entries; the copies of the programs that nobody can run."""
    need_root()
    place = open_tree()
    root = os.path.join(place, "A")
    make_tree(root, ["F.BAK", "LOCKED/G.BAK", "OPEN/H.BAK"])
    os.mkdir(os.path.join(place, "C"))
    for d, _, _ in os.walk(place):
        os.chmod(d, 0o777)
    os.chmod(os.path.join(root, "LOCKED"), request.param)
    try:
        yield root
    finally:
        os.chmod(os.path.join(root, "LOCKED"), 0o755)
        shutil.rmtree(place)


@pytest.mark.parametrize("mask, told, deleted", [
    ("A:\\LOCKED\\*.BAK", "A:\\LOCKED\\*.BAK", []),
    ("A:\\*.BAK", "A:\\LOCKED\\*.BAK", ["F.BAK", "OPEN/H.BAK"]),
], ids=["mask_inside", "walk_meets_it"])
def test_a_directory_the_user_may_not_read(locked_tree, request, mask, told, deleted):
    """A directory the user may read but not enter is listed where the listing trusts the
    entries' own types (a queued subdirectory): then its file is what cannot be reached,
    and is told as such; everywhere else the directory is what is told."""
    result = run([reachable(KV_ZAPR), "-P", mask], preexec_fn=as_nobody,
                 **on_drive(locked_tree))
    names_only = "readable_not_enterable" in request.node.name and mask == "A:\\*.BAK"
    if names_only:
        assert lines_after(result.stdout, UNABLE) == [b"A:\\LOCKED\\G.BAK"], result.stdout
        assert b"A:\\LOCKED\\G.BAK: Access denied" in result.stderr
    else:
        assert lines_after(result.stdout, ACCESS_DENIED) == [told.encode()], result.stdout
    for name in deleted:
        assert not os.path.exists(os.path.join(locked_tree, name)), name
    os.chmod(os.path.join(locked_tree, "LOCKED"), 0o755)
    assert os.path.exists(os.path.join(locked_tree, "LOCKED", "G.BAK"))
    assert result.returncode == 1


@pytest.mark.parametrize("invisible", INVISIBLE, ids=[f"U+{ord(c):04X}" for c in INVISIBLE])
def test_a_character_that_shows_as_nothing_is_printed_as_question_marks(drive, invisible):
    """Told back in a message, each byte of such a character is a '?', so two masks that
    differ by one cannot look alike."""
    mask = "A:\\X" + invisible + "\\*.BAK"
    result = zapr("-P", mask, **on_drive(drive))
    shown = b"A:\\X" + b"?" * len(invisible.encode()) + b"\\*.BAK"
    assert lines_after(result.stdout, PATH_NOT_FOUND) == [shown]
