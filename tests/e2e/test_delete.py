"""Deletion end to end: every file goes through the interpreter's DEL with its output on
the null device, a file that stays is told and passed over, and no host name, however
hostile, reaches anything but the entry that was offered."""

import os
import re
import socket

from support.dos_names import dos_name
from support.programs import zapr
from support.report import lines_after, prompts, totals, whole_run
from support.texts import UNABLE
from support.trees import exists, make_tree, manifest, manifest_changes, on_drive


def make_read_only(path):
    os.chmod(path, 0o444)


def test_redirected_output_keeps_every_line_and_none_of_the_interpreters(drive, tmp_path):
    make_tree(drive, ["F.TXT", "G.TXT", "H.TXT"])
    make_read_only(os.path.join(drive, "G.TXT"))
    out_path = tmp_path / "out.txt"
    with open(out_path, "wb") as out:
        result = zapr("A:\\*.TXT", input=b"yyy", stdout=out, **on_drive(drive))
    assert result.returncode == 1
    text = out_path.read_bytes()
    walked = (b"\nA:\\F.TXT (Y/N/Q)? "
              b"\nA:\\G.TXT (Y/N/Q)? \nUnable to delete A:\\G.TXT"
              b"\nA:\\H.TXT (Y/N/Q)? ")
    assert whole_run(re.escape(walked)).match(text), text
    assert b"Access denied" not in text
    assert totals(text) == (2, 1, 0)
    assert os.listdir(drive) == ["G.TXT"]


def test_without_prompting_a_refusal_is_told(drive):
    make_tree(drive, ["F.TXT", "G.TXT", "S/H.TXT"])
    make_read_only(os.path.join(drive, "S", "H.TXT"))
    result = zapr("-P", "A:\\*.TXT", **on_drive(drive))
    assert whole_run(re.escape(b"\nUnable to delete A:\\S\\H.TXT")).match(result.stdout)
    assert totals(result.stdout) == (2, 1, 1)
    assert exists(drive, "S/H.TXT")


def test_a_missing_interpreter_deletes_nothing_and_says_so(drive, tmp_path):
    make_tree(drive, ["F.TXT", "G.TXT"])
    for comspec in (str(tmp_path / "no-such-interpreter"), "/bin/true"):
        result = zapr("-P", "A:\\*.TXT", COMSPEC=comspec, **on_drive(drive))
        told = b"\nUnable to delete A:\\F.TXT\nUnable to delete A:\\G.TXT"
        assert whole_run(re.escape(told)).match(result.stdout), (comspec, result.stdout)
        assert totals(result.stdout) == (0, 2, 0)
        assert sorted(os.listdir(drive)) == ["F.TXT", "G.TXT"]


def test_hidden_and_system_files_are_offered_and_deleted(drive):
    make_tree(drive, [".profile", "PLAIN.TXT"])
    os.mkfifo(os.path.join(drive, "fifo"))
    sock = socket.socket(socket.AF_UNIX)
    sock.bind(os.path.join(drive, "sock"))
    sock.close()
    result = zapr("A:\\*", input=b"yyyy", **on_drive(drive))
    names = sorted(dos_name(n) for n in (b".profile", b"PLAIN.TXT", b"fifo", b"sock"))
    assert prompts(result.stdout) == [b"A:\\" + n for n in names]
    assert totals(result.stdout) == (4, 0, 0)
    assert os.listdir(drive) == []


def test_a_long_host_name_is_offered_and_deleted_by_its_alias(drive):
    long_names = [b"longfilename.txt", b"CMakeLists.txt", b"two words.txt", b"a.b.c"]
    for name in long_names:
        make_tree(drive.encode(), [name])
    result = zapr("A:\\*.*", input=b"y" * len(long_names), **on_drive(drive))
    aliases = sorted(dos_name(n) for n in long_names)
    assert all(b"~" in a for a in aliases)
    assert prompts(result.stdout) == [b"A:\\" + a for a in aliases]
    assert totals(result.stdout) == (len(long_names), 0, 0)
    assert os.listdir(drive) == []


def test_a_host_file_named_as_a_device_is_offered_and_deleted_by_its_alias(drive):
    """nul.txt and CON.BAK do not hide behind the devices: each has an alias, offered and
    deleted as itself, while the other files stay."""
    device_named = [b"nul.txt", b"CON.BAK", b"nul", b"lpt1.bak"]
    make_tree(drive.encode(), device_named + [b"KEEP.TXT"])
    aliases = sorted(dos_name(n) for n in device_named)
    assert aliases == [b"CON~82FV.BAK", b"LPT~9SQM.BAK", b"NUL~2UBA.TXT", b"NUL~BCWW"]
    result = zapr("A:\\*", input=b"ynyyy", **on_drive(drive))
    assert prompts(result.stdout) == [b"A:\\" + a for a in sorted(aliases + [b"KEEP.TXT"])]
    assert totals(result.stdout) == (4, 1, 0)
    assert os.listdir(drive) == ["KEEP.TXT"]


def test_a_directory_that_is_a_link_is_never_entered(drive, tmp_path):
    outside = tmp_path / "outside"
    make_tree(str(outside), ["F.TXT", "DEEP/G.TXT"])
    make_tree(drive, ["REAL/F.TXT"])
    os.symlink(str(outside), os.path.join(drive, "LINK"))
    before = manifest(str(outside))
    result = zapr("A:\\*.TXT", input=b"yy", **on_drive(drive))
    assert prompts(result.stdout) == [b"A:\\REAL\\F.TXT"]
    assert totals(result.stdout) == (1, 1, 1)
    # Offered as the file it is, the link itself goes and what it points at stays.
    result = zapr("-P", "A:\\LINK", **on_drive(drive))
    assert totals(result.stdout) == (1, 0, 1)
    assert not os.path.lexists(os.path.join(drive, "LINK"))
    assert manifest_changes(before, manifest(str(outside))) == []


HOSTILE = [b"a;b.txt", b"$(touch PWNED)", b"`touch PWNED`", b"x && touch PWNED", b"a b",
           b"two  spaces.bak", b"tab\there", b"line\nbreak", b"cr\rhere", b"-rf", b"--help",
           b"-P", b"\"quoted\"", b"'single'", b"a&b", b"a|b", b">out", b"<in", b"%PATH%",
           b"!x!", b"^x", b"(x)", b"*", b"?", b"\\back", b"a=b,c", b"\xff\xfe",
           "é.txt".encode(), "日本.bak".encode(), "\u202egnp.exe".encode(), b"\x1b[2J"]


def test_hostile_host_names_each_delete_only_themselves(drive, tmp_path):
    hostile_dir = os.path.join(drive.encode(), b"H")
    os.mkdir(hostile_dir)
    for name in HOSTILE:
        with open(os.path.join(hostile_dir, name), "wb") as f:
            f.write(b"x")
    names = [dos_name(n) for n in HOSTILE]
    assert len(set(names)) == len(names)
    outside = tmp_path / "outside"
    make_tree(str(outside), ["KEEP.TXT"] + [n.decode("latin-1") for n in [b"a b", b"-rf", b"*"]])
    before = manifest(str(outside))
    result = zapr("A:\\H\\*", input=b"y" * len(HOSTILE), **on_drive(drive, cwd=str(outside)))
    assert result.returncode == 0
    assert prompts(result.stdout) == [b"A:\\H\\" + n for n in sorted(names)]
    assert totals(result.stdout) == (len(HOSTILE), 0, 0)
    assert os.listdir(hostile_dir) == []
    assert manifest_changes(before, manifest(str(outside))) == []
    for root in (drive, str(outside), str(tmp_path)):
        assert not any("PWNED" in f for _, _, fs in os.walk(root) for f in fs)


def test_names_that_collide_in_dos_are_refused_and_kept(drive):
    make_tree(drive, ["old.bak", "OLD.BAK", "longname.bak", "KEEP.TXT"])
    make_tree(drive.encode(), [dos_name(b"longname.bak")])
    before = sorted(os.listdir(drive))
    result = zapr("-P", "A:\\*.BAK", **on_drive(drive))
    shown_alias = dos_name(b"longname.bak")
    told = sorted([b"A:\\OLD.BAK", b"A:\\OLD.BAK", b"A:\\" + shown_alias, b"A:\\" + shown_alias])
    found = sorted(lines_after(result.stdout, UNABLE))
    assert found == told
    assert totals(result.stdout) == (0, 5, 0)
    assert sorted(os.listdir(drive)) == before


def test_the_report_follows_the_last_deletion(drive):
    make_tree(drive, ["F.TXT"])
    result = zapr("-P", "A:\\F.TXT", **on_drive(drive))
    assert whole_run(b"", 1, 0, 0).match(result.stdout)
