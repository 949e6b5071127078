"""The Delete Sentry end to end: with DOSSENTRY a deletion moves the file into the desktop's
Trash of its own file system, where UNDELETE, trash-cli and file managers find it; a Trash
that another user could reach is refused; a walk never enters a Trash; the limits purge the
oldest entries first."""

import datetime
import os
import re
import shutil
import subprocess

import pytest

from support.programs import KV_COMMAND, KV_ZAPR, command, zapr
from support.pty_session import answer_every_prompt
from support.report import totals

UID = os.geteuid()
CONTENTS = {"OLD.BAK": b"old\n", "SUB/NOTES.BAK": b"notes \x00\xff\n", "SUB/lower.bak": b"l\n",
            "KEEP.TXT": b"keep\n"}


def make_files(root, files):
    for rel, data in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def sentry_env(tmp_path, drive, setting="A", data_home=None):
    """A run on drive A with the sentry on: the home Trash below tmp_path unless data_home
    names another place ("none" for one that does not exist, so .Trash-UID is used)."""
    home = {None: str(tmp_path / "xdg"), "none": str(tmp_path / "no-such-home")}.get(
        data_home, data_home)
    os.makedirs(str(tmp_path / "xdg"), exist_ok=True)
    return {"drives": {"A": drive}, "cwd": str(tmp_path), "DOSSENTRY": setting,
            "XDG_DATA_HOME": home}


def trash_of(tmp_path):
    return tmp_path / "xdg" / "Trash"


def undelete(*words, env, input=b""):
    return command("/C", " ".join(("UNDELETE",) + words), input=input, **env)


def stamp(when):
    return when.strftime("%m-%d-%y") + "  %2d:%02d%s" % (
        (when.hour % 12) or 12, when.minute, "a" if when.hour < 12 else "p")


def list_line(dos_path, size, host, when):
    return "%-30s %13s %s  %s" % (dos_path, f"{size:,}", stamp(when), host)


def run_prompted(pty_session, env, mask):
    session = pty_session([KV_ZAPR, mask], drives=env["drives"], cwd=env["cwd"],
                          DOSSENTRY=env["DOSSENTRY"], XDG_DATA_HOME=env["XDG_DATA_HOME"])
    return answer_every_prompt(session, key=b"Y"), session.raw


def run_unprompted(pty_session, env, mask):
    result = zapr("-P", mask, **env)
    return result.returncode, result.stdout


@pytest.mark.parametrize("run", [run_prompted, run_unprompted], ids=["prompted", "-P"])
def test_deleted_files_are_listed_and_come_back_byte_for_byte(pty_session, tmp_path, drive, run):
    make_files(drive, CONTENTS)
    env = sentry_env(tmp_path, drive)
    before = datetime.datetime.now().replace(second=0, microsecond=0)
    status, out = run(pty_session, env, "A:\\*.BAK")
    assert status == 0, out
    assert totals(out.replace(b"\r\n", b"\n")) == (3, 1, 1), out  # KEEP.TXT passed over
    assert sorted(os.listdir(drive)) == ["KEEP.TXT", "SUB"]
    assert os.listdir(os.path.join(drive, "SUB")) == []
    # Nothing was deleted for real: every file stands in the Trash, with its record.
    trash = trash_of(tmp_path)
    assert sorted(os.listdir(trash / "files")) == ["NOTES.BAK", "OLD.BAK", "lower.bak"]
    listed = undelete("A:\\SUB\\*.*", "/LIST", env=env)
    after = datetime.datetime.now()
    assert listed.returncode == 0, listed
    lines = listed.stdout.decode().splitlines()
    expected = [(f"A:\\SUB\\{dos}", len(CONTENTS["SUB/" + host]), os.path.join(drive, "SUB", host))
                for dos, host in (("LOWER.BAK", "lower.bak"), ("NOTES.BAK", "NOTES.BAK"))]
    assert len(lines) == len(expected)
    for line, (dos_path, size, host) in zip(lines, expected):
        assert line in {list_line(dos_path, size, host, before), list_line(dos_path, size, host, after)}
    assert undelete("A:\\SUB\\", "/ALL", env=env).returncode == 0
    assert undelete("A:\\OLD.BAK", "/ALL", env=env).returncode == 0
    for rel, data in CONTENTS.items():
        with open(os.path.join(drive, rel), "rb") as f:
            assert f.read() == data, rel
    assert os.listdir(trash / "files") == [] and os.listdir(trash / "info") == []


def test_the_sentry_off_deletes_as_before(tmp_path, drive):
    make_files(drive, CONTENTS)
    env = sentry_env(tmp_path, drive)
    del env["DOSSENTRY"]
    assert zapr("-P", "A:\\*.BAK", **env).returncode == 0
    assert not trash_of(tmp_path).exists()
    assert sorted(os.listdir(drive)) == ["KEEP.TXT", "SUB"]


def test_a_file_without_a_home_trash_on_its_disk_goes_to_the_drives_own(tmp_path, drive):
    make_files(drive, CONTENTS)
    env = sentry_env(tmp_path, drive, data_home="none")
    assert zapr("-P", "A:\\SUB\\*.BAK", **env).returncode == 0
    top = os.path.join(drive, f".Trash-{UID}")
    assert os.stat(top).st_mode & 0o7777 == 0o700
    assert sorted(os.listdir(os.path.join(top, "files"))) == ["NOTES.BAK", "lower.bak"]
    with open(os.path.join(top, "info", "lower.bak.trashinfo")) as f:
        record = f.read()
    # Path is relative to the directory holding the Trash, as the Trash's own rules ask.
    assert re.fullmatch(r"\[Trash Info\]\nPath=SUB/lower\.bak\nDeletionDate=\d{4}-\d\d-\d\dT"
                        r"\d\d:\d\d:\d\d\nX-KV-ZAPR-DosPath=A:\\SUB\\LOWER\.BAK\n", record), record
    # A second run lists the drive's Trash no more than any other walk would.
    again = zapr("-P", "A:\\*.*", **env)
    assert again.returncode == 0
    assert sorted(os.listdir(os.path.join(top, "files"))) == ["KEEP.TXT", "NOTES.BAK",
                                                             "OLD.BAK", "lower.bak"]
    assert undelete("A:\\SUB\\*.BAK", "/ALL", env=env).returncode == 0
    assert sorted(os.listdir(os.path.join(drive, "SUB"))) == ["NOTES.BAK", "lower.bak"]


def test_a_walk_never_lists_or_enters_a_trash(tmp_path, drive):
    make_files(drive, {"A.TXT": b"a"})
    inside = {f".Trash-{UID}/files/X.TXT": b"x", f".Trash-{UID}/info/X.TXT.trashinfo": b"i",
              ".Trash/1000/files/Y.TXT": b"y", "D/.Trash-77/Z.TXT": b"z",
              "HOME/Trash/files/W.TXT": b"w"}
    make_files(drive, inside)
    for setting in (None, "A"):
        make_files(drive, {"A.TXT": b"a"})
        env = sentry_env(tmp_path, drive, data_home=os.path.join(drive, "HOME"))
        if setting is None:
            del env["DOSSENTRY"]
        else:
            os.chmod(os.path.join(drive, "HOME", "Trash"), 0o700)
            for part in ("files", "info"):
                os.makedirs(os.path.join(drive, "HOME", "Trash", part), exist_ok=True)
                os.chmod(os.path.join(drive, "HOME", "Trash", part), 0o700)
        result = zapr("-P", "A:\\*.*", **env)
        assert result.returncode == 0, result
        for rel, data in inside.items():
            with open(os.path.join(drive, rel), "rb") as f:
                assert f.read() == data, (setting, rel)
        listing = command("/C", "DIR A:\\ /S /B /A", **env).stdout
        assert b"TRASH" not in listing.upper(), listing
    # The second run's A.TXT went to the home Trash, which it did not walk.
    assert sorted(os.listdir(os.path.join(drive, "HOME", "Trash", "files"))) == ["A.TXT", "W.TXT"]


def test_a_restore_onto_a_taken_name_refuses_and_keeps_the_file(tmp_path, drive):
    make_files(drive, {"OLD.BAK": b"deleted", "TWIN.BAK": b"deleted twin"})
    env = sentry_env(tmp_path, drive)
    assert zapr("-P", "A:\\*.BAK", **env).returncode == 0
    make_files(drive, {"OLD.BAK": b"made since", "twin.bak": b"same DOS name"})
    result = undelete("A:\\*.BAK", "/ALL", env=env)
    assert result.returncode == 1
    assert result.stdout == (b"Not undeleted A:\\OLD.BAK: the name is taken\n"
                             b"Not undeleted A:\\TWIN.BAK: the name is taken\n")
    assert open(os.path.join(drive, "OLD.BAK"), "rb").read() == b"made since"
    assert sorted(os.listdir(drive)) == ["OLD.BAK", "twin.bak"]
    assert sorted(os.listdir(trash_of(tmp_path) / "files")) == ["OLD.BAK", "TWIN.BAK"]


def test_a_path_deleted_twice_is_offered_newest_first_and_a_pipe_restores_nothing(tmp_path, drive):
    env = sentry_env(tmp_path, drive)
    for data in (b"first", b"second"):
        make_files(drive, {"F.TXT": data})
        assert command("/C", "DEL A:\\F.TXT", **env).returncode == 0
    info = trash_of(tmp_path) / "info"
    # The first deletion's record is dated years back, so the order cannot hang on a second.
    older = re.sub(r"DeletionDate=.*", "DeletionDate=2020-01-02T03:04:05",
                   (info / "F.TXT.trashinfo").read_text())
    (info / "F.TXT.trashinfo").write_text(older)
    listed = undelete("A:\\F.TXT", "/LIST", env=env).stdout.decode().splitlines()
    assert [line.split()[2] for line in listed][1] == "01-02-20", listed
    piped = undelete("A:\\F.TXT", env=env, input=b"yy")
    assert (piped.returncode, piped.stdout) == (1, b"Nothing undeleted: without a terminal, give /ALL\n")
    assert not os.path.exists(os.path.join(drive, "F.TXT"))
    # /ALL takes the newest first: the older one then finds its name taken.
    result = undelete("A:\\F.TXT", "/ALL", env=env)
    assert result.returncode == 1
    assert open(os.path.join(drive, "F.TXT"), "rb").read() == b"second"


def test_undelete_asks_on_a_terminal(pty_session, tmp_path, drive):
    make_files(drive, {"A.TXT": b"a", "B.TXT": b"b"})
    env = sentry_env(tmp_path, drive)
    assert zapr("-P", "A:\\*.TXT", **env).returncode == 0
    session = pty_session([KV_COMMAND, "/C", "UNDELETE A:\\*.TXT"], drives=env["drives"],
                          cwd=env["cwd"], DOSSENTRY="A", XDG_DATA_HOME=env["XDG_DATA_HOME"])
    session.child.delaybeforesend = None
    for key in (b"n", b"y"):
        session.child.expect_exact("Undelete (Y/N/Q)? ")
        session.send(key)
    assert session.finish() == 0
    assert sorted(os.listdir(drive)) == ["B.TXT"]


def test_purge_empties_the_drives_entries(tmp_path, drive):
    make_files(drive, CONTENTS)
    env = sentry_env(tmp_path, drive)
    assert zapr("-P", "A:\\*.BAK", **env).returncode == 0
    result = undelete("A:", "/PURGE", env=env)
    assert (result.returncode, result.stdout) == (0, b"3 file(s) purged\n")
    assert os.listdir(trash_of(tmp_path) / "files") == []


BAD_SETTINGS = [
    ("A=0d", 'a limit of A: is not 1d-365d or 1%-90%: "0d"'),
    ("A;A", "drive A: is given twice"),
    ("A=7d,8d", "drive A: gives its age limit twice"),
    ("B", "drive B: is not mapped"),
    ("A=", 'an entry is not LETTER[=LIMIT[,LIMIT]]: "A="'),
]


@pytest.mark.parametrize("setting,fault", BAD_SETTINGS, ids=[s for s, _ in BAD_SETTINGS])
def test_a_bad_setting_is_refused_and_nothing_is_deleted(tmp_path, drive, setting, fault):
    make_files(drive, {"A.BAK": b"a"})
    env = sentry_env(tmp_path, drive, setting=setting)
    for run, prefix in ((lambda: zapr("-P", "A:\\*.BAK", **env), "KV-ZAPR"),
                        (lambda: command("/C", "DEL A:\\A.BAK", **env), "KV-COMMAND"),
                        (lambda: undelete("/LIST", env=env), "KV-COMMAND")):
        result = run()
        assert result.returncode == 1
        assert result.stderr == f"{prefix}: DOSSENTRY: {fault}\n".encode()
        assert os.listdir(drive) == ["A.BAK"]


def unfit_trashes():
    """Ways a Trash can be unfit, each a maker that spoils the home Trash at `trash`."""
    def link(trash):
        elsewhere = trash.parent / "elsewhere"
        elsewhere.mkdir(mode=0o700)
        os.symlink(elsewhere, trash)
        return "is a link or no directory"

    def open_mode(trash):
        trash.mkdir(mode=0o700)
        os.chmod(trash, 0o755)
        return "is not of mode 0700"

    def open_files(trash):
        (trash / "files").mkdir(mode=0o700, parents=True)
        os.chmod(trash, 0o700)
        os.chmod(trash / "files", 0o777)
        return "is not of mode 0700"

    def info_link(trash):
        trash.mkdir(mode=0o700)
        os.symlink("/tmp", trash / "info")
        return "is a link or no directory"

    return [link, open_mode, open_files, info_link]


@pytest.mark.parametrize("spoil", unfit_trashes(), ids=lambda f: f.__name__)
def test_an_unfit_trash_is_refused_and_nothing_is_deleted(tmp_path, drive, spoil):
    make_files(drive, {"A.BAK": b"a"})
    env = sentry_env(tmp_path, drive)
    reason = spoil(trash_of(tmp_path))
    result = zapr("-P", "A:\\*.BAK", **env)
    assert result.returncode == 1
    assert result.stderr.startswith(b"KV-ZAPR: DOSSENTRY: no Trash for A:: ")
    assert result.stderr.endswith(f": {reason}\n".encode()), result.stderr
    assert result.stderr.count(b"\n") == 1
    deleted = command("/C", "DEL A:\\A.BAK", **env)
    assert (deleted.returncode, deleted.stdout) == (5, b"Access denied\n")
    assert deleted.stderr.startswith(b"KV-COMMAND: A:\\A.BAK not moved to the Trash: ")
    assert os.listdir(drive) == ["A.BAK"]


def as_root(reason):
    return pytest.mark.skipif(os.geteuid() != 0, reason=reason)


@as_root("only root can give a Trash to another user")
def test_a_trash_of_another_user_is_refused(tmp_path, drive):
    make_files(drive, {"A.BAK": b"a"})
    env = sentry_env(tmp_path, drive, data_home="none")
    top = os.path.join(drive, f".Trash-{UID}")
    os.mkdir(top, 0o700)
    os.chown(top, 65534, 65534)
    result = command("/C", "DEL A:\\A.BAK", **env)
    assert result.returncode == 5  # Access denied
    assert result.stderr.endswith(b".Trash-%d: belongs to another user\n" % UID), result.stderr
    assert sorted(os.listdir(drive)) == sorted([f".Trash-{UID}", "A.BAK"])


@as_root("only root can mount a file system on the Trash")
def test_a_trash_on_another_disk_is_refused(tmp_path, drive):
    make_files(drive, {"A.BAK": b"a"})
    env = sentry_env(tmp_path, drive, data_home="none")
    top = os.path.join(drive, f".Trash-{UID}")
    os.mkdir(top, 0o700)
    image = str(tmp_path / "trash.img")
    with open(image, "wb") as f:
        f.truncate(4 << 20)
    made = subprocess.run(["mkfs.ext2", "-q", "-F", image], capture_output=True)
    mounted = made.returncode == 0 and subprocess.run(
        ["mount", "-o", "loop", image, top], capture_output=True).returncode == 0
    if not mounted:
        pytest.skip("no loop device to mount an image on")
    try:
        os.chmod(top, 0o700)
        result = command("/C", "DEL A:\\A.BAK", **env)
        assert result.returncode == 5  # Access denied
        assert result.stderr.endswith(b".Trash-%d: is on another disk\n" % UID), result.stderr
        assert os.path.exists(os.path.join(drive, "A.BAK"))
    finally:
        subprocess.run(["umount", top], check=True)


def write_record(trash, name, dos_path, host_path, when, data=b"x" * 5000):
    (trash / "files").mkdir(parents=True, exist_ok=True, mode=0o700)
    (trash / "info").mkdir(parents=True, exist_ok=True, mode=0o700)
    (trash / "files" / name).write_bytes(data)
    (trash / "info" / (name + ".trashinfo")).write_text(
        f"[Trash Info]\nPath={host_path}\nDeletionDate={when:%Y-%m-%dT%H:%M:%S}\n"
        f"X-KV-ZAPR-DosPath={dos_path}\n")


def test_the_age_limit_purges_a_few_oldest_entries_first(tmp_path, drive):
    trash = trash_of(tmp_path)
    trash.mkdir(parents=True, mode=0o700)
    now = datetime.datetime.now()
    ages = list(range(30, 10, -1))  # twenty entries, 11 to 30 days old
    for age in ages:
        write_record(trash, f"F{age}.TXT", f"A:\\F{age}.TXT", os.path.join(drive, f"F{age}.TXT"),
                     now - datetime.timedelta(days=age))
    write_record(trash, "YOUNG.TXT", "A:\\YOUNG.TXT", os.path.join(drive, "YOUNG.TXT"),
                 now - datetime.timedelta(days=1))
    write_record(trash, "OTHER.TXT", "B:\\OTHER.TXT", "/elsewhere/OTHER.TXT",
                 now - datetime.timedelta(days=300))
    (trash / "info" / "GONE.TXT.trashinfo").write_text(
        f"[Trash Info]\nPath={drive}/GONE.TXT\nDeletionDate=2020-01-01T00:00:00\n"
        f"X-KV-ZAPR-DosPath=A:\\GONE.TXT\n")
    env = sentry_env(tmp_path, drive, setting="A=10d")
    make_files(drive, {"NEW.TXT": b"n"})
    assert command("/C", "DEL A:\\NEW.TXT", **env).returncode == 0
    files = set(os.listdir(trash / "files"))
    gone = {f"F{age}.TXT" for age in ages} - files
    # A few go at a time, and they are the oldest.
    assert gone == {f"F{age}.TXT" for age in range(30, 22, -1)}, sorted(files)
    assert {"YOUNG.TXT", "NEW.TXT", "OTHER.TXT"} <= files
    assert not (trash / "info" / "GONE.TXT.trashinfo").exists()  # a record of nothing
    assert not (trash / "info" / "F30.TXT.trashinfo").exists()
    # The next DELs go on where the last left off, until only what is young is left.
    for i in range(2):
        make_files(drive, {f"N{i}.TXT": b"n"})
        assert command("/C", f"DEL A:\\N{i}.TXT", **env).returncode == 0
    assert set(os.listdir(trash / "files")) == {"YOUNG.TXT", "NEW.TXT", "OTHER.TXT", "N0.TXT",
                                                 "N1.TXT"}


@pytest.fixture
def small_disk(tmp_path):
    """A directory on a disk whose 1% is small: tmp_path's own where it is, else (as root) a
    tmpfs of 8 MiB mounted for the test."""
    disk = os.statvfs(str(tmp_path))
    if disk.f_blocks * disk.f_frsize // 100 <= 1 << 20:
        yield tmp_path
        return
    if os.geteuid() != 0:
        pytest.skip("1% of this disk is more than the test should write, and only root can mount")
    small = tmp_path / "small"
    small.mkdir()
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", str(small)], check=True)
    try:
        yield small
    finally:
        subprocess.run(["umount", str(small)], check=True)


def test_the_size_limit_purges_the_oldest_while_over_its_share(small_disk):
    drive = small_disk / "A"
    drive.mkdir()
    trash = trash_of(small_disk)
    trash.mkdir(parents=True, mode=0o700)
    disk = os.statvfs(str(small_disk))
    share = disk.f_blocks * disk.f_frsize // 100
    now = datetime.datetime.now()
    big = b"b" * (share // 2 + 4096)
    for hours in (3, 2, 1):
        write_record(trash, f"B{hours}.DAT", f"A:\\B{hours}.DAT", os.path.join(drive, "x"),
                     now - datetime.timedelta(hours=hours), data=big)
    env = sentry_env(small_disk, str(drive), setting="A=1%")
    make_files(str(drive), {"NEW.TXT": b"n"})
    assert command("/C", "DEL A:\\NEW.TXT", **env).returncode == 0
    # Two of them are over the share: the oldest goes, then the next, and the newest stays.
    assert sorted(os.listdir(trash / "files")) == ["B1.DAT", "NEW.TXT"]


trash_cli = pytest.mark.skipif(shutil.which("trash-list") is None,
                               reason="trash-cli is not installed (make check installs it)")


@trash_cli
def test_trash_cli_lists_what_the_sentry_moved_and_undelete_restores_what_it_trashed(tmp_path, drive):
    make_files(drive, {"MINE.TXT": b"mine", "theirs.txt": b"theirs \xff"})
    env = sentry_env(tmp_path, drive)
    assert command("/C", "DEL A:\\MINE.TXT", **env).returncode == 0
    tool_env = dict(os.environ, XDG_DATA_HOME=env["XDG_DATA_HOME"])
    listed = subprocess.run(["trash-list"], env=tool_env, capture_output=True, check=True)
    assert re.fullmatch(rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d " + re.escape(os.fsencode(drive))
                        + rb"/MINE\.TXT\n", listed.stdout), listed
    subprocess.run(["trash-put", os.path.join(drive, "theirs.txt")], env=tool_env, check=True)
    assert os.listdir(drive) == []
    shown = undelete("A:\\*.TXT", "/LIST", env=env).stdout.decode().splitlines()
    assert [line.split()[0] for line in shown] == ["A:\\MINE.TXT", "A:\\THEIRS.TXT"]
    assert undelete("A:\\*.TXT", "/ALL", env=env).returncode == 0
    assert open(os.path.join(drive, "theirs.txt"), "rb").read() == b"theirs \xff"
    assert open(os.path.join(drive, "MINE.TXT"), "rb").read() == b"mine"
    again = subprocess.run(["trash-list"], env=tool_env, capture_output=True, check=True)
    assert again.stdout == b""


def test_a_file_without_its_record_is_listed_as_found_and_never_restored(tmp_path, drive):
    make_files(drive, {"KEPT.TXT": b"kept"})
    env = sentry_env(tmp_path, drive)
    assert command("/C", "DEL A:\\KEPT.TXT", **env).returncode == 0
    lost = trash_of(tmp_path) / "files" / "LOST.TXT"
    lost.write_bytes(b"lost")  # as a power loss can leave one: moved, its record not written
    listed = undelete("A:\\*.*", "/LIST", env=env)
    assert listed.returncode == 0
    lines = listed.stdout.decode().splitlines()
    assert [line.split()[0] for line in lines] == ["A:\\KEPT.TXT", "(found,"]
    assert lines[1].endswith("  " + str(lost)), lines
    assert undelete("A:\\*.*", "/ALL", env=env).returncode == 0
    assert sorted(os.listdir(drive)) == ["KEPT.TXT"]
    assert lost.read_bytes() == b"lost"
    # Purging the drive takes what is the drive's, and a file of nobody's record stays.
    assert undelete("A:", "/PURGE", env=env).stdout == b"0 file(s) purged\n"
    assert lost.exists()


def test_a_file_replaced_while_its_prompt_waits_stays_and_goes_to_no_trash(pty_session, tmp_path,
                                                                           drive):
    make_files(drive, {"A.TXT": b"offered"})
    env = sentry_env(tmp_path, drive)
    session = pty_session([KV_ZAPR, "A:\\*.TXT"], drives=env["drives"], cwd=env["cwd"],
                          DOSSENTRY="A", XDG_DATA_HOME=env["XDG_DATA_HOME"])
    session.child.delaybeforesend = None
    session.child.expect_exact("(Y/N/Q)? ")
    path = os.path.join(drive, "A.TXT")
    os.rename(path, os.path.join(str(tmp_path), "moved-away"))
    make_files(drive, {"A.TXT": b"put in its place"})
    session.send(b"y")
    assert session.finish() == 1
    assert b"Unable to delete A:\\A.TXT" in session.raw
    assert open(path, "rb").read() == b"put in its place"
    assert os.listdir(trash_of(tmp_path) / "files") == []


def test_a_restore_through_a_directory_swapped_for_a_link_puts_nothing_there(tmp_path, drive):
    make_files(drive, {"SUB/F.TXT": b"f"})
    env = sentry_env(tmp_path, drive)
    assert command("/C", "DEL A:\\SUB\\F.TXT", **env).returncode == 0
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    os.rename(os.path.join(drive, "SUB"), str(tmp_path / "old-sub"))
    os.symlink(str(elsewhere), os.path.join(drive, "SUB"))
    result = undelete("A:\\SUB\\*.*", "/ALL", env=env)
    assert (result.returncode, result.stdout) == (1, b"Not undeleted A:\\SUB\\F.TXT: Path not found\n")
    assert os.listdir(elsewhere) == []
    assert os.listdir(trash_of(tmp_path) / "files") == ["F.TXT"]


def test_no_path_reaches_into_a_trash(tmp_path, drive):
    from support.dos_names import dos_name
    make_files(drive, {"SUB/A.TXT": b"a"})
    env = sentry_env(tmp_path, drive, data_home="none")
    assert command("/C", "DEL A:\\SUB\\A.TXT", **env).returncode == 0
    alias = dos_name(f".Trash-{UID}".encode()).decode()
    inside = f"A:\\{alias}\\FILES"
    # Neither a walk named into it nor DEL nor DIR acts there: a record and its file stay
    # together, for UNDELETE and the desktop's tools alike.
    walked = zapr("-P", inside + "\\*.*", **env)
    assert walked.returncode == 1
    assert f", not searched: {inside}\\*.*".encode() in walked.stdout, walked.stdout
    deleted = command("/C", f"DEL {inside}\\A.TXT", **env)
    assert (deleted.returncode, deleted.stdout) == (3, b"Path not found\n")
    assert command("/C", f"DIR {inside}", **env).returncode == 1
    top = os.path.join(drive, f".Trash-{UID}")
    assert os.listdir(os.path.join(top, "files")) == ["A.TXT"]
    assert os.listdir(os.path.join(top, "info")) == ["A.TXT.trashinfo"]


def test_deletions_side_by_side_keep_every_file_with_its_own_record(tmp_path, drive):
    count = 24
    make_files(drive, {f"D{i:02d}/SAME.TXT": b"file %d" % i for i in range(count)})
    env = sentry_env(tmp_path, drive)
    children = [subprocess.Popen([KV_COMMAND, "/C", f"DEL A:\\D{i:02d}\\SAME.TXT"],
                                 env=dict(os.environ, DOSDRIVES=f"A={drive}", DOSSENTRY="A",
                                          XDG_DATA_HOME=env["XDG_DATA_HOME"]),
                                 stdout=subprocess.DEVNULL) for i in range(count)]
    assert [child.wait(timeout=60) for child in children] == [0] * count
    trash = trash_of(tmp_path)
    names = os.listdir(trash / "files")
    assert len(names) == count and sorted(os.listdir(trash / "info")) == sorted(
        n + ".trashinfo" for n in names)
    # Each record names the directory its own file came from.
    for name in names:
        record = (trash / "info" / (name + ".trashinfo")).read_text()
        origin = re.search(r"X-KV-ZAPR-DosPath=A:\\D(\d\d)\\SAME\.TXT", record).group(1)
        assert (trash / "files" / name).read_bytes() == b"file %d" % int(origin)
        assert f"Path={drive}/D{origin}/SAME.TXT\n" in record
