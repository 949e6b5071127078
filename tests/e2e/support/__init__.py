"""What the end-to-end tests share: manifests, DOS names, the walk's model, and the runs
with the reading of their output."""

from .dos_names import *  # noqa: F401,F403
from .trees import *  # noqa: F401,F403
from .programs import *  # noqa: F401,F403
from .walk_model import *  # noqa: F401,F403
