"""Lays out the benchmark trees: empty files made with os.open/os.close on directory
descriptors, so a million entries take seconds, not minutes.

Used by bench/run, and as a command for hyperfine's --prepare:
    python3 bench/trees.py delete ROOT    # the deletion tree, laid anew
"""

import multiprocessing
import os
import shutil
import sys

# Bump when a layout changes, so cached trees are laid again.
LAYOUT_VERSION = "3"

FILES_PER_DIR = 20
CREATE = os.O_CREAT | os.O_EXCL | os.O_WRONLY | os.O_CLOEXEC

# Four of five names are plain 8.3 names; every fifth is too long and gets an alias.
EXTENSIONS = ("txt", "c", "h", "dat")


def file_name(i):
    if i % 5 == 4:
        return "report_%04d.html" % i
    return "f%04d.%s" % (i, EXTENSIONS[i % len(EXTENSIONS)])


def make_files(dir_fd, names):
    for name in names:
        os.close(os.open(name, CREATE, 0o644, dir_fd=dir_fd))


def make_dir(parent_fd, name):
    os.mkdir(name, 0o755, dir_fd=parent_fd)
    return os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC, dir_fd=parent_fd)


def listing_top(args):
    """One top directory of a listing tree, its files and its subdirectories."""
    root, top, subs = args
    root_fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    top_fd = make_dir(root_fd, "d%03d" % top)
    names = [file_name(i) for i in range(FILES_PER_DIR)]
    make_files(top_fd, names)
    for sub in range(subs):
        sub_fd = make_dir(top_fd, "s%03d" % sub)
        make_files(sub_fd, names)
        os.close(sub_fd)
    os.close(top_fd)
    os.close(root_fd)


# Shapes: files, top directories; 20 files in every directory, tops included.
LISTING_SHAPES = {10_000: 10, 100_000: 50, 1_000_000: 200}


def listing_shape(files):
    dirs = files // FILES_PER_DIR
    tops = LISTING_SHAPES[files]
    return tops, dirs // tops - 1, dirs


def lay_listing(root, files):
    """files files, 20 to a directory, in files/20 directories two levels deep."""
    tops, subs, _ = listing_shape(files)
    os.makedirs(root)
    jobs = [(root, top, subs) for top in range(tops)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        pool.map(listing_top, jobs, chunksize=1)


def listing_entries(files):
    """Every entry a walk of the tree meets: files and directories below the root."""
    _, _, dirs = listing_shape(files)
    return files + dirs


def flat_chunk(args):
    root, start, stop = args
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    make_files(fd, (file_name(i) if i % 5 == 4 else "f%06d.dat" % i
                    for i in range(start, stop)))
    os.close(fd)


def lay_flat(root, files):
    """One directory holding files entries."""
    os.makedirs(root)
    step = 25_000
    jobs = [(root, s, min(s + step, files)) for s in range(0, files, step)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        pool.map(flat_chunk, jobs, chunksize=1)


def lay_chain(root, depth):
    """A chain of depth directories, each with one file; depth+1 directories with the root."""
    os.makedirs(root)
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    make_files(fd, ["f.txt"])
    for _ in range(depth):
        sub = make_dir(fd, "a")
        os.close(fd)
        fd = sub
        make_files(fd, ["f.txt"])
    os.close(fd)


# The deletion tree: 100 directories, each 20 .BAK files to delete and 10 to keep.
DELETE_DIRS = 100
DELETE_BAK_PER_DIR = 20
DELETE_KEEP_PER_DIR = 10


def lay_delete(root):
    if os.path.lexists(root):
        shutil.rmtree(root)
    os.makedirs(root)
    root_fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    baks = ["F%03d.BAK" % i for i in range(DELETE_BAK_PER_DIR)]
    keeps = ["K%03d.TXT" % i for i in range(DELETE_KEEP_PER_DIR)]
    for top in range(10):
        top_fd = make_dir(root_fd, "D%d" % top)
        for sub in range(DELETE_DIRS // 10):
            sub_fd = make_dir(top_fd, "S%d" % sub)
            make_files(sub_fd, baks + keeps)
            os.close(sub_fd)
        os.close(top_fd)
    os.close(root_fd)


def delete_total():
    return DELETE_DIRS * DELETE_BAK_PER_DIR


def count_suffix(root, suffix):
    found = 0
    for _, _, files in os.walk(root):
        found += sum(1 for f in files if f.endswith(suffix))
    return found


def cached(cache_dir, name, lay, *args):
    """The tree name under cache_dir, laid when missing or of an older layout."""
    root = os.path.join(cache_dir, name)
    stamp = root + ".stamp"
    want = "%s %r" % (LAYOUT_VERSION, args)
    try:
        with open(stamp) as f:
            if f.read() == want and os.path.isdir(root):
                return root, False
    except OSError:
        pass
    if os.path.lexists(stamp):
        os.unlink(stamp)
    if os.path.lexists(root):
        shutil.rmtree(root)
    lay(root, *args)
    with open(stamp, "w") as f:
        f.write(want)
    return root, True


def lay_baks(root, count):
    """count files Znnnnn.BAK in the directory root, beside whatever it holds; those that
    are there already stay."""
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    present = set(os.listdir(root)) if count else set()
    make_files(fd, [n for n in ("Z%05d.BAK" % i for i in range(count)) if n not in present])
    os.close(fd)


def main(argv):
    if len(argv) == 3 and argv[1] == "delete":
        lay_delete(argv[2])
        return 0
    if len(argv) == 4 and argv[1] == "bak":
        lay_baks(argv[2], int(argv[3]))
        return 0
    sys.stderr.write("usage: trees.py delete ROOT | trees.py bak DIR COUNT\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
