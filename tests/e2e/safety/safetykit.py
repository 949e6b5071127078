"""Everything the safety tests share, under one name: manifests, DOS names, the walk's
model, and the runs with the reading of their output."""

from dos_names import *  # noqa: F401,F403
from manifests import *  # noqa: F401,F403
from runs import *  # noqa: F401,F403
from walk_model import *  # noqa: F401,F403
