"""The examples the README and kv-zapr(1) give, taken from the pages themselves and run as
they stand, so the pages cannot promise what the program does not do."""

import os
import re
import subprocess

from support.programs import BIN_DIR, bound, dos_env

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.join(HERE, "..", "..")

# What `git init` and a first commit leave that the examples name, and a file of the work
# tree itself.
GIT_TREE = [".git/config", ".git/HEAD", ".git/hooks/pre-commit.sample",
            ".git/hooks/pre-push.sample", ".git/objects/info/packs", "src/main.c"]

# "$ DOSDRIVES=... kv-zapr ARGS   # deletes PATH" (or "# leaves PATH").
EXAMPLE = re.compile(r"^\s*\$ (DOSDRIVES=\"A=\$PWD\" kv-zapr .*?)\s+# (deletes|leaves) (\S+)$",
                     re.MULTILINE)


def readme_text():
    with open(os.path.join(TOP, "README.md")) as f:
        return f.read()


def man_text():
    """The page's source with roff's escapes for '\\' and '-' undone."""
    with open(os.path.join(TOP, "man", "kv-zapr.1")) as f:
        return f.read().replace("\\e", "\\").replace("\\-", "-")


def examples(text):
    return [(m.group(1), m.group(2), m.group(3)) for m in EXAMPLE.finditer(text)]


def git_like_tree(root):
    for path in GIT_TREE:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(path)


def run_example(line, tree):
    env = dos_env({}, PATH=BIN_DIR + os.pathsep + os.environ["PATH"], PWD=tree)
    return subprocess.run(["sh", "-c", line], cwd=tree, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=bound(30))


def hold_to_behaviour(text, tmp_path):
    found = examples(text)
    assert found, "no example found"
    for index, (line, claim, path) in enumerate(found):
        tree = str(tmp_path / f"tree{index}")
        git_like_tree(tree)
        result = run_example(line, tree)
        assert result.returncode == 0, (line, result.stderr)
        present = os.path.exists(os.path.join(tree, path))
        assert present == (claim == "leaves"), (line, claim, path)
        # Files no example's mask names stay.
        for kept in (".git/HEAD", "src/main.c"):
            assert os.path.exists(os.path.join(tree, kept)), (line, kept)


def test_readme_git_examples_hold(tmp_path):
    hold_to_behaviour(readme_text(), tmp_path)


def test_manual_git_examples_hold(tmp_path):
    hold_to_behaviour(man_text(), tmp_path)


def test_both_pages_give_the_same_examples():
    assert examples(readme_text()) == examples(man_text())


def test_list_only_finds_what_dir_does_not(tmp_path):
    # README: DIR A:\[M-O]*.* finds nothing; -L lists what a run on the mask would offer.
    assert "`DIR A:\\[M-O]*.*` finds nothing" in readme_text()
    tree = str(tmp_path / "tree")
    os.makedirs(os.path.join(tree, "sub"))
    for name in ("Notes.txt", "sub/MAP.DAT", "ZED.TXT"):
        with open(os.path.join(tree, name), "w") as f:
            f.write(name)
    env = dos_env({"A": tree})
    dir_run = subprocess.run([os.path.join(BIN_DIR, "kv-command"), "/C", "DIR A:\\[M-O]*.*"],
                             env=env, capture_output=True, timeout=bound(30))
    assert b"NOTES" not in dir_run.stdout and b"MAP" not in dir_run.stdout
    listed = subprocess.run([os.path.join(BIN_DIR, "kv-zapr"), "-L", "A:\\[M-O]*.*"], env=env,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=bound(30))
    assert b"\nA:\\NOTES.TXT\nA:\\SUB\\MAP.DAT\n\nElapsed" in listed.stdout
    assert all(os.path.exists(os.path.join(tree, n)) for n in ("Notes.txt", "sub/MAP.DAT"))
