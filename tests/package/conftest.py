"""The package tests run kv-zapr and read its report back as the end-to-end tests do,
through their support package."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
