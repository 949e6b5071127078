"""kv-command's DIR end to end on real trees: DOS 6's layout, each entry's host name beside
its DOS name, /A /S /B /W /P, DOS's messages, and links listed but never followed."""

import os
import re
import subprocess
import time

import pytest

from support import dos_names
from support.programs import KV_COMMAND, command, dos_env, zapr
from support.report import prompts, screen_text

MARK_NOTE = ("* shares its DOS name with another entry: it cannot be opened or deleted "
             "through that name")
WHEN = time.mktime((2026, 3, 22, 14, 5, 0, 0, 0, -1))
DIR_WHEN = time.mktime((1994, 5, 31, 6, 22, 0, 0, 0, -1))


def dir_of(drive_root, text, *switches, **kw):
    """kv-command /C DIR with the given path and switches; the CompletedProcess."""
    return command("/C", " ".join(["DIR", text, *switches]).rstrip(),
                   drives={"A": str(drive_root)}, **kw)


# -- what DOS 6 would print, worked out from the host tree ------------------------------

def clock(when):
    t = time.localtime(when)
    hour = t.tm_hour % 12 or 12
    return (f"{t.tm_mon:02d}-{t.tm_mday:02d}-{t.tm_year % 100:02d}  "
            f"{hour:2d}:{t.tm_min:02d}{'a' if t.tm_hour < 12 else 'p'}")


def entry_line(dos, is_dir, size, when):
    stem, _, ext = (dos, "", "") if dos in (".", "..") else dos.partition(".")
    middle = f"{'<DIR>':<13}" if is_dir else f"{size:>13,}"
    return f"{stem:<8} {ext:<3} {middle} {clock(when)}"


def shown(host):
    """The host name as DIR may show it: printable ASCII but '\\', and whole UTF-8
    characters that show as themselves; every other byte as \\xHH."""
    out, i = "", 0
    while i < len(host):
        c = host[i]
        if 0x20 <= c < 0x7F and c != 0x5C:
            out, i = out + chr(c), i + 1
            continue
        for n in (2, 3, 4):
            piece = host[i:i + n]
            if c >= 0xC2 and dos_names.high_bytes_allowed(piece) and len(piece.decode(
                    "utf-8", "ignore")) == 1:
                out, i = out + piece.decode("utf-8"), i + n
                break
        else:
            out, i = out + f"\\x{c:02X}", i + 1
    return out


def volume_lines(root):
    dev = os.stat(root).st_dev
    return [" Volume in drive A has no label",
            f" Volume Serial Number is {os.major(dev) & 0xFFFF:04X}-{os.minor(dev) & 0xFFFF:04X}"]


def count_line(files, size):
    return f"{files:>9,} file(s) {size:>14,} bytes"


def split_free_line(lines):
    """The listing's lines with the free-bytes line taken out, and its number. The number
    is checked against statvfs with room for what other processes write meanwhile."""
    found = [i for i, line in enumerate(lines) if line.endswith(" bytes free")]
    assert len(found) == 1, lines
    line = lines[found[0]]
    number = line[:-len(" bytes free")]
    assert re.fullmatch(r" *\d{1,3}(,\d{3})*", number) and len(number) >= 32, line
    return lines[:found[0]] + lines[found[0] + 1:], int(number.replace(",", ""))


def assert_free_near(root, free):
    st = os.statvfs(root)
    assert abs(free - st.f_bavail * st.f_frsize) < max(st.f_blocks * st.f_frsize // 100, 1 << 26)


def listing_lines(result):
    assert result.stderr == b""
    return result.stdout.decode("utf-8").split("\n")[:-1]


# -- the layout, entry by entry -------------------------------------------------------

# host name, kind, size, what DIR shows after the time ("" for nothing, None where the
# DOS-name model decides: the host name when it gets an alias), listed without /A.
LAYOUT = [
    (b"readme.txt", "file", 1234, "", True),
    (b"CMakeLists.txt", "file", 7, "  CMakeLists.txt", True),
    (b"notes.old.txt", "file", 20000, "  notes.old.txt", True),
    (b"caf\xc3\xa9.txt", "file", 3, "", True),
    (b"Makefile~", "file", 1048576, "  Makefile~", True),
    (b"sub", "dir", 0, "", True),
    (b".profile", "file", 5, "  .profile", False),
    (b"nul.txt", "file", 0, None, True),
    (b"con", "file", 1, None, True),
    (b"old.bak", "file", 2, " *old.bak", True),
    (b"OLD.BAK", "file", 3, " *OLD.BAK", True),
    (b"bad\x1b[31mname\x07", "file", 4, "  bad\\x1B[31mname\\x07", True),
    (b"\xe2\x80\xaetxt.exe", "file", 6, "  \\xE2\\x80\\xAEtxt.exe", True),
    (b"pipe", "fifo", 0, "", False),
    (b"link", "link", len(b"/etc"), "", True),
]


@pytest.fixture
def layout_tree(tmp_path):
    root = tmp_path / "A"
    proj = root / "PROJ"
    proj.mkdir(parents=True)
    base = os.fsencode(proj)
    for name, kind, size, _, _ in LAYOUT:
        path = os.path.join(base, name)
        if kind == "dir":
            os.mkdir(path)
        elif kind == "fifo":
            os.mkfifo(path)
        elif kind == "link":
            os.symlink(b"/etc", path)
        else:
            with open(path, "wb") as f:
                f.truncate(size)
        os.utime(path, (WHEN, WHEN), follow_symlinks=False)
    for d in (proj, root):
        os.utime(d, (DIR_WHEN, DIR_WHEN))
    return root


def expected_layout(show_hidden):
    rows = [(name, kind, size, tail) for name, kind, size, tail, plain in LAYOUT
            if plain or show_hidden]
    dos = {name: dos_names.dos_name(name).decode("utf-8") for name, *_ in LAYOUT}
    rows.sort(key=lambda r: (dos[r[0]].encode("utf-8"), r[0]))
    lines = [entry_line(".", True, 0, DIR_WHEN), entry_line("..", True, 0, DIR_WHEN)]
    for name, kind, size, tail in rows:
        if tail is None:
            tail = "" if dos[name].encode() == dos_names.upper(name) else "  " + shown(name)
        lines.append(entry_line(dos[name], kind == "dir", size, WHEN) + tail)
    files = len(rows) + 2
    return lines, count_line(files, sum(r[2] for r in rows if r[1] != "dir"))


@pytest.mark.parametrize("switches", [(), ("/A",)], ids=["plain", "all"])
def test_layout_of_one_directory(layout_tree, switches):
    entries, counted = expected_layout(show_hidden=bool(switches))
    result = dir_of(layout_tree, "A:\\PROJ", *switches)
    lines, free = split_free_line(listing_lines(result))
    assert lines == volume_lines(layout_tree) + ["", " Directory of A:\\PROJ", ""] + entries + [
        counted, MARK_NOTE]
    assert_free_near(layout_tree, free)
    assert result.returncode == 0


def test_wide_and_bare_forms(layout_tree):
    dos = sorted(dos_names.dos_name(n).decode() for n, *_, plain in LAYOUT if plain)
    cells = ["[.]", "[..]"] + [f"[{d}]" if d == "SUB" else d + ("*" if d == "OLD.BAK" else "")
                               for d in dos]
    wide = [
        "".join(f"{c:<15}" for c in cells[i:i + 5]).rstrip() for i in range(0, len(cells), 5)]
    lines, _ = split_free_line(listing_lines(dir_of(layout_tree, "A:\\PROJ", "/W")))
    assert lines[5:-2] == wide
    bare = dir_of(layout_tree, "A:\\PROJ\\", "/B")
    assert (bare.returncode, listing_lines(bare)) == (0, dos)


# -- /S over a tree --------------------------------------------------------------------

THREE_LEVELS = {
    "": [("top.txt", 10), ("L1", None)],
    "L1": [("a.txt", 1000), ("b.dat", 2), ("L2", None), ("empty", None)],
    "L1/L2": [("c.txt", 30000), ("L3", None)],
    "L1/L2/L3": [("d.txt", 4), ("long name.txt", 5)],
    "L1/empty": [],
}


@pytest.fixture
def three_levels(tmp_path):
    root = tmp_path / "A"
    root.mkdir()
    for rel, entries in THREE_LEVELS.items():
        for name, size in entries:
            path = root / rel / name
            if size is None:
                path.mkdir()
            else:
                path.write_bytes(b"x" * size)
                os.utime(path, (WHEN, WHEN))
    for rel in sorted(THREE_LEVELS, key=len, reverse=True):
        os.utime(root / rel, (DIR_WHEN, DIR_WHEN))
    return root


def dos_dir(rel):
    return "A:\\" + "\\".join(dos_names.dos_name(p.encode()).decode() for p in rel.split("/")
                              if p)


def expected_tree(rel, only_txt):
    """The /S listing below rel: its headings, lines and count lines, and the totals."""
    out, files, size = [], 0, 0
    rows = [(".", None), ("..", None)] if rel else []
    rows += sorted(THREE_LEVELS[rel], key=lambda r: dos_names.dos_name(r[0].encode()))
    shown_rows = [r for r in rows
                  if not only_txt or dos_names.dos_name(r[0].encode()).endswith(b".TXT")]
    if shown_rows:
        out += ["", " Directory of " + (dos_dir(rel) if rel else "A:\\"), ""]
        for name, length in shown_rows:
            dos = name if name in (".", "..") else dos_names.dos_name(name.encode()).decode()
            tail = "" if dos.encode() == dos_names.upper(name.encode()) else "  " + name
            out.append(entry_line(dos, length is None, length, DIR_WHEN if length is None
                                  else WHEN) + tail)
        files = len(shown_rows)
        size = sum(length or 0 for _, length in shown_rows)
        out.append(count_line(files, size))
    for name, length in rows:
        if length is None and name not in (".", ".."):
            below, f, s = expected_tree(f"{rel}/{name}".strip("/"), only_txt)
            out, files, size = out + below, files + f, size + s
    return out, files, size


@pytest.mark.parametrize("pattern", ["A:\\", "A:\\*.TXT"])
def test_subdirectories_each_under_its_heading_with_a_grand_total(three_levels, pattern):
    body, files, size = expected_tree("", only_txt=pattern.endswith("TXT"))
    lines, free = split_free_line(listing_lines(dir_of(three_levels, pattern, "/S")))
    assert lines == volume_lines(three_levels) + body + [
        "", "Total files listed:", count_line(files, size)]
    assert_free_near(three_levels, free)


def test_subdirectories_by_the_thousand(tmp_path):
    """Each directory's listing is given back before the next is read, so a tree of
    thousands of directories lists in the memory of one path through it."""
    root = tmp_path / "A"
    for i in range(3000):
        leaf = root / f"d{i // 100:02d}" / f"s{i % 100:02d}"
        leaf.mkdir(parents=True)
        (leaf / "f.txt").write_bytes(b"12345")
    result = dir_of(root, "A:\\", "/S")
    lines, _ = split_free_line(listing_lines(result))
    assert result.returncode == 0
    assert sum(line.startswith(" Directory of ") for line in lines) == 1 + 30 + 3000
    assert lines[-2:] == ["Total files listed:", count_line(30 + 30 * 102 + 3000 * 3, 5 * 3000)]


def test_output_that_cannot_be_written_ends_the_listing(tmp_path):
    """A reader that goes away (DIR /S | head) ends the listing: it never walks the
    rest of the drive for nobody."""
    root = tmp_path / "A"
    for i in range(300):
        (root / f"d{i:03d}").mkdir(parents=True)
    reader, writer = os.pipe()
    os.close(reader)
    try:
        result = command("/C", "DIR A:\\ /S", drives={"A": str(root)}, stdout=writer, timeout=30)
    finally:
        os.close(writer)
    assert result.returncode == 1


def test_directories_past_dos_limits_are_named_and_passed_over(tmp_path):
    """A directory part holds at most 65 characters: seven levels of eight fit, the
    eighth is named and not listed, as the walk names it and does not search it."""
    root = tmp_path / "A"
    level = root
    for _ in range(9):
        level = level / "dddddddd"
        level.mkdir(parents=True)
        (level / "f.txt").write_bytes(b"")
    result = dir_of(root, "A:\\", "/S", "/B")
    expected = ["A:\\DDDDDDDD"]
    for depth in range(1, 8):
        here = "A:" + "\\DDDDDDDD" * depth
        expected += [here + "\\DDDDDDDD", here + "\\F.TXT"]
    expected.append("Path too long, not listed: A:" + "\\DDDDDDDD" * 8)
    assert (result.returncode, listing_lines(result)) == (0, expected)
    # kv-zapr ends with status 1 after a directory it could not search.
    offered = zapr_prompts(root, answers=10, status=1)
    assert offered == [p for p in expected if p.endswith("F.TXT")]


def zapr_prompts(root, answers, status=0):
    """The DOS paths kv-zapr offers for A:\\* on the tree, every prompt answered N."""
    result = zapr("A:\\*", drives={"A": str(root)}, input=b"N" * answers)
    assert result.returncode == status
    return [p.decode("utf-8") for p in prompts(result.stdout)]


def test_bare_paths_under_s_are_the_paths_kv_zapr_offers(three_levels):
    extra = three_levels / "L1" / "L2"
    (extra / ".hidden").write_bytes(b"h")
    (extra / "dup").mkdir()
    (extra / "DUP").mkdir()
    (extra / "dup" / "inside.txt").write_bytes(b"i")
    (extra / "L3" / "Makefile~").write_bytes(b"m")
    os.mkfifo(three_levels / "L1" / "fifo")
    result = dir_of(three_levels, "A:\\", "/S", "/B", "/A")
    listed = listing_lines(result)
    directories = {dos_dir(os.path.relpath(d, three_levels))
                   for d, _, _ in os.walk(three_levels) if d != str(three_levels)}
    files = [p for p in listed if p not in directories]
    assert result.returncode == 0 and len(files) < len(listed)
    # DUP and dup share one DOS name: kv-zapr searches neither, says so, and fails the run.
    assert files == zapr_prompts(three_levels, answers=len(listed), status=1)
    assert "A:\\L1\\L2\\DUP" in listed and not any("INSIDE" in p for p in listed)


# -- messages --------------------------------------------------------------------------

MESSAGES = {
    # parameters: the whole output
    "unmapped_drive": ("Q:\\", "Invalid drive specification\n"),
    "missing_directory": ("A:\\NONE\\*.*", "Path not found\n"),
    "above_the_root": ("A:\\..\\X", "Path not found\n"),
    "unknown_switch": ("A:\\ /S /X", "Invalid switch - /X\n"),
    "unknown_switch_run_on": ("/B/Q", "Invalid switch - /Q\n"),
    "two_paths": ("A:\\ A:\\SUB", "Too many parameters - A:\\SUB\n"),
    "redirection": ("A:\\ > A:\\OUT.TXT", "Redirection and pipes are not supported\n"),
    "nothing_bare": ("A:\\*.ZZZ /B", "File not found\n"),
}


@pytest.mark.parametrize("case", MESSAGES)
def test_dos_messages(tmp_path, case):
    (tmp_path / "A" / "SUB").mkdir(parents=True)
    text, message = MESSAGES[case]
    result = dir_of(tmp_path / "A", text)
    assert (result.returncode, result.stdout.decode()) == (1, message)
    assert os.listdir(tmp_path / "A") == ["SUB"]


def test_file_not_found_under_its_heading(tmp_path):
    root = tmp_path / "A"
    (root / "SUB").mkdir(parents=True)
    heading = volume_lines(root) + ["", " Directory of A:\\SUB", "", "File not found"]
    assert listing_lines(dir_of(root, "A:\\SUB\\*.ZZZ")) == heading
    assert listing_lines(dir_of(root, "A:\\*.ZZZ", "/S")) == volume_lines(root) + [
        "", "File not found"]
    assert dir_of(root, "A:\\*.ZZZ", "/S").returncode == 1


def test_names_without_a_path_and_dos_defaults(tmp_path):
    root = tmp_path / "A"
    (root / "SUB").mkdir(parents=True)
    for name in ("readme.txt", "readme", "readme.doc", "other.txt"):
        (root / "SUB" / name).write_bytes(b"")
    cases = {
        # path, current directory: the bare names
        ("", "SUB"): ["OTHER.TXT", "README", "README.DOC", "README.TXT"],
        ("README", "SUB"): ["README", "README.DOC", "README.TXT"],
        (".TXT", "SUB"): ["OTHER.TXT", "README.TXT"],
        ("README.", "SUB"): ["README"],
        ("A:SUB", ""): ["OTHER.TXT", "README", "README.DOC", "README.TXT"],
        ("..\\SUB\\R*.T?T", "SUB"): ["README.TXT"],
        ("a:/sub/", ""): ["OTHER.TXT", "README", "README.DOC", "README.TXT"],
    }
    for (path, cwd), names in cases.items():
        result = dir_of(root, path, "/B", cwd=root / cwd)
        assert (result.returncode, listing_lines(result)) == (0, names), path


# -- links and changes under the listing ----------------------------------------------

def test_links_are_listed_and_never_followed(tmp_path):
    outside = tmp_path / "outside"
    (outside / "deeper").mkdir(parents=True)
    (outside / "secret.txt").write_bytes(b"s")
    root = tmp_path / "A"
    root.mkdir()
    (root / "todir").symlink_to(outside)
    (root / "up").symlink_to("..")
    (root / "dangling").symlink_to("no/such/place")
    bare = dir_of(root, "A:\\", "/S", "/B", "/A")
    assert (bare.returncode, listing_lines(bare)) == (0, ["A:\\DANGLING", "A:\\TODIR", "A:\\UP"])
    for name, target in (("TODIR", outside), ("UP", "..")):
        result = dir_of(root, "A:\\" + name)
        lines, _ = split_free_line(listing_lines(result))
        link_time = os.lstat(root / name.lower()).st_mtime
        assert lines[5:] == [entry_line(name, False, len(str(target)), link_time),
                             count_line(1, len(str(target)))]
    assert sorted(os.listdir(outside)) == ["deeper", "secret.txt"]


@pytest.fixture
def mounted(tmp_path):
    """A drive with a tmpfs mounted on one of its directories; skipped where mounting is
    not permitted."""
    root = tmp_path / "A"
    (root / "disk").mkdir(parents=True)
    (root / "plain").mkdir()
    (root / "plain" / "here.txt").write_bytes(b"h")
    if os.geteuid() != 0 or subprocess.run(
            ["mount", "-t", "tmpfs", "kv-zapr-test", str(root / "disk")],
            capture_output=True, timeout=10).returncode != 0:
        pytest.skip("mounting a tmpfs needs root and mount(8)")
    (root / "disk" / "inside.txt").write_bytes(b"i")
    yield root
    subprocess.run(["umount", "-l", str(root / "disk")], capture_output=True, timeout=10)


def test_mount_points_are_not_listed_or_entered_but_can_be_named(mounted):
    walk = dir_of(mounted, "A:\\", "/S", "/B", "/A")
    assert (walk.returncode, listing_lines(walk)) == (0, ["A:\\PLAIN", "A:\\PLAIN\\HERE.TXT"])
    for named in ("A:\\DISK", "A:\\DISK\\"):
        result = dir_of(mounted, named, "/B")
        assert (result.returncode, listing_lines(result)) == (0, ["INSIDE.TXT"]), named


def test_nul_byte_at_a_pause_is_one_key(tmp_path):
    """A NUL byte read from a file is a key of its own, not a cursor key's first half: the
    Ctrl-C after it falls to the next pause and ends the listing there."""
    root = tmp_path / "A"
    root.mkdir()
    for i in range(80):
        (root / f"f{i:02d}.txt").write_bytes(b"")
    result = command("/C", "DIR A:\\ /B /P", drives={"A": str(root)}, input=b"\x00\x03")
    out = result.stdout.decode()
    assert out.count("Press any key to continue . . .") == 2, out
    assert out.rstrip().endswith("^C") and "F79.TXT" not in out, out


def test_directory_swapped_for_a_link_during_a_pause_is_not_entered(tmp_path):
    """The pause of /P comes while the first directory is listed, before its subdirectory
    is entered; the subdirectory is swapped for a link to a tree outside meanwhile."""
    outside = tmp_path / "outside"
    outside.mkdir()
    (outside / "secret.txt").write_bytes(b"s")
    root = tmp_path / "A"
    (root / "sub").mkdir(parents=True)
    (root / "sub" / "inside.txt").write_bytes(b"i")
    for i in range(40):
        (root / f"f{i:02d}.txt").write_bytes(b"")
    child = subprocess.Popen([KV_COMMAND, "/C", "DIR A:\\ /S /B /P"], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, env=dos_env({"A": str(root)}),
                             start_new_session=True)
    seen = b""
    while b"Press any key to continue . . ." not in seen:
        chunk = child.stdout.read1(4096)
        assert chunk, seen
        seen += chunk
    os.rename(root / "sub", tmp_path / "moved")
    (root / "sub").symlink_to(outside)
    out, _ = child.communicate(b"  ", timeout=30)
    listed = (seen + out).decode()
    assert "A:\\SUB" in listed and "SECRET" not in listed and "INSIDE" not in listed
    assert child.returncode == 0


# -- /P in a terminal ------------------------------------------------------------------

def test_pause_after_each_screenful(tmp_path, pty_session):
    root = tmp_path / "A"
    (root / "BIG").mkdir(parents=True)
    for i in range(60):
        (root / "BIG" / f"f{i:02d}.txt").write_bytes(b"")
    s = pty_session([KV_COMMAND, "/C", "DIR A:\\BIG /P"], drives={"A": str(root)})
    s.wait_for("Press any key to continue . . .")
    s.settle()
    assert s.line(0) == " Volume in drive A has no label"
    assert s.line(23).startswith("F16      TXT ")
    assert s.line(24) == "Press any key to continue . . ."
    s.send(b"x")
    s.wait_for("(continuing A:\\BIG)")
    s.wait_for("Press any key to continue . . .")
    s.send(b"\x1b[B")  # a cursor key is one key too
    assert s.finish() == 0
    assert s.raw.count(b"Press any key to continue . . .") == 2
    assert b"F59      TXT " in s.raw and b"bytes free" in s.raw


def test_ctrl_c_at_the_pause_ends_the_listing(tmp_path, pty_session):
    root = tmp_path / "A"
    root.mkdir()
    for i in range(60):
        (root / f"f{i:02d}.txt").write_bytes(b"")
    s = pty_session([KV_COMMAND, "/C", "DIR /P A:\\"], drives={"A": str(root)})
    s.wait_for("Press any key to continue . . .")
    s.send(b"\x03")
    assert s.finish() == 1
    assert screen_text(s.raw).endswith(b"^C\n") and b"F59" not in s.raw
