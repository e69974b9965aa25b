#!/usr/bin/env python3
"""The README's cadhost and plt2dxf recipes, run as printed from a project root, with the
lines a user would type for the interactive ones: they must work and write
nothing into the source tree or the build's host folder.

    readme_recipes_test.py SOURCE_DIR BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_run import run_cases  # noqa: E402

SOURCE, BUILD = (os.path.abspath(a) for a in sys.argv[1:3])
TIMEOUT = 120  # seconds; only a failing recipe waits that long


def recipes(program="build/bin/cadhost"):
    """The README's indented blocks that run PROGRAM, as lists of lines."""
    blocks, block = [], []
    with open(os.path.join(SOURCE, "README.md")) as f:
        for line in f.read().splitlines() + [""]:
            if line.startswith("    "):
                block.append(line[4:])
                continue
            if any(b.startswith(program) for b in block):
                blocks.append(block)
            block = []
    return blocks


def snapshot(top, skip_builds):
    """Every file below TOP with its size and time of change."""
    seen = {}
    for root, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if d not in (".git", "__pycache__") and
                   not (skip_builds and os.path.exists(os.path.join(root, d, "CMakeCache.txt")))]
        for name in files:
            st = os.lstat(os.path.join(root, name))
            seen[os.path.relpath(os.path.join(root, name), top)] = (st.st_size, st.st_mtime_ns)
    return seen


class Recipes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        # A project root whose build/ is the build under test (build-asan/ too).
        self.root = os.path.join(self.tmp.name, "root")
        os.mkdir(self.root)
        for name in ("examples", "tools", "README.md"):
            os.symlink(os.path.join(SOURCE, name), os.path.join(self.root, name))
        os.symlink(BUILD, os.path.join(self.root, "build"))
        self.scratch = os.path.join(self.tmp.name, "scratch")  # where mktemp -d makes the host folders
        os.mkdir(self.scratch)

    def tearDown(self):
        self.tmp.cleanup()

    def run_recipe(self, lines, typed):
        done = subprocess.run(["bash", "-e", "-c", "\n".join(lines)], cwd=self.root, input=typed,
                              capture_output=True, text=True, timeout=TIMEOUT,
                              env=dict(os.environ, TMPDIR=self.scratch))
        self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr)
        folders = os.listdir(self.scratch)
        self.assertEqual(len(folders), 1, folders)
        return os.path.join(self.scratch, folders[0]), done.stdout

    def test_recipes_work_and_write_only_their_own_folder(self):
        import_recipe, install_recipe = recipes()
        before = snapshot(SOURCE, skip_builds=True), snapshot(os.path.join(BUILD, "hostdir"), False)

        # The script run, then the interactive session typing the same import.
        host, shown = self.run_recipe(import_recipe, "tarvok\nexample.plt\naccept\n")
        self.assertNotIn("ALERT", shown)
        with open(os.path.join(host, "OUT.dxf"), "rb") as f:
            self.assertGreater(f.read().split().count(b"LINE"), 10)
        self.assertGreater(os.path.getsize(os.path.join(host, "OUT.png")), 0)
        self.assertEqual(shown.count("Dialog> accept"), 2, shown[-2000:])

        os.rename(host, host + ".done")
        os.rename(self.scratch, self.scratch + ".1")
        os.mkdir(self.scratch)
        # the importer's command is there as soon as the installer has ended
        plot = os.path.join(SOURCE, "examples", "example.plt")
        host, shown = self.run_recipe(install_recipe, "install\naccept\ntarvok\n%s\naccept\nSAVEAS\nOUT.dxf\n" % plot)
        self.assertNotIn("ALERT", shown)
        with open(os.path.join(host, "OUT.dxf"), "rb") as f:
            self.assertGreater(f.read().split().count(b"LINE"), 10)
        for name in ("TARVOK.CFG", "tarvok/tarvok.exe", "tarvok/tarvok.dcl"):
            self.assertTrue(os.path.exists(os.path.join(host, name)), name)
        with open(os.path.join(host, "acad.mnu")) as f:
            self.assertIn("[TARVOK]^C^Ctarvok", f.read())

        after = snapshot(SOURCE, skip_builds=True), snapshot(os.path.join(BUILD, "hostdir"), False)
        self.assertEqual(before, after, "a recipe wrote into the source tree or build/hostdir")
        self.assertEqual(sorted(os.listdir(self.root)), ["README.md", "build", "examples", "tools"])

    def test_plt2dxf_recipe_imports_a_folder_tree(self):
        [recipe] = [b for b in recipes("build/bin/plt2dxf") if "plots/old" in b[0]]
        before = snapshot(SOURCE, skip_builds=True)
        d, shown = self.run_recipe(recipe, "")
        self.assertIn("example.plt -> ", shown)
        for name in ("out/example.dxf", "out/example.png", "out/old/again.dxf", "out/old/again.png",
                     "plots/old/again.png"):
            self.assertTrue(os.path.exists(os.path.join(d, name)), name)
        self.assertFalse(os.path.exists(os.path.join(d, "out", "README.dxf")))
        self.assertFalse(os.path.exists(os.path.join(d, "plots", "old", "again.dxf")))
        with open(os.path.join(d, "out", "example.png"), "rb") as f:
            head = f.read(24)
        self.assertLessEqual(int.from_bytes(head[16:20], "big"), 800)
        self.assertLessEqual(int.from_bytes(head[20:24], "big"), 600)
        self.assertEqual(before, snapshot(SOURCE, skip_builds=True), "a recipe wrote into the source tree")

    def test_plt2dxf_recipe_makes_classic_and_plotter_true_previews(self):
        [recipe] = [b for b in recipes("build/bin/plt2dxf") if "true.png" in "\n".join(b)]
        d, shown = self.run_recipe(recipe, "")
        for name in ("example.dxf", "classic.png", "true.dxf", "true.png"):
            self.assertGreater(os.path.getsize(os.path.join(d, name)), 0, name)


if __name__ == "__main__":
    run_cases(sys.argv[3:])
