"""CONTRIBUTING.md and the Makefile hold to each other and to the tree: the paths the page
names exist, its ctest lines select tests, and `make bench` installs what bench/run needs
before it runs it."""

import os
import re
import subprocess

from support.programs import BIN_DIR, bound

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.abspath(os.path.join(HERE, "..", ".."))
BUILD = os.path.dirname(os.path.abspath(BIN_DIR))


def page():
    with open(os.path.join(TOP, "CONTRIBUTING.md")) as f:
        return f.read()


def test_the_paths_it_names_exist():
    # Placeholders are written in capitals (fuzz_NAME.cpp).
    named = {p for p in re.findall(r"`((?:src|tests|bench|man|packaging|cmake|tools)/[^`* ]+)`",
                                   page()) if not re.search(r"[A-Z]{4}", p)}
    assert len(named) > 10
    missing = [p for p in sorted(named)
               if not os.path.exists(os.path.join(TOP, p.rstrip("/")))]
    assert missing == []


def test_its_ctest_lines_select_tests():
    lines = [line for line in re.findall(r"^\s+ctest --preset debug (-R \S+|-L \S+)", page(),
                                         re.MULTILINE) if line != "-R NAME"]
    assert len(lines) >= 5
    for option in lines:
        flag, value = option.split(" ", 1)
        listed = subprocess.run(["ctest", "--test-dir", BUILD, "-N", flag, value.strip("'")],
                                capture_output=True, text=True, timeout=bound(60))
        count = int(re.search(r"Total Tests: (\d+)", listed.stdout).group(1))
        assert count >= 1, option


def test_make_bench_installs_hyperfine_then_runs_bench_run():
    plan = subprocess.run(["make", "-n", "bench"], cwd=TOP, capture_output=True, text=True,
                          timeout=bound(60)).stdout
    install = next(line for line in plan.splitlines() if "hyperfine" in line)
    for package in ("hyperfine", "fd-find", "strace"):
        assert package in install
    assert plan.index(install) < plan.index("bench/run")
