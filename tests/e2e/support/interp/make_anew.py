"""Run by a stand-in interpreter before the real one: makes DIR/NAME anew (see
trees.make_anew) and prints whether the new file got the old one's inode number."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

from support.trees import make_anew  # noqa: E402

print(make_anew(os.fsencode(sys.argv[1]), os.fsencode(sys.argv[2]), b"made anew"))
