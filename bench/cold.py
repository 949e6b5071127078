"""The listing trees cold: laid once on an ext4 image of their own, attached to a loop device
with direct I/O and mounted read-only; unmounted and mounted again before each timed run, so
that the run reads every directory from the disk. An unmount drops what the kernel kept of
that file system alone; with direct I/O the image file's own pages are not kept either. The
caches of the rest of the machine are left alone.

Used by bench/run (row 10), and as a command for hyperfine's --prepare:
    python3 bench/cold.py remount DEVICE MOUNTPOINT
"""

import os
import shutil
import subprocess
import sys

import trees

HERE = os.path.dirname(os.path.abspath(__file__))
# The image holds both trees: about 1.2 million inodes and 250 MB of directories.
IMAGE_BYTES = 3 << 30
IMAGE_INODES = 1_400_000
SIZES = (100_000, 1_000_000)


def unavailable():
    """Why cold trees cannot be had here, or None."""
    if os.geteuid() != 0:
        return "needs root (loop device and mounts)"
    for tool in ("losetup", "mkfs.ext4", "mount", "umount"):
        if not shutil.which(tool):
            return "%s is not installed" % tool
    if not os.path.exists("/dev/loop-control"):
        return "no loop devices"
    return None


def nfs_unavailable():
    """Why an NFS export over loopback cannot be had here, or None."""
    with open("/proc/filesystems") as f:
        kinds = {line.split()[-1] for line in f if line.strip()}
    missing = [k for k in ("nfs", "nfsd") if k not in kinds]
    if missing and not os.path.isdir("/lib/modules/" + os.uname().release):
        return "this kernel has no %s (not in /proc/filesystems, no modules)" % " or ".join(missing)
    if not shutil.which("exportfs"):
        return "exportfs is not installed (nfs-kernel-server)"
    return None


def tree_name(files):
    return "t%d" % files


def attach(image):
    """The loop device the image is attached to, with direct I/O."""
    out = subprocess.run(["losetup", "-f", "--show", "--direct-io=on", image],
                         capture_output=True, text=True, check=True)
    return out.stdout.strip()


def detach(device):
    subprocess.run(["losetup", "-d", device], check=False)


def mount(device, where, read_only=True):
    os.makedirs(where, exist_ok=True)
    subprocess.run(["mount", "-o", "ro" if read_only else "rw", device, where], check=True)


def umount(where):
    subprocess.run(["umount", where], check=True)


def remount(device, where):
    umount(where)
    mount(device, where)


def remount_argv(device, where):
    return [sys.executable, os.path.join(HERE, "cold.py"), "remount", device, where]


def image(work, say):
    """The image under work, laid when missing or of an older layout: its path."""
    path = os.path.join(work, "cold", "trees.img")
    stamp = path + ".stamp"
    want = "%s %r %d" % (trees.LAYOUT_VERSION, SIZES, IMAGE_INODES)
    try:
        with open(stamp) as f:
            if f.read() == want and os.path.exists(path):
                return path
    except OSError:
        pass
    say("  laying the cold trees on %s" % path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    for old in (stamp, path):
        if os.path.lexists(old):
            os.unlink(old)
    with open(path, "wb") as f:
        f.truncate(IMAGE_BYTES)
    subprocess.run(["mkfs.ext4", "-q", "-F", "-N", str(IMAGE_INODES),
                    "-E", "lazy_itable_init=0,lazy_journal_init=0", path], check=True)
    device = attach(path)
    where = os.path.join(work, "cold", "laying")
    try:
        mount(device, where, read_only=False)
        try:
            for files in SIZES:
                trees.lay_listing(os.path.join(where, tree_name(files)), files)
        finally:
            umount(where)
    finally:
        detach(device)
    with open(stamp, "w") as f:
        f.write(want)
    return path


def main(argv):
    if len(argv) == 4 and argv[1] == "remount":
        remount(argv[2], argv[3])
        return 0
    sys.stderr.write("usage: cold.py remount DEVICE MOUNTPOINT\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
