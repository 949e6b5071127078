"""File systems made for a test: an image made with the file system's own mkfs and
loop-mounted, tmpfs, or an overlay of two of them; each needs root and skips with the
reason otherwise. Every mount is taken off when the test ends."""

import contextlib
import os
import shutil
import subprocess

import pytest

# How each image is made: its size in MiB and the mkfs line. The ext2 image keeps 128-byte
# inodes, whose stamps are whole seconds and which keep no birth time; the btrfs drive is a
# subvolume, whose files bear a device of their own.
IMAGES = {
    "ext2-128-byte-inodes": (16, ["mkfs.ext2", "-q", "-F", "-I", "128"]),
    "xfs": (320, ["mkfs.xfs", "-q", "-f"]),
    "btrfs-subvolume": (128, ["mkfs.btrfs", "-q", "-f"]),
}
# An ext2 image of one block group hands out inode numbers in order, lowest free first.
SMALL_EXT2 = (8, ["mkfs.ext2", "-q", "-F", "-b", "1024", "-N", "256"])

KINDS = ["ext4-temporary-folder", *IMAGES, "tmpfs"]


def run_quietly(argv):
    return subprocess.run(argv, capture_output=True, timeout=120)


def unmount(target):
    run_quietly(["umount", target])


def need_root():
    if os.geteuid() != 0:
        pytest.skip("mounting a file system needs root")


def mount_image(directory, name, size_mib, mkfs):
    """A fresh image of size_mib made with mkfs and loop-mounted: its mount point."""
    need_root()
    if shutil.which(mkfs[0]) is None:
        pytest.skip(f"{mkfs[0]} is missing (make deps-test installs it)")
    image = os.path.join(directory, name + ".img")
    target = os.path.join(directory, name)
    with open(image, "wb") as f:
        f.truncate(size_mib * 1024 * 1024)
    made = run_quietly(mkfs + [image])
    if made.returncode != 0:
        pytest.skip(f"{mkfs[0]} failed here: {made.stderr.decode(errors='replace')}")
    os.mkdir(target)
    mounted = run_quietly(["mount", "-o", "loop", image, target])
    if mounted.returncode != 0:
        pytest.skip(f"a loop mount failed here: {mounted.stderr.decode(errors='replace')}")
    return target


@contextlib.contextmanager
def file_system(tmp_path, kind):
    """A directory on a file system of the kind, empty, to map as a drive."""
    directory = str(tmp_path)
    mounts = []
    try:
        if kind == "ext4-temporary-folder":
            root = os.path.join(directory, "drive")
            os.mkdir(root)
        elif kind == "tmpfs":
            need_root()
            root = os.path.join(directory, "tmpfs")
            os.mkdir(root)
            if run_quietly(["mount", "-t", "tmpfs", "kv-zapr-test", root]).returncode != 0:
                pytest.skip("tmpfs could not be mounted here")
            mounts.append(root)
        else:
            size, mkfs = IMAGES[kind]
            root = mount_image(directory, kind, size, mkfs)
            mounts.append(root)
            if kind == "btrfs-subvolume":
                made = run_quietly(["btrfs", "subvolume", "create", os.path.join(root, "SV")])
                if made.returncode != 0:
                    pytest.skip("no btrfs subvolume could be made here")
                root = os.path.join(root, "SV")
        yield os.fsencode(root)
    finally:
        for target in reversed(mounts):
            unmount(target)


@contextlib.contextmanager
def two_ext2_images(tmp_path):
    """Two small ext2 images, each of one block group, mounted: (first, second)."""
    directory = str(tmp_path)
    mounts = []
    try:
        for name in ("first", "second"):
            mounts.append(mount_image(directory, name, *SMALL_EXT2))
        yield tuple(os.fsencode(m) for m in mounts)
    finally:
        for target in reversed(mounts):
            unmount(target)


def mount_overlay(lower, upper, work, merged):
    """An overlay with inode numbers passed through as each layer gives them (xino off)."""
    options = f"lowerdir={os.fsdecode(lower)},upperdir={os.fsdecode(upper)}," \
              f"workdir={os.fsdecode(work)},xino=off"
    done = run_quietly(["mount", "-t", "overlay", "overlay", "-o", options, merged])
    if done.returncode != 0:
        pytest.skip(f"no overlay could be mounted here: {done.stderr.decode(errors='replace')}")
