"""What a user sees of the files a run acts on: the host path beside an aliased DOS path at
the prompt, -L (list only), -V (each file named once it is deleted) and -H (dot
directories passed over), end to end on real trees."""

import os
import re

from support.dos_names import dos_name
from support.programs import KV_ZAPR, zapr
from support.pty_session import CURSOR_REQUEST
from support.report import asked, prompts, screen_text, totals, whole_run
from support.trees import drives_of, exists, make_tree, manifest, on_drive, put_file


def shown(name):
    """A host name as DIR shows it: \\xHH for every byte that cannot show as itself."""
    out = b""
    text = name.decode("utf-8", errors="surrogateescape")
    for ch in text:
        code = ord(ch)
        if 0xDC80 <= code <= 0xDCFF:
            out += b"\\x%02X" % (code - 0xDC00)
        elif code < 0x20 or code == 0x7F or ch == "\\" or 0x80 <= code <= 0x9F:
            out += b"\\x%02X" % code
        else:
            out += ch.encode()
    return out


def test_aliased_paths_are_asked_with_their_host_path(drive):
    make_tree(drive, ["My Report.bak", ".git/config", "PLAIN.BAK", "sub/X.BAK"])
    result = zapr("A:\\*", input=b"nnnn", **on_drive(drive))
    assert result.returncode == 0
    assert asked(result.stdout) == [
        (b"A:\\MYR~YR5B.BAK", b"My Report.bak"), (b"A:\\PLAIN.BAK", None),
        (b"A:\\GIT~Q96N\\CONFIG", b".git/config"), (b"A:\\SUB\\X.BAK", None)]
    assert b"\nA:\\MYR~YR5B.BAK (My Report.bak) (Y/N/Q)? " in result.stdout


def test_host_bytes_that_cannot_show_are_written_as_dir_writes_them(drive):
    names = [b"tab\there.bak", b"esc\x1b[31m.bak", b"caf\xe9.bak", b"back\\slash.bak"]
    for name in names:
        put_file(drive, name)
    result = zapr("A:\\*.BAK", input=b"n" * len(names), **on_drive(drive))
    assert result.returncode == 0
    expected = sorted((b"A:\\" + dos_name(n), shown(n)) for n in names)
    assert sorted(asked(result.stdout)) == expected
    assert b"\x1b" not in result.stdout


def test_a_long_host_path_is_never_cut_and_the_answer_lands_behind_it(pty_session, drive):
    # Three directories of 200 bytes: the prompt wraps over many lines of 80 columns.
    long_dirs = ["d" * 199 + str(i) for i in range(3)]
    path = "/".join(long_dirs) + "/keep.bak"
    make_tree(drive, [path])
    s = pty_session([KV_ZAPR, "A:\\*.BAK"], drives=drives_of(drive), cwd=os.path.dirname(drive))
    dos = "A:\\" + "\\".join(dos_name(d.encode()).decode() for d in long_dirs) + "\\KEEP.BAK"
    prompt = dos + " (" + path + ") (Y/N/Q)? "
    s.wait_for(prompt.encode() + CURSOR_REQUEST)
    end = len("\n" + prompt) - 1
    row_end, column_end = divmod(end, 80)

    def cursor_behind_prompt():
        top = next(r for r in range(s.screen.lines) if s.line(r).startswith("A:\\"))
        return (s.screen.cursor.y, s.screen.cursor.x) == (top + row_end, column_end)

    assert s.wait_until(cursor_behind_prompt), (s.screen.cursor.y, s.screen.cursor.x)
    for key in ("x", "7"):
        s.send(key)
        assert s.wait_until(cursor_behind_prompt), s.screen.display
    s.send("n")
    assert s.finish() == 0
    assert exists(drive, path)
    assert totals(screen_text(s.raw)) == (0, 1, 3)


def test_list_only_lists_what_a_run_would_offer_and_deletes_nothing(drive):
    make_tree(drive, ["My Report.bak", ".git/config.bak", "PLAIN.BAK", "KEEP.TXT"])
    before = manifest(drive)
    listed = (re.escape(b"\nA:\\MYR~YR5B.BAK (My Report.bak)\nA:\\PLAIN.BAK"
                        b"\nA:\\GIT~Q96N\\CONFIG.BAK (.git/config.bak)"))
    for words in (["-L"], ["-l"], ["-LP"], ["-p", "-L"], ["-Lt"]):
        result = zapr(*words, "A:\\*.BAK", input=None, **on_drive(drive))
        assert result.returncode == 0, words
        assert whole_run(listed, 0, 4, 1).match(result.stdout), (words, result.stdout)
        assert manifest(drive) == before, words


def test_list_only_starts_no_interpreter(drive):
    make_tree(drive, ["A.BAK"])
    result = zapr("-LP", "A:\\*.BAK", input=None, COMSPEC="/nonexistent/interpreter",
                  **on_drive(drive))
    assert result.returncode == 0
    assert result.stderr == b""
    assert exists(drive, "A.BAK")


def test_verbose_names_each_file_deleted_without_prompts(drive):
    make_tree(drive, ["My Report.bak", "PLAIN.BAK", "KEEP.TXT"])
    for words in (["-PV"], ["-v", "-p"]):
        result = zapr(*words, "A:\\*.BAK", input=None, **on_drive(drive))
        assert result.returncode == 0
        named = re.escape(b"\nA:\\MYR~YR5B.BAK (My Report.bak)\nA:\\PLAIN.BAK")
        assert whole_run(named, 2, 1, 0).match(result.stdout), result.stdout
        assert sorted(os.listdir(drive)) == ["KEEP.TXT"]
        make_tree(drive, ["My Report.bak", "PLAIN.BAK"])


def test_verbose_with_prompts_adds_nothing(drive):
    make_tree(drive, ["PLAIN.BAK"])
    result = zapr("-V", "A:\\*.BAK", input=b"y", **on_drive(drive))
    assert whole_run(re.escape(b"\nA:\\PLAIN.BAK (Y/N/Q)? "), 1, 0, 0).match(result.stdout)


def test_dot_directories_passed_over_unless_the_mask_is_in_one(drive):
    make_tree(drive, [".git/config", ".git/hooks/pre-commit.sample", "src/config", "config"])
    result = zapr("-HP", "A:\\CONFIG", input=None, **on_drive(drive))
    assert result.returncode == 0
    assert totals(result.stdout) == (2, 0, 1)
    assert exists(drive, ".git/config") and not exists(drive, "src/config")
    # A mask that names the dot directory, or one typed inside it, still searches it.
    result = zapr("-HP", "A:\\GIT~Q96N\\*.SAM", input=None, **on_drive(drive))
    assert totals(result.stdout) == (1, 1, 1)
    result = zapr("-HP", "CONFIG", input=None, **on_drive(drive, os.path.join(drive, ".git")))
    assert totals(result.stdout) == (1, 0, 1)
    assert not exists(drive, ".git/config")
