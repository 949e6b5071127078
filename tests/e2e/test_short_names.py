"""Real short names on an NTFS volume mounted with ntfs-3g: where the file system keeps one
(given here with setfattr, as Windows gives every long name one), it is the entry's DOS name
in the walk, in DIR and in kv-command's DEL; names without one keep their aliases, a short
name that is no valid 8.3 name is passed over for the alias, and a short name that equals
another entry's DOS name makes both undeletable through it."""

import os
import shutil
import subprocess
import time

import pytest

from support.dos_names import dos_name
from support.interpreters import script
from support.programs import KV_COMMAND, command, zapr
from support.report import asked, lines_after, prompts, totals
from support.texts import UNABLE

SHORT_NAME = "system.ntfs_dos_name"

# host path on the volume, its short name (None: none given), what it is.
LAYOUT = [
    (b"Long File Name.txt", b"LONGFI~1.TXT", "file"),
    (b"Quarterly Report.bak", b"QUARTE~1.BAK", "file"),
    (b"Program Files", b"PROGRA~1", "dir"),
    (b"Program Files/old backup.bak", b"OLDBAC~1.BAK", "file"),
    (b"Program Files/plain.bak", None, "file"),
    (b"linux made.bak", None, "file"),
    # '+' is legal on NTFS but in no DOS name: the alias stands.
    (b"odd+name.bak", b"ODD+1.BAK", "file"),
    (b"caf\xc3\xa9 menu.bak", b"CAF\xc3\x89~1.BAK", "file"),
]

# The DOS name each entry bears here.
BEARS = {b"Long File Name.txt": b"LONGFI~1.TXT",
         b"Quarterly Report.bak": b"QUARTE~1.BAK",
         b"Program Files": b"PROGRA~1",
         b"Program Files/old backup.bak": b"PROGRA~1\\OLDBAC~1.BAK",
         b"Program Files/plain.bak": b"PROGRA~1\\PLAIN.BAK",
         b"linux made.bak": dos_name(b"linux made.bak"),
         b"odd+name.bak": dos_name(b"odd+name.bak"),
         b"caf\xc3\xa9 menu.bak": b"CAF\xc3\x89~1.BAK"}


def ntfs_missing():
    """Why an NTFS volume cannot be mounted here, or None."""
    if os.geteuid() != 0:
        return "mounting an NTFS image with ntfs-3g needs root"
    if not os.path.exists("/dev/fuse"):
        return "ntfs-3g needs /dev/fuse"
    for tool in ("mkntfs", "ntfs-3g", "setfattr", "losetup", "umount"):
        if shutil.which(tool) is None:
            return f"{tool} is missing (make deps-test installs ntfs-3g and attr)"
    return None


def set_short_name(path, short):
    subprocess.run(["setfattr", "-h", "-n", SHORT_NAME, "-v", b"0x" + short.hex().encode(),
                    path], check=True, capture_output=True, timeout=10)


def unmount(mnt):
    """ntfs-3g may still be busy with the last file closed: a few tries, then a lazy
    unmount, so no mount outlives its test (pytest would rename the tree above it)."""
    for _ in range(20):
        if subprocess.run(["umount", str(mnt)], capture_output=True, timeout=30).returncode == 0:
            return
        time.sleep(0.05)
    subprocess.run(["umount", "-l", str(mnt)], capture_output=True, timeout=30)


@pytest.fixture
def volume(tmp_path):
    """An NTFS image on a loop device (so ntfs-3g mounts it as fuseblk, as a disk is),
    mounted at tmp_path/A and laid out as LAYOUT; the mount point's path."""
    missing = ntfs_missing()
    if missing:
        pytest.skip(missing)
    image, mnt = tmp_path / "ntfs.img", tmp_path / "A"
    mnt.mkdir()
    (tmp_path / "C").mkdir()
    with open(image, "wb") as f:
        f.truncate(16 << 20)
    made = subprocess.run(["mkntfs", "-F", "-q", "-f", str(image)], capture_output=True,
                          timeout=60)
    assert made.returncode == 0, made.stderr
    loop = subprocess.run(["losetup", "-f", "--show", str(image)], capture_output=True,
                          text=True, timeout=30)
    if loop.returncode != 0:
        pytest.skip(f"no loop device here: {loop.stderr.strip()}")
    device = loop.stdout.strip()
    try:
        mounted = subprocess.run(["ntfs-3g", device, str(mnt)], capture_output=True, timeout=30)
        if mounted.returncode != 0 or not os.path.ismount(mnt):
            pytest.skip(f"ntfs-3g could not mount here: {mounted.stderr!r}")
        try:
            base = os.fsencode(mnt)
            for path, short, kind in LAYOUT:
                full = os.path.join(base, path)
                if kind == "dir":
                    os.mkdir(full)
                else:
                    with open(full, "wb") as f:
                        f.write(path)
                if short is not None:
                    set_short_name(full, short)
            # ntfs-3g gives no file handle kv-zapr trusts, so a file is told by its stamps,
            # and one changed in the clock tick of its offer is refused: let a tick pass.
            time.sleep(0.05)
            yield str(mnt)
        finally:
            unmount(mnt)
    finally:
        subprocess.run(["losetup", "-d", device], capture_output=True, timeout=30)


def drives(volume):
    return {"drives": {"A": volume, "C": os.path.join(os.path.dirname(volume), "C")},
            "cwd": os.path.dirname(volume)}


def on_volume(volume, path):
    return os.path.lexists(os.path.join(os.fsencode(volume), path))


def test_the_walk_offers_the_real_short_names_and_deletes_those_files(volume):
    bak = [path for path, _, kind in LAYOUT if kind == "file" and path.endswith(b".bak")]
    result = zapr("A:\\*.BAK", input=b"y" * len(bak), **drives(volume))
    assert sorted(prompts(result.stdout)) == sorted(b"A:\\" + BEARS[p] for p in bak)
    # Every file not deleted counts as passed over: here Long File Name.txt.
    assert totals(result.stdout) == (len(bak), 1, 1)
    assert result.returncode == 0, result.stdout
    assert [p for p in bak if on_volume(volume, p)] == []
    assert on_volume(volume, b"Long File Name.txt")
    assert on_volume(volume, b"Program Files")


def test_dir_shows_each_short_name_beside_its_host_name(volume):
    result = command("/C", "DIR A:\\", **drives(volume))
    assert result.returncode == 0, result.stdout
    lines = result.stdout.splitlines()
    for path, _, kind in LAYOUT:
        if b"/" in path:
            continue
        stem, _, ext = BEARS[path].decode().partition(".")
        lead = f"{stem:<8} {ext:<3} ".encode()
        found = [line for line in lines if line.startswith(lead)]
        assert len(found) == 1, (path, lines)
        assert found[0].endswith(b"  " + path), found[0]
        assert (b"<DIR>" in found[0]) == (kind == "dir")
    inner = command("/C", "DIR /B A:\\PROGRA~1", **drives(volume))
    assert inner.returncode == 0, inner.stdout
    assert sorted(inner.stdout.split()) == [b"OLDBAC~1.BAK", b"PLAIN.BAK"]


# DOS path handed to DEL, the host entry it must delete (None: nothing may go), what DEL
# says and its exit status (the DOS error number of its message).
DELETIONS = [
    (b"A:\\QUARTE~1.BAK", b"Quarterly Report.bak", b"", 0),
    (b"A:\\PROGRA~1\\OLDBAC~1.BAK", b"Program Files/old backup.bak", b"", 0),
    (b"A:\\PROGRA~1\\PLAIN.BAK", b"Program Files/plain.bak", b"", 0),
    (b"A:\\" + dos_name(b"linux made.bak"), b"linux made.bak", b"", 0),
    (b"A:\\" + dos_name(b"odd+name.bak"), b"odd+name.bak", b"", 0),
    (b"A:\\CAF\xc3\x89~1.BAK", b"caf\xc3\xa9 menu.bak", b"", 0),
    # A name with a short name no longer bears its alias, nor does its directory.
    (b"A:\\" + dos_name(b"Quarterly Report.bak"), None, b"File not found", 2),
    (b"A:\\" + dos_name(b"Program Files") + b"\\PLAIN.BAK", None, b"Path not found", 3),
    (b"A:\\ODD+1.BAK", None, b"File not found", 2),
]


@pytest.mark.parametrize("dos_path,gone,told,status", DELETIONS)
def test_kv_command_deletes_by_the_name_the_entry_bears(volume, dos_path, gone, told, status):
    base = os.fsencode(volume)
    before = {p for p, _, _ in LAYOUT if on_volume(volume, p)}
    result = command("/C", b"DEL " + dos_path, **drives(volume))
    after = {p for p, _, _ in LAYOUT if on_volume(volume, p)}
    assert before - after == ({gone} if gone else set()), result.stdout
    assert result.returncode == status
    assert told in result.stdout
    assert os.path.isdir(os.path.join(base, b"Program Files"))


def test_a_short_name_equal_to_another_entrys_alias_makes_both_undeletable(volume):
    twin = b"twin of linux.bak"
    alias = dos_name(b"linux made.bak")
    path = os.path.join(os.fsencode(volume), twin)
    with open(path, "wb") as f:
        f.write(b"twin")
    set_short_name(path, alias)
    result = zapr("-P", "A:\\" + alias.decode(), **drives(volume))
    assert sorted(lines_after(result.stdout, UNABLE)) == [b"A:\\" + alias] * 2
    files = sum(kind == "file" for _, _, kind in LAYOUT) + 1
    assert totals(result.stdout) == (0, files, 1)
    assert result.returncode == 1
    assert on_volume(volume, twin) and on_volume(volume, b"linux made.bak")
    by_name = command("/C", b"DEL A:\\" + alias, **drives(volume))
    assert (by_name.returncode, by_name.stdout) == (5, b"Access denied\n")
    assert on_volume(volume, twin) and on_volume(volume, b"linux made.bak")


def test_a_short_name_changed_after_the_listing_keeps_the_file(volume, tmp_path):
    """Before the deletion the file's short name is given to nothing and changed: the name
    listed no longer names it, so it stays."""
    target = os.path.join(volume, "Quarterly Report.bak")
    comspec = script(str(tmp_path), "renamer",
                     f"setfattr -h -n {SHORT_NAME} -v QUARTE~2.BAK '{target}'\n"
                     f'exec {KV_COMMAND} "$@"')
    result = zapr("-P", "A:\\QUARTE~1.BAK", COMSPEC=comspec, **drives(volume))
    assert lines_after(result.stdout, UNABLE) == [b"A:\\QUARTE~1.BAK"]
    assert result.returncode == 1
    assert on_volume(volume, b"Quarterly Report.bak")


def test_a_mask_without_a_directory_walks_the_current_one_by_its_short_name(volume):
    """From inside Program Files, whose DOS name is PROGRA~1, a bare mask walks that
    directory; a directory that bears its alias as a plain name beside it is not walked."""
    base = os.fsencode(volume)
    decoy = os.path.join(base, dos_name(b"Program Files"))
    os.mkdir(decoy)
    with open(os.path.join(decoy, b"decoy.bak"), "wb") as f:
        f.write(b"decoy")
    inside = os.path.join(volume, "Program Files")
    listed = command("/C", "DIR /B", drives=drives(volume)["drives"], cwd=inside)
    assert sorted(listed.stdout.split()) == [b"OLDBAC~1.BAK", b"PLAIN.BAK"], listed.stdout
    result = zapr("-P", "*.BAK", drives=drives(volume)["drives"], cwd=inside)
    assert totals(result.stdout) == (2, 0, 0), result.stdout
    assert result.returncode == 0
    assert not on_volume(volume, b"Program Files/old backup.bak")
    assert not on_volume(volume, b"Program Files/plain.bak")
    assert os.path.exists(os.path.join(decoy, b"decoy.bak"))


def test_a_link_bears_its_own_name_not_its_targets_short_name(volume):
    """A link to Quarterly Report.bak: read through the link, the short name would be the
    target's, and QUARTE~1.BAK would be shared and undeletable."""
    link = os.path.join(os.fsencode(volume), b"shortcut to report.bak")
    os.symlink(b"Quarterly Report.bak", link)
    listed = command("/C", "DIR /B A:\\*.BAK", **drives(volume))
    assert listed.stdout.split().count(b"QUARTE~1.BAK") == 1, listed.stdout
    assert dos_name(b"shortcut to report.bak") in listed.stdout.split()
    result = zapr("-P", "A:\\QUARTE~1.BAK", **drives(volume))
    assert totals(result.stdout)[0] == 1, result.stdout
    assert result.returncode == 0
    assert not on_volume(volume, b"Quarterly Report.bak")
    assert os.path.islink(link)


def test_each_real_short_name_is_asked_about_with_its_host_path(volume):
    # A short name says no more of its file than an alias does: the prompt names the file.
    bak = [path for path, _, kind in LAYOUT if kind == "file" and path.endswith(b".bak")]
    result = zapr("A:\\*.BAK", input=b"n" * len(bak), **drives(volume))
    assert sorted(asked(result.stdout)) == sorted((b"A:\\" + BEARS[p], p) for p in bak)
    assert [p for p in bak if not on_volume(volume, p)] == []
