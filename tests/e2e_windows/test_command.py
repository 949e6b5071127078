"""kv-command.exe under wine, on trees on the prefix's C: drive: DEL deletes exactly the
file it names and refuses the rest with DOS's messages and the Linux build's statuses,
byte for byte; DIR shows the volume's short names."""

import os

import pytest

from wine import KV_COMMAND, LINUX_KV_COMMAND, ConsoleSession, run_linux, run_to_file


DEL_CASES = [
    # (name, files made, DOS name given to DEL, status, message, files left)
    ("plain file", ["notes.txt", "notes.bak"], "NOTES.TXT", 0, b"", ["notes.bak"]),
    ("either case", ["MiXeD.TxT"], "mixed.txt", 0, b"", []),
    ("missing file", ["keep.txt"], "GONE.TXT", 2, b"File not found\n", ["keep.txt"]),
    ("wildcard", ["a.txt", "b.txt"], "*.TXT", 5, b"Access denied\n", ["a.txt", "b.txt"]),
    ("directory", ["folder/inner.txt"], "FOLDER", 5, b"Access denied\n", ["folder/inner.txt"]),
    ("missing directory", ["keep.txt"], "NOWHERE\\KEEP.TXT", 3, b"Path not found\n",
     ["keep.txt"]),
]


@pytest.mark.parametrize("name,files,target,status,message,left", DEL_CASES,
                         ids=[c[0] for c in DEL_CASES])
def test_del_deletes_exactly_what_it_names(tree, name, files, target, status, message, left):
    for f in files:
        tree.make(f)
    got = run_to_file([KV_COMMAND, "/C", "DEL", tree.dos + "\\" + target])
    assert got[0] == status, got
    assert got[1] == message
    remaining = sorted(os.path.relpath(os.path.join(r, f), tree.host).replace(os.sep, "/")
                       for r, _, fs in os.walk(tree.host) for f in fs)
    assert remaining == sorted(left)


def test_a_read_only_file_stays(tree):
    path = tree.make("locked.txt")
    os.chmod(path, 0o444)
    got = run_to_file([KV_COMMAND, "/C", "DEL", tree.dos + "\\LOCKED.TXT"])
    assert got[:2] == (5, b"Access denied\n")
    assert os.path.exists(path)


def test_a_long_name_is_deleted_by_its_short_name_from_dir(tree):
    path = tree.make("A long file name.text")
    status, out, _ = run_to_file([KV_COMMAND, "/C", "DIR", tree.dos, "/B"])
    assert status == 0
    names = out.decode().split()
    assert len(names) == 1 and "~" in names[0], out
    got = run_to_file([KV_COMMAND, "/C", "DEL", tree.dos + "\\" + names[0]])
    assert got[0] == 0, got
    assert not os.path.exists(path)


def test_two_names_that_share_a_short_name_are_both_left(tree):
    # Wine gives names that differ in case alone one short name: neither can be reached.
    tree.make("old.bak")
    tree.make("OLD.BAK")
    status, out, _ = run_to_file([KV_COMMAND, "/C", "DEL", tree.dos + "\\OLD.BAK"])
    assert status != 0, out
    assert os.path.exists(tree.path("old.bak")) and os.path.exists(tree.path("OLD.BAK"))


def test_a_stale_hand_over_is_refused_not_followed(tree):
    # The program's hand-over names the entry it confirmed: another file under the name
    # is not deleted.
    path = tree.make("report.txt")
    dos = tree.dos + "\\REPORT.TXT"
    got = run_to_file([KV_COMMAND, "/C", "DEL", dos], DOSDELETE=dos + "|1|0|2|0")
    assert got[0] == 2, got
    assert os.path.exists(path)
    got = run_to_file([KV_COMMAND, "/C", "DEL", dos], DOSDELETE=dos + "|1|x")
    assert got[0] == 5, got
    assert os.path.exists(path)


@pytest.mark.skipif(not os.path.exists(LINUX_KV_COMMAND),
                    reason="the Linux build (build/debug) is not there to compare with")
@pytest.mark.parametrize("target", ["GONE.TXT", "*.TXT", "FOLDER", "NOWHERE\\X", "KEEP.TXT"])
def test_del_says_what_the_linux_build_says(tree, target):
    tree.make("keep.txt")
    tree.make("a.txt")
    tree.make("folder/inner.txt")
    windows = run_to_file([KV_COMMAND, "/C", "DEL", tree.dos + "\\" + target])
    tree.make("keep.txt") if not os.path.exists(tree.path("keep.txt")) else None
    linux = run_linux([LINUX_KV_COMMAND, "/C", "DEL " + tree.dos + "\\" + target], tree.host)
    assert windows[:2] == linux[:2]


@pytest.mark.skipif(not os.path.exists(LINUX_KV_COMMAND),
                    reason="the Linux build (build/debug) is not there to compare with")
@pytest.mark.parametrize("words", [["--help"], ["--version"], ["/C", "COPY", "A", "B"], []])
def test_help_and_refusals_are_the_linux_builds(words):
    windows = run_to_file([KV_COMMAND] + words)
    # The Linux build takes the command after /C as one word, as the program starts it.
    linux_words = words[:1] + [" ".join(words[1:])] if len(words) > 1 else words
    linux = run_linux([LINUX_KV_COMMAND] + linux_words, None)
    assert windows[:2] == linux[:2]


def test_del_on_the_console_shows_its_message(tree):
    tree.make("keep.txt")
    session = ConsoleSession([KV_COMMAND, "/C", "DEL", tree.dos + "\\GONE.TXT"])
    assert session.wait_for("File not found"), session.text()
    assert session.finish() == 2


def test_a_command_in_one_pair_of_quotes_is_that_command(tree):
    # As cmd.exe's /C takes it: "DEL X" is DEL X (wine quotes the one word with blanks).
    path = tree.make("quoted.txt")
    kept = tree.make("kept.txt")
    got = run_to_file([KV_COMMAND, "/C", "DEL " + tree.dos + "\\QUOTED.TXT"])
    assert got[0] == 0, got
    assert not os.path.exists(path) and os.path.exists(kept)
    got = run_to_file([KV_COMMAND, "/C", "DEL " + tree.dos + "\\*.TXT"])
    assert got[:2] == (5, b"Access denied\n"), got
    assert os.path.exists(kept)
