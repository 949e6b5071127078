"""The drive map on a live system: a DOSDRIVES that breaks a rule is refused whole, a drive
whose root goes away during a run is invalid alone, and a working directory in no drive
gives no current directory. The trees sit under a base in /tmp whose name is a plain 8.3
name, so that C:\\TMP\\<BASE>\\X.BAK taken against the host root names the canary file
beside the drives: a wrong resolution deletes it."""

import os
import shutil
import tempfile

import pytest

from support.dos_names import plain_name
from support.programs import KV_ZAPR, command, zapr
from support.pty_session import answer_every_prompt
from support.report import totals
from support.texts import BANNER
from support.trees import manifest, manifest_changes, put_file


@pytest.fixture
def world():
    base = tempfile.mkdtemp(prefix="", dir="/tmp")
    name = os.path.basename(base)
    assert plain_name(name.encode()) is not None, name
    cdrv = os.path.join(base, "cdrv")
    listed_dir = os.path.join(cdrv, "tmp", name)
    adir = os.path.join(base, "adir")
    other = os.path.join(base, "other")
    for d in (listed_dir, adir, other, os.path.join(base, "a dir")):
        os.makedirs(d)
    for d in (base, listed_dir, cdrv, adir, other, os.path.join(base, "a dir")):
        put_file(d, b"x.bak")
    yield {
        "base": base, "cdrv": cdrv, "adir": adir, "other": other,
        "canary": os.path.join(base, "x.bak"),
        "listed": os.path.join(listed_dir, "x.bak"),
        "mask": "C:\\TMP\\" + name.upper() + "\\*.BAK",
        "file": "C:\\TMP\\" + name.upper() + "\\X.BAK",
    }
    shutil.rmtree(base)


BAD_SETTINGS = {
    "blank_after_semicolon": "C={cdrv};A={adir}; ",
    "blank_before_letter": "C={cdrv}; A={adir}",
    "letter_without_root": "C={cdrv};A=",
    "letter_twice": "C={cdrv};A={adir};A={other}",
    "letter_twice_in_both_cases": "C={cdrv};a={adir};A={other}",
    "c_remapped_twice": "C={cdrv};c={cdrv}",
    "relative_root": "C={cdrv};A=adir",
    "root_is_a_file": "C={cdrv};A={base}/x.bak",
    "root_does_not_exist": "C={cdrv};A={base}/nosuch",
    "root_with_a_trailing_blank": "C={cdrv};A={adir} ",
    "garbage_without_equals": "C={cdrv};garbage",
    "two_letter_drive": "C={cdrv};AB={adir}",
    "digit_for_a_letter": "C={cdrv};1={adir}",
    "control_in_root": "C={cdrv};A={adir}\n",
}


def everything(world):
    return manifest(world["base"])


@pytest.mark.parametrize("case", BAD_SETTINGS)
def test_bad_setting_is_refused_whole(world, case):
    setting = BAD_SETTINGS[case].format(**world)
    before = everything(world)
    done = zapr("-P", world["mask"], "A:\\*.BAK", DOSDRIVES=setting)
    assert (done.returncode, done.stdout) == (1, b"")
    assert done.stderr.startswith(b"KV-ZAPR: DOSDRIVES: ") and done.stderr.count(b"\n") == 1, \
        done.stderr
    assert everything(world) == before

    result = command("/C", "DEL " + world["file"], DOSDRIVES=setting)
    assert (result.returncode, result.stdout) == (1, b"")
    assert result.stderr.startswith(b"KV-COMMAND: DOSDRIVES: "), result.stderr
    assert result.stderr.count(b"\n") == 1
    assert everything(world) == before


GOOD_SETTINGS = {
    "trailing_semicolon": "C={cdrv};A={adir};",
    "empty_entries": ";;C={cdrv};;A={adir};;",
    "lower_case_letters": "c={cdrv};a={adir}",
    "blanks_inside_a_root": "C={cdrv};A={base}/a dir",
}


@pytest.mark.parametrize("case", GOOD_SETTINGS)
def test_good_setting_is_taken(world, case):
    setting = GOOD_SETTINGS[case].format(**world)
    a_root = setting.rsplit("=", 1)[1].rstrip(";")
    before = everything(world)
    done = zapr("-P", world["mask"], "A:\\*.BAK", DOSDRIVES=setting)
    gone = {os.fsencode(world["listed"]), os.fsencode(os.path.join(a_root, "x.bak"))}
    assert (done.returncode, done.stderr) == (0, b""), done.stderr
    assert done.stdout.startswith(BANNER)
    assert totals(done.stdout)[0] == 2
    assert manifest_changes(before, everything(world), gone) == []


# What breaks drive A while the program waits at the prompt for C's file.
def remove_root(world):
    shutil.rmtree(world["adir"])


def delete_root_link(world):
    os.unlink(world["alink"])


def retarget_root_link(world):
    os.unlink(world["alink"])
    os.symlink(world["other"], world["alink"])


def root_becomes_a_file(world):
    os.rename(world["adir"], world["adir"] + ".away")
    put_file(world["base"], b"adir")


BREAKS = {  # the break, whether A's root is a link, where A's own file is afterwards
    "root_removed": (remove_root, False, None),
    "root_replaced_by_a_file": (root_becomes_a_file, False, "adir.away/x.bak"),
    "root_link_deleted": (delete_root_link, True, "adir/x.bak"),
    "root_link_retargeted": (retarget_root_link, True, "adir/x.bak"),
}


@pytest.mark.parametrize("case", BREAKS)
def test_drive_broken_at_a_prompt_is_invalid_alone(world, pty_session, case):
    """A's root goes at the prompt for C's file, answered Y: C's file goes, nothing else,
    and the later mask on A finds nothing, even where the root link now names a tree."""
    breaker, by_link, a_file = BREAKS[case]
    a_root = world["adir"]
    if by_link:
        world["alink"] = a_root = os.path.join(world["base"], "alink")
        os.symlink(world["adir"], a_root)
    survivors = [world["canary"], os.path.join(world["other"], "x.bak"),
                 os.path.join(world["cdrv"], "x.bak")]
    survivors += [os.path.join(world["base"], a_file)] if a_file else []
    s = pty_session([KV_ZAPR, world["mask"], "A:\\*.BAK"],
                    drives={"C": world["cdrv"], "A": a_root})
    broken = []

    def answer(shown):
        if not broken:
            breaker(world)
            broken.append(shown)
        return b"Y"

    # The mask on A: cannot be searched; how the run's status tells that is the walk's.
    assert answer_every_prompt(s, answer, timeout=60) in (0, 1)
    assert broken == [os.fsencode(world["file"])]
    assert not os.path.lexists(world["listed"]), s.raw
    assert [p for p in survivors if not os.path.lexists(p)] == []
    assert totals(s.raw)[0] == 1


def test_run_deleting_another_drives_root_link(world):
    """-P deletes C:\\ALINK, the link that is A's root: the next deletion on C: is still C's."""
    alink = os.path.join(world["cdrv"], "alink")
    os.symlink(world["adir"], alink)
    before = everything(world)
    done = zapr("-P", "C:\\ALINK", world["mask"], drives={"C": world["cdrv"], "A": alink})
    assert done.returncode == 0, done.stderr
    gone = {os.fsencode(alink), os.fsencode(world["listed"])}
    assert manifest_changes(before, everything(world), gone) == []


def test_kv_command_without_the_program_refuses_a_root_gone(world):
    """Run by hand, kv-command checks every root at its start, as the program does."""
    before = everything(world)
    result = command("/C", "DEL " + world["file"],
                     DOSDRIVES=f"C={world['cdrv']};A={world['base']}/gone")
    assert result.returncode == 1
    assert result.stderr.startswith(b"KV-COMMAND: DOSDRIVES: ")
    assert everything(world) == before


def handed(path):
    st = os.stat(path)
    return f"{st.st_dev}:{st.st_ino}"


@pytest.mark.parametrize("ids", ["C=-;A={a}", "C={a};A={a}", "C={c}", "C={c};A={a};D={a}",
                                 "C={c};A={a}x"])
def test_interpreter_takes_a_root_only_as_handed_on(world, ids):
    """Started with the roots' identities handed on, kv-command takes C: only while its
    root is that directory, and refuses identities that name other drives or none."""
    ids = ids.format(c=handed(world["cdrv"]), a=handed(world["adir"]))
    before = everything(world)
    result = command("/C", "DEL " + world["file"],
                     DOSDRIVES=f"C={world['cdrv']};A={world['adir']}", DOSDRIVES_IDS=ids)
    if ids.startswith("C=-") or ids.startswith("C=" + handed(world["adir"])):
        assert (result.returncode, result.stdout, result.stderr) == \
            (15, b"Invalid drive specification\n", b"")
    else:
        assert result.returncode == 1
        assert result.stderr.startswith(b"KV-COMMAND: DOSDRIVES: the root identities")
    assert everything(world) == before
    good = command("/C", "DEL " + world["file"],
                   DOSDRIVES=f"C={world['cdrv']};A={world['adir']}",
                   DOSDRIVES_IDS=f"C={handed(world['cdrv'])};A={handed(world['adir'])}")
    assert (good.returncode, good.stdout, good.stderr) == (0, b"", b"")
    assert not os.path.lexists(world["listed"])


@pytest.mark.parametrize("path", ["X.BAK", "C:X.BAK", "C:.\\X.BAK"])
def test_working_directory_in_no_drive_has_no_current_directory(world, path):
    """From the base, which no drive holds, a path that needs C:'s current directory names
    nothing: neither the file in the working directory nor the one at C:'s root."""
    before = everything(world)
    result = command("/C", "DEL " + path, cwd=world["base"],
                     DOSDRIVES=f"C={world['cdrv']};A={world['adir']}")
    assert (result.returncode, result.stdout) == (3, b"Path not found\n")
    assert everything(world) == before


def test_drive_without_the_working_directory_is_at_its_root(world):
    """The working directory is in C:; A: has its root as current directory."""
    result = command("/C", "DEL A:X.BAK", cwd=world["cdrv"],
                     DOSDRIVES=f"C={world['cdrv']};A={world['adir']}")
    assert (result.returncode, result.stdout) == (0, b"")
    assert not os.path.lexists(os.path.join(world["adir"], "x.bak"))
    assert os.path.lexists(os.path.join(world["cdrv"], "x.bak"))
