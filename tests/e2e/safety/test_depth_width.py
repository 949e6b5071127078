"""Trees beyond DOS's limits: 10,000 levels deep, 200,000 entries wide, and runs with few
descriptors or little address space. Each run ends cleanly, deletes what the model says and
nothing else, and its peak memory is recorded. The runs over the deep and the wide tree are
stress tests."""

import os
import resource

import pytest

from support.dos_names import dos_name
from support.programs import SANITIZED, Peak, command, zapr
from support.report import lines_after, status_told, totals
from support.texts import NO_CURRENT, TOO_LONG
from support.trees import make_canary, manifest, manifest_changes, put_file, removed
from support.walk_model import expect_masks


DEEP = 10000


def build_deep(drive, levels, victim_every):
    """A chain of directories named D, built through descriptors since its path is longer
    than the host allows; every victim_every-th level holds OLD.BAK and KEEP.TXT."""
    fd = os.open(drive, os.O_RDONLY | os.O_DIRECTORY)
    for level in range(levels):
        if level % victim_every == 0 or level == levels - 1:
            for name in ("OLD.BAK", "KEEP.TXT"):
                f = os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
                os.write(f, b"level %d" % level)
                os.close(f)
        os.mkdir("D", dir_fd=fd)
        deeper = os.open("D", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = deeper
    os.close(fd)


def survey_deep(drive):
    """{level: sorted names} of the chain, read through descriptors."""
    levels = {}
    fd = os.open(drive, os.O_RDONLY | os.O_DIRECTORY)
    level = 0
    while True:
        names = sorted(os.listdir(fd))
        levels[level] = names
        for name in names:
            if name != "D":
                f = os.open(name, os.O_RDONLY, dir_fd=fd)
                assert os.read(f, 100) == b"level %d" % level
                os.close(f)
        if "D" not in names:
            break
        deeper = os.open("D", os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=fd)
        os.close(fd)
        fd = deeper
        level += 1
    os.close(fd)
    return levels


def remove_deep(drive):
    """Takes the chain down from the top, one level at a time, without a long path."""
    top = os.path.join(drive, "D")
    while os.path.isdir(top):
        for name in os.listdir(top):
            if name != "D":
                os.unlink(os.path.join(top, name))
        if os.path.isdir(os.path.join(top, "D")):
            os.rename(os.path.join(top, "D"), os.path.join(drive, "N"))
            os.rmdir(top)
            os.rename(os.path.join(drive, "N"), top)
        else:
            os.rmdir(top)


@pytest.fixture
def deep_drive(tmp_path):
    drive = os.path.join(tmp_path, "deep")
    os.mkdir(drive)
    build_deep(drive, DEEP, 10)
    yield drive
    remove_deep(drive)


@pytest.mark.stress
def test_ten_thousand_levels_refused_past_dos_limits(deep_drive, tmp_path):
    canary = make_canary(os.fsencode(tmp_path))
    canary_before = manifest(canary)
    exp = expect_masks(deep_drive, ["A:\\*.BAK"])
    done = zapr("-P", "A:\\*.BAK", drives={"A": deep_drive}, timeout=120,
                peak=Peak.MEASURED)
    print(f"deepest tree: {DEEP} levels, peak {done.peak_kib} KiB")

    assert done.returncode == status_told(done.stdout), done.stderr
    assert lines_after(done.stdout, TOO_LONG) == exp.too_long
    assert len(exp.too_long) == 1
    assert totals(done.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)
    levels = survey_deep(deep_drive)
    assert len(levels) == DEEP + 1
    top = len(os.fsencode(deep_drive)) + 1
    gone_levels = {p[top:].count(b"D/") for p in exp.gone}
    for level, names in levels.items():
        has_victim = level < DEEP and (level % 10 == 0 or level == DEEP - 1)
        expected = (["KEEP.TXT"] if has_victim else []) + (["D"] if level < DEEP else [])
        if has_victim and level not in gone_levels:
            expected.append("OLD.BAK")
        assert names == sorted(expected), level
    assert manifest(canary) == canary_before


WIDE = 200000
WIDE_VICTIMS = ["F%06d.BAK" % i for i in range(0, WIDE, 2000)]


@pytest.fixture(scope="module")
def wide_tree(tmp_path_factory):
    drive = str(tmp_path_factory.mktemp("wide"))
    wide = os.path.join(drive, "W")
    os.makedirs(wide)
    fd = os.open(wide, os.O_RDONLY | os.O_DIRECTORY)
    for i in range(WIDE):
        if i % 2000:
            name = "f%06d.txt" % i if i % 3 else "long name %d.text" % i
            os.close(os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd))
    os.close(fd)
    yield drive
    import shutil
    shutil.rmtree(drive)


@pytest.fixture
def wide_drive(wide_tree):
    """The wide tree with its hundred *.BAK files back in place."""
    for name in WIDE_VICTIMS:
        if not os.path.exists(os.path.join(wide_tree, "W", name)):
            put_file(os.path.join(wide_tree, "W"), name.encode())
    return wide_tree


@pytest.mark.stress
def test_two_hundred_thousand_entries(wide_drive):
    done = zapr("-P", "A:\\W\\*.BAK", drives={"A": wide_drive}, timeout=240,
                peak=Peak.MEASURED)
    print(f"widest tree: 200000 entries, peak {done.peak_kib} KiB")

    assert done.returncode == status_told(done.stdout), done.stderr
    assert totals(done.stdout) == (len(WIDE_VICTIMS), WIDE - len(WIDE_VICTIMS), 0)
    left = os.listdir(os.path.join(wide_drive, "W"))
    assert len(left) == WIDE - len(WIDE_VICTIMS)
    assert not any(n.endswith(".BAK") for n in left)
    if not SANITIZED:
        assert done.peak_kib < 64 * 1024, f"peak resident memory {done.peak_kib} KiB"


@pytest.mark.stress
def test_dir_lists_two_hundred_thousand_entries_in_the_walks_memory(wide_drive):
    """DIR streams its lines from the one listing that find holds, as the walk does, so it
    needs no more memory than the walk of the same directory."""
    drives = {"A": wide_drive}
    walk_peak = zapr("-P", "A:\\W\\*.ZZZ", drives=drives, timeout=240,
                     peak=Peak.MEASURED).peak_kib
    done = command("/C", "DIR /B A:\\W", drives=drives, timeout=240, peak=Peak.MEASURED)
    dir_peak = done.peak_kib
    print(f"200000 entries: DIR peak {dir_peak} KiB, the walk's {walk_peak} KiB")

    assert (done.returncode, done.stderr) == (0, b"")
    names = sorted(dos_name(n) for n in os.listdir(os.fsencode(os.path.join(wide_drive, "W"))))
    assert done.stdout.split(b"\n")[:-1] == names
    if not SANITIZED:
        assert dir_peak <= walk_peak * 1.1, (dir_peak, walk_peak)


def limited(kind, amount):
    return lambda: resource.setrlimit(kind, (amount, amount))


def build_bushy(root):
    """Thirty levels with two branches each, every level holding files to delete and keep."""
    here = root
    for level in range(30):
        for branch in ("A", "B"):
            os.makedirs(os.path.join(here, branch), exist_ok=True)
            for name in ("OLD.BAK", "KEEP.TXT", "x y.bak"):
                put_file(os.path.join(here, branch), name.encode())
        here = os.path.join(here, "A")


LIMITS = [
    pytest.param(resource.RLIMIT_NOFILE, 16, id="sixteen-descriptors"),
    pytest.param(resource.RLIMIT_AS, 256 * 1024 * 1024, id="address-space-256MiB",
                 marks=pytest.mark.skipif(SANITIZED, reason="the sanitizers reserve "
                                          "terabytes of address space")),
]


@pytest.mark.parametrize("kind,amount", LIMITS)
def test_runs_under_tight_limits(tmp_path, kind, amount):
    drive = os.path.join(tmp_path, "drive")
    build_bushy(drive)
    canary = make_canary(os.fsencode(tmp_path))
    before = manifest(drive, canary)
    exp = expect_masks(drive, ["A:\\*.BAK"])
    done = zapr("-P", "A:\\*.BAK", drives={"A": drive}, timeout=120,
                preexec_fn=limited(kind, amount))
    after = manifest(drive, canary)

    assert done.returncode == status_told(done.stdout), done.stderr
    assert manifest_changes(before, after, exp.gone) == []
    assert totals(done.stdout) == (exp.deleted, exp.bypassed, exp.subdirs)
    assert lines_after(done.stdout, TOO_LONG) == exp.too_long


def open_level(drive, level):
    fd = os.open(drive, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(level):
        deeper = os.open("D", os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=fd)
        os.close(fd)
        fd = deeper
    return fd


@pytest.mark.stress
@pytest.mark.parametrize("level", [40, DEEP])
def test_current_directory_too_deep_searches_nothing(deep_drive, tmp_path, level):
    # C: is remapped to a sandbox of its own, so a walk that fell back to a root would
    # show there instead of on the host's real root.
    sandbox = os.path.join(tmp_path, "c")
    os.mkdir(sandbox)
    canary = make_canary(os.fsencode(sandbox))
    before = manifest(canary)
    survey_before = survey_deep(deep_drive)
    fd = open_level(deep_drive, level)
    try:
        done = zapr("-P", "*.BAK", drives={"A": deep_drive, "C": sandbox}, timeout=60,
                    preexec_fn=lambda: os.fchdir(fd))
    finally:
        os.close(fd)
    assert done.returncode == status_told(done.stdout), done.stderr
    assert totals(done.stdout) == (0, 0, 0)
    assert NO_CURRENT + b"*.BAK" in done.stdout
    assert manifest(canary) == before
    assert survey_deep(deep_drive) == survey_before


@pytest.mark.stress
@pytest.mark.skipif(SANITIZED, reason="the sanitizers reserve terabytes of address space")
@pytest.mark.parametrize("mebibytes", [16, 24])
def test_wide_directory_with_little_address_space(wide_drive, mebibytes):
    """Too little memory for the listing lists nothing; enough lists it all. Either way
    the run ends with its report, and what it counts as deleted is what is gone."""
    wide = os.path.join(wide_drive, "W")
    done = zapr("-P", "A:\\W\\*.BAK", drives={"A": wide_drive}, timeout=120,
                preexec_fn=limited(resource.RLIMIT_AS, mebibytes << 20))
    left = set(os.listdir(wide))
    gone = [n for n in WIDE_VICTIMS if n not in left]

    assert done.returncode == status_told(done.stdout), done.stderr
    assert len(left) + len(gone) == WIDE
    report = totals(done.stdout)
    assert report is not None, done.stdout[-300:]
    assert report[0] == len(gone)
    assert report in ((0, 0, 0), (len(gone), WIDE - len(gone), 0))


@pytest.mark.parametrize("descriptors", [4, 5, 6, 8])
def test_almost_no_descriptors(tmp_path, descriptors):
    """With hardly a descriptor beyond the standard three (the loader itself needs a
    fourth), whatever cannot be opened is not done; the run still ends with its report,
    and counts as deleted only what is gone."""
    drive = os.path.join(tmp_path, "drive")
    build_bushy(drive)
    canary = make_canary(os.fsencode(tmp_path))
    before = manifest(drive, canary)
    exp = expect_masks(drive, ["A:\\*.BAK"])
    done = zapr("-P", "A:\\*.BAK", drives={"A": drive}, timeout=120,
                preexec_fn=limited(resource.RLIMIT_NOFILE, descriptors))
    after = manifest(drive, canary)
    gone = removed(before, after)

    assert done.returncode == status_told(done.stdout), done.stderr
    assert gone <= exp.gone
    assert manifest_changes(before, after, gone) == []
    report = totals(done.stdout)
    assert report is not None, done.stdout[-300:]
    assert report[0] == len(gone)
