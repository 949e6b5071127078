"""A FUSE file system that shows a directory as it stands, as sshfs shows a remote one:
its inode numbers are FUSE's own and its directory entries carry none. Nothing is cached,
so a change made to the directory is seen at once. A directory named UNREAD cannot be
read, as one on a failing disk: EIO. Run: passthrough_fs.py SOURCE MOUNT."""

import errno
import os
import sys

import fusepy

STAT_FIELDS = ("st_atime", "st_ctime", "st_mtime", "st_gid", "st_mode", "st_nlink",
               "st_size", "st_uid")


class Passthrough(fusepy.Operations):
    def __init__(self, root):
        self.root = root

    def _host(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            status = os.lstat(self._host(path))
        except OSError as error:
            raise fusepy.FuseOSError(error.errno)
        return {field: getattr(status, field) for field in STAT_FIELDS}

    # Each entry with its status, as sshfs gives it: the type reaches the directory entry,
    # the inode number does not.
    def readdir(self, path, fh):
        if os.path.basename(path) == "UNREAD":
            raise fusepy.FuseOSError(errno.EIO)
        for name in [".", ".."] + os.listdir(self._host(path)):
            yield name, self.getattr(os.path.join(path, name)), 0

    def readlink(self, path):
        return os.readlink(self._host(path))

    def unlink(self, path):
        os.unlink(self._host(path))

    def rmdir(self, path):
        os.rmdir(self._host(path))

    def rename(self, old, new):
        os.rename(self._host(old), self._host(new))

    def statfs(self, path):
        status = os.statvfs(self._host(path))
        return {field: getattr(status, field) for field in (
            "f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
            "f_flag", "f_frsize", "f_namemax")}


if __name__ == "__main__":
    fusepy.FUSE(Passthrough(sys.argv[1]), sys.argv[2], foreground=True, nothreads=True,
                entry_timeout=0, attr_timeout=0, negative_timeout=0)
