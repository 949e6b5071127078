"""-P never empties the host's root by default, as rm keeps --preserve-root: with C: the
host root because DOSDRIVES does not map it, a mask whose directory is C:\\ is refused
without prompts. The refused masks run as nobody, who can delete nothing under /, so that
no test can ever remove a host file; its subdirectories and an explicit C=/ are searched."""

import os
import random
import shutil
import subprocess

import pytest

from support.nobody import as_nobody, reachable
from support.programs import KV_COMMAND, KV_ZAPR, bound, dos_env, run, zapr
from support.report import lines_after, totals
from support.texts import HOST_ROOT
from support.trees import manifest, put_file


@pytest.fixture
def unprivileged():
    if os.geteuid() != 0:
        pytest.skip("the refused masks run only as nobody, which needs root to become")
    return as_nobody


@pytest.fixture
def tmp_tree():
    """A tree under /tmp whose name is a plain 8.3 name, so C:\\TMP\\... names it."""
    while True:
        name = "KV%05X" % random.randrange(1 << 20)
        path = os.path.join("/tmp", name)
        try:
            os.mkdir(path)
            break
        except FileExistsError:
            continue
    try:
        os.mkdir(os.path.join(path, "SUB"))
        for d in (path, os.path.join(path, "SUB")):
            for f in ("OLD.BAK", "T", "KEEP.TXT"):
                put_file(d, f.encode())
        yield name, path
    finally:
        shutil.rmtree(path)


# The DOS switch habit (/T is a mask), the root typed three ways, a whole-drive file name,
# and ".." back to the root; with other drives mapped C: is still the host root.
MASKS = ["/T", "\\*.*", "C:\\*.BAK", "c:/*.*", "C:\\DOS", "C:\\TMP\\..\\*.BAK", "C:"]


@pytest.mark.parametrize("other_drives", [False, True], ids=["unset", "other_letters"])
@pytest.mark.parametrize("mask", MASKS)
def test_host_root_is_not_searched_without_prompts(unprivileged, tmp_tree, mask, other_drives):
    name, path = tmp_tree
    drives = {"A": os.path.join(path, "SUB")} if other_drives else None
    before = manifest(path)
    # Nobody runs copies it can reach, wherever the checkout lies.
    result = run([reachable(KV_ZAPR), "-P", mask], drives=drives,
                 cwd="/" if mask == "C:" else path, preexec_fn=unprivileged, timeout=60)
    assert lines_after(result.stdout, HOST_ROOT) == [mask.encode()]
    assert result.stdout.count(b"not searched") == 1
    assert totals(result.stdout) == (0, 0, 0)
    assert result.returncode == 1
    assert manifest(path) == before


def test_a_subdirectory_of_the_host_root_is_searched(tmp_tree):
    name, path = tmp_tree
    result = zapr("-P", f"C:\\TMP\\{name}\\*.BAK", cwd=path, timeout=60)
    assert result.returncode == 0, result.stdout
    assert b"not searched" not in result.stdout
    assert totals(result.stdout) == (2, 4, 1)
    assert sorted(os.listdir(path)) == ["KEEP.TXT", "SUB", "T"]
    assert sorted(os.listdir(os.path.join(path, "SUB"))) == ["KEEP.TXT", "T"]


# Run as root in a mount namespace of its own: "/" becomes a small tmpfs tree, which the
# programs see through chroot, with the host's /usr (and so its libraries) and /proc
# mounted inside; a walk never crosses a mount point, so it meets only the small tree.
SMALL_ROOT = r"""
set -e
root=$1; shift
mount -t tmpfs kv-small-root "$root"
mkdir -p "$root/usr" "$root/proc" "$root/kv" "$root/SUB"
mount --rbind /usr "$root/usr"
mount -t proc proc "$root/proc"
for d in bin sbin lib lib32 lib64; do
    if [ -L "/$d" ]; then ln -s "$(readlink "/$d")" "$root/$d"
    elif [ -d "/$d" ]; then mkdir "$root/$d"; mount --rbind "/$d" "$root/$d"; fi
done
cp "$KV_ZAPR_BIN" "$KV_COMMAND_BIN" "$root/kv/"
echo x > "$root/SUB/X.ZZZ"; echo x > "$root/KEEP.TXT"
chmod 777 "$root/SUB"
status=0
chroot --userspec=65534:65534 "$root" /kv/kv-zapr "$@" || status=$?
echo "LEFT:$(ls "$root/SUB")"
exit $status
"""


def test_c_mapped_onto_the_host_root_is_the_users_choice(unprivileged, tmp_path):
    """C=/ lifts the guard: -P searches the root, and the walk goes on below it."""
    if shutil.which("unshare") is None or shutil.which("chroot") is None:
        pytest.skip("a small root needs unshare and chroot")
    probe = subprocess.run(["unshare", "--mount", "true"], capture_output=True)
    if probe.returncode != 0:
        pytest.skip("no mount namespace here: " + probe.stderr.decode(errors="replace"))
    root = tmp_path / "root"
    root.mkdir()
    env = dos_env({"C": "/"}, KV_ZAPR_BIN=KV_ZAPR, KV_COMMAND_BIN=KV_COMMAND)
    child = subprocess.run(
        ["unshare", "--mount", "--propagation", "private", "sh", "-c", SMALL_ROOT, "sh",
         str(root), "-P", "C:\\*.ZZZ"],
        env=env, cwd="/", capture_output=True, timeout=bound(60))
    assert HOST_ROOT not in child.stdout, child.stdout
    deleted, bypassed, searched = totals(child.stdout)
    assert (deleted, searched) == (1, 2), child.stdout  # SUB\X.ZZZ; KV and SUB searched
    assert child.stdout.rstrip().endswith(b"LEFT:"), child.stdout
    assert child.returncode == 0, child.stderr
