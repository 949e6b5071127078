"""The walk with its read-ahead forced on and off (DOSREADAHEAD=ON / OFF): the same prompts
in the same order, the same counts and the same files left, over deep, wide and changing
trees; a directory swapped, replaced by a link or removed while the readers are ahead of
the walk is refused or told as without them; Q and Ctrl-C end the run at once."""

import os
import re
import shutil

import pytest

from support.programs import KV_ZAPR, bound, zapr
from support.report import ends_with_report, screen_text
from support.trees import drives_of, make_tree, on_drive

SETTINGS = ("ON", "OFF")
READER = "kv-read-ahead"
# The one line of a run that may differ between two runs of the same walk.
ELAPSED = re.compile(rb"Elapsed Time +\d+ Min +\d+ Sec")


def timeless(text):
    return ELAPSED.sub(b"Elapsed Time", text)


def two_readers_possible():
    return len(os.sched_getaffinity(0)) >= 2


def left_over(root):
    """Every path below root, sorted: what a run left."""
    found = []
    for top, dirs, files in os.walk(root):
        rel = os.path.relpath(top, root)
        found += [os.path.join(rel, n) for n in dirs + files]
    return sorted(found)


def deep_tree():
    # Deeper than a DOS path reaches, so the deepest levels are told as not searched.
    files, path = ["TOP.BAK"], ""
    for depth in range(40):
        path += "D/"
        files += [path + "F%d.BAK" % depth, path + "K%d.TXT" % depth]
    return files


def wide_tree():
    files = []
    for i in range(300):
        files += ["W/S%03d/A.BAK" % i, "W/S%03d/B.TXT" % i]
        if i % 7 == 0:
            files += ["W/S%03d/IN/C.BAK" % i]
    return files


def shaped_tree():
    # Long names with aliases, names alike but for case, a hidden directory the walk
    # passes over, and files beside directories at every level.
    files = ["long_directory_name_%d/report_file_%d.bak" % (i, i) for i in range(30)]
    files += ["x/Mixed/a.bak", "x/mixed2/b.bak", "x/.hidden/c.bak", "x/y/z/d.bak", "e.bak"]
    return files


TREES = {"deep": deep_tree, "wide": wide_tree, "shaped": shaped_tree}
# Answers for the prompted runs: enough to reach the end, kept and deleted by turns.
ANSWERS = b"yn" * 400


def run_with(tmp_path, setting, files, args, keys):
    drive = os.path.join(str(tmp_path), setting, "A")
    os.makedirs(os.path.join(str(tmp_path), setting, "C"))
    os.makedirs(drive)
    make_tree(drive, files)
    result = zapr(*args, input=keys, DOSREADAHEAD=setting, **on_drive(drive))
    return result.returncode, timeless(result.stdout), left_over(drive)


@pytest.mark.parametrize("shape", sorted(TREES))
@pytest.mark.parametrize("mode", ["prompted", "without prompts"])
def test_the_same_run_with_the_read_ahead_on_and_off(tmp_path, shape, mode):
    args = ["A:\\*.BAK"] if mode == "prompted" else ["-P", "A:\\*.BAK"]
    runs = {s: run_with(tmp_path, s, TREES[shape](), args, ANSWERS) for s in SETTINGS}
    assert runs["ON"][0] == runs["OFF"][0]
    assert runs["ON"][1] == runs["OFF"][1]
    assert runs["ON"][2] == runs["OFF"][2]
    # Each run did reach the tree's files.
    assert b".BAK" in runs["ON"][1] or mode != "prompted"
    assert len(runs["ON"][2]) < len(left_over_of_files(TREES[shape]()))


def left_over_of_files(files):
    """Every path a tree of these files holds."""
    paths = set()
    for f in files:
        parts = f.split("/")
        for i in range(1, len(parts) + 1):
            paths.add(os.path.join(*parts[:i]))
    return paths


def reader_threads(pid):
    """The read-ahead threads of the process pid."""
    names = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                names.append(f.read().strip())
    except OSError:
        return 0
    return names.count(READER)


def change_tree(w):
    """While the walk waits at a prompt in W with the readers ahead of it: S005 swapped for
    another directory, S009 for a link to one, S007 removed, S011 emptied of its file."""
    os.rename(os.path.join(w, "S005"), os.path.join(w, "OLD5"))
    make_tree(w, ["S005/NEW.BAK"])
    os.rename(os.path.join(w, "S009"), os.path.join(w, "OLD9"))
    os.symlink("OLD5", os.path.join(w, "S009"))
    shutil.rmtree(os.path.join(w, "S007"))
    os.unlink(os.path.join(w, "S011", "A.BAK"))


def prompted_run(pty_session, tmp_path, setting, at_first_prompt, keys_then):
    """A prompted run over W with 150 subdirectories: at_first_prompt(session, W) runs at
    the prompt for W's own file, then every prompt is answered from keys_then. Most
    subdirectories hold no match, so the walk passes them without a prompt."""
    base = os.path.join(str(tmp_path), setting)
    drive = os.path.join(base, "A")
    os.makedirs(os.path.join(base, "C"))
    files = ["W/FIRST.BAK"] + ["W/S%03d/A.TXT" % i for i in range(150)]
    files += ["W/S%03d/A.BAK" % i for i in (5, 7, 9, 11, 148, 149)]
    make_tree(drive, files)
    s = pty_session([KV_ZAPR, "A:\\*.BAK"], drives=drives_of(drive), cwd=base,
                    DOSREADAHEAD=setting)
    s.wait_for(b"A:\\W\\FIRST.BAK (Y/N/Q)? ")
    readers = reader_threads(s.child.pid)
    at_first_prompt(s, os.path.join(drive, "W"))
    for key in keys_then:
        s.send(key)
    status = s.finish()
    return status, screen_text(s.raw), readers, left_over(drive)


def test_a_tree_changed_while_the_readers_are_ahead_is_refused_as_without_them(pty_session,
                                                                              tmp_path):
    runs = {s: prompted_run(pty_session, tmp_path, s, lambda session, w: change_tree(w),
                            "n" * 10) for s in SETTINGS}
    status, text, readers, left = runs["ON"]
    assert status == runs["OFF"][0]
    assert timeless(text) == timeless(runs["OFF"][1])
    assert left == runs["OFF"][3]
    assert b"Directory changed, not searched: A:\\W\\S005\\*.BAK" in text
    # Nothing is offered from the directory put in S005's place, through the link put in
    # S009's, or from what was removed: those are told as changed, and that is all.
    offered = b"\n".join(line for line in text.split(b"\n")
                         if not line.startswith(b"Directory changed, not searched: "))
    for gone in (b"NEW.BAK", b"S009\\", b"S007\\", b"S011\\"):
        assert gone not in offered
    assert b"A:\\W\\S149\\A.BAK (Y/N/Q)? n" in text
    if two_readers_possible():
        assert readers > 0, "the readers were not running at the prompt"
    assert runs["OFF"][2] == 0


@pytest.mark.parametrize("key, told", [(b"q", None), (b"\x03", b"Control-Break pressed")])
def test_q_and_ctrl_c_end_the_run_at_once_with_the_readers(pty_session, tmp_path, key, told):
    runs = {}
    for setting in SETTINGS:
        runs[setting] = prompted_run(pty_session, tmp_path, setting,
                                     lambda session, w: session.send(key), b"")
    status, text, readers, left = runs["ON"]
    assert (status, timeless(text), left) == (runs["OFF"][0], timeless(runs["OFF"][1]),
                                              runs["OFF"][3])
    assert b"S000" not in text
    if told is None:
        assert ends_with_report(text, 0, 0, 1)
    else:
        assert told in text
    if two_readers_possible():
        assert readers > 0, "the readers were not running at the prompt"


def limited_to(descriptors):
    import resource

    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
    return limit


def test_a_run_short_of_descriptors_runs_as_without_the_read_ahead(tmp_path):
    """At the fewest descriptors a run needs without the read-ahead, neither the walk nor
    the start of a deletion's interpreter finds one missing with it: the readers keep
    clear of the limit, and the walk takes theirs back should it run out."""
    files = ["W/S%03d/A.BAK" % i for i in range(120)] + ["W/S%03d/T/B.BAK" % i for i in range(3)]
    fewest = None
    for descriptors in range(4, 24):
        off = run_limited(tmp_path, "OFF", files, descriptors)
        if off[0] == 0 and b"Too many open files" not in off[1]:
            fewest = descriptors
            break
    assert fewest is not None, "no run without the read-ahead completed"
    on = run_limited(tmp_path, "ON", files, fewest)
    assert on == off
    assert b"A:\\W\\S119\\A.BAK" in on[1]


def run_limited(tmp_path, setting, files, descriptors):
    base = os.path.join(str(tmp_path), "%s%d" % (setting, descriptors))
    drive = os.path.join(base, "A")
    os.makedirs(os.path.join(base, "C"))
    make_tree(drive, files)
    result = zapr("-V", "-P", "A:\\*.BAK", input=None, DOSREADAHEAD=setting,
                  preexec_fn=limited_to(descriptors), **on_drive(drive))
    return result.returncode, timeless(result.stdout), left_over(drive)
