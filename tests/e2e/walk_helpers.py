"""Helpers of the walker's end-to-end tests: runs on a drive A mapped onto a temporary
tree, the prompts and the totals read back from the output."""

import os
import re

import pytest

from conftest import KV_ZAPR, run
from support.texts import BANNER, CLOSING, make_tree, report_pattern

PROMPT = re.compile(rb"\n([^\n]*) \(Y/N/Q\)\? ")
TOTALS = re.compile(
    rb"\nNumber of file\(s\) DELETED           ([0-9]+)   "
    rb"\nNumber of file\(s\) bypassed          ([0-9]+)   "
    rb"\nNumber of subdirectories searched   ([0-9]+)   "
)


@pytest.fixture
def drive(tmp_path):
    """A fresh host tree mapped as drive A, and C onto an empty tree beside it, so a walk
    can reach nothing else; the runs start in a directory that no drive holds."""
    root = tmp_path / "A"
    root.mkdir()
    (tmp_path / "C").mkdir()
    return str(root)


def drives_of(root):
    return {"A": root, "C": os.path.join(os.path.dirname(root), "C")}


def walk(root, *args, keys=b"", cwd=None):
    """kv-zapr without a terminal, keys on standard input."""
    return run([KV_ZAPR, *args], drives=drives_of(root), input=keys,
               cwd=cwd or os.path.dirname(root))


def prompts(out):
    """The names asked about, in order, as they stand in the prompts."""
    return [m.decode("latin-1") for m in PROMPT.findall(out)]


def totals(out):
    """(deleted, bypassed, searched) of the run report."""
    found = TOTALS.search(out)
    assert found, out[-300:]
    return tuple(int(x) for x in found.groups())


def whole_run(middle):
    """The whole output of a run whose walk printed `middle` (bytes, a regex-escaped)."""
    return re.compile(re.escape(BANNER) + middle + report_pattern() + re.escape(CLOSING) + rb"\Z")


def exists(root, rel):
    return os.path.lexists(os.path.join(root, rel))


__all__ = ["drive", "drives_of", "walk", "prompts", "totals", "whole_run", "exists",
           "make_tree", "PROMPT"]
