#!/usr/bin/env python3
"""The project as users install it: `cmake --install` into a prefix that is
then moved, the Debian package CPack makes, and the manual pages against
--help.

    package_test.py BUILD_DIR VERSION [unittest arguments]
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_run import run_cases  # noqa: E402

BUILD, VERSION = os.path.abspath(sys.argv[1]), sys.argv[2]
PLOT = b"SP1;PA0,0;PD400,0,400,400;"  # two lines
# An option as --help and the pages spell it: a dash not inside a word.
OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")
# Where a LibreCAD of the same prefix looks for plugins; LibreCAD opens a box
# at every start for any other file there.
PLUGIN_DIR = "lib/librecad/plugins"
PLUGIN_BUILT = os.path.exists(os.path.join(BUILD, "librecad-plugins", "libtarvok.so"))


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def snapshot(tree):
    """Every file of a tree with its size and modification time."""
    out = {}
    for top, _, names in os.walk(tree):
        for name in names:
            st = os.lstat(os.path.join(top, name))
            out[os.path.relpath(os.path.join(top, name), tree)] = (st.st_size, st.st_mtime_ns)
    return out


class Install(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.tmp = self.dir.name
        self.plot = os.path.join(self.tmp, "two lines.plt")
        with open(self.plot, "wb") as f:
            f.write(PLOT)

    def tearDown(self):
        self.dir.cleanup()

    def clean_env(self, bin_dir):
        """The environment without anything that names the build tree, and
        the installed programs first on PATH."""
        env = {k: v for k, v in os.environ.items() if BUILD not in v}
        env.update(PATH=bin_dir + ":/usr/bin:/bin", TMPDIR=self.tmp)
        return env

    def import_plot(self, bin_dir, cwd):
        dxf = os.path.join(cwd, "out.dxf")
        r = run(["plt2dxf", "-o", dxf, self.plot], env=self.clean_env(bin_dir), cwd=cwd)
        return r, dxf

    def test_prefix_moved(self):
        prefix = os.path.join(self.tmp, "prefix")
        r = run(["cmake", "--install", BUILD, "--prefix", prefix])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        for f in ["bin/plt2dxf", "bin/cadhost", "lib/tarvok/tarvok", "lib/tarvok/install",
                  "lib/tarvok/hostdir/TARVOK.CFG", "lib/tarvok/hostdir/tarvok/tarvok.exe",
                  "lib/tarvok/diskette/INSTALL.DCL", "share/tarvok/example.plt",
                  "share/man/man1/plt2dxf.1.gz", "share/man/man1/cadhost.1.gz", "share/doc/tarvok/copyright"]:
            self.assertTrue(os.path.exists(os.path.join(prefix, f)), f)
        if PLUGIN_BUILT:
            self.assertEqual(os.listdir(os.path.join(prefix, PLUGIN_DIR)), ["libtarvok.so"])
        # a relocated tree: nothing may still point at the place of install or the build
        moved = os.path.join(self.tmp, "moved")
        os.rename(prefix, moved)
        host_dir = os.path.join(moved, "lib", "tarvok", "hostdir")
        for name in os.listdir(host_dir):
            path = os.path.join(host_dir, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    data = f.read().decode("latin-1").replace("\\", "/")
                self.assertNotIn(BUILD.lstrip("/"), data, name)

        work = os.path.join(self.tmp, "work")
        os.mkdir(work)
        bin_dir = os.path.join(moved, "bin")
        before = snapshot(moved)
        for tool in ["plt2dxf", "cadhost"]:
            r = run([tool, "--version"], env=self.clean_env(bin_dir))
            self.assertEqual(r.stdout, "%s (tarvok) %s\n" % (tool, VERSION))
        r, dxf = self.import_plot(bin_dir, work)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("2 entities", r.stdout)
        self.assertTrue(os.path.isfile(dxf))
        # the bundled example: results in the current folder, not in the tree
        r = run(["plt2dxf"], env=self.clean_env(bin_dir), cwd=work)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        for f in ["example.dxf", "example.png"]:
            self.assertTrue(os.path.isfile(os.path.join(work, "example", f)), f)
        self.assertEqual(snapshot(moved), before, "an import wrote into the installed tree")
        # the importer that runs is the moved tree's: without it, no import
        shutil.rmtree(os.path.join(host_dir, "tarvok"))
        os.remove(dxf)
        r, dxf = self.import_plot(bin_dir, work)
        self.assertNotEqual(r.returncode, 0, r.stdout)

    def test_package(self):
        r = run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", self.tmp])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        debs = glob.glob(os.path.join(self.tmp, "tarvok_%s_*.deb" % VERSION))
        self.assertEqual(len(debs), 1, os.listdir(self.tmp))
        deb = debs[0]
        listing = run(["dpkg-deb", "--contents", deb]).stdout
        print(listing)
        files = {line.split()[-1] for line in listing.splitlines()}
        for f in ["usr/bin/plt2dxf", "usr/bin/cadhost", "usr/lib/tarvok/tarvok", "usr/lib/tarvok/install",
                  "usr/lib/tarvok/hostdir/APPLOAD.DFS", "usr/lib/tarvok/hostdir/TARVOK.CFG",
                  "usr/lib/tarvok/hostdir/tarvok/tarvok.exe", "usr/lib/tarvok/diskette/tarvok.exe",
                  "usr/share/man/man1/plt2dxf.1.gz", "usr/share/man/man1/cadhost.1.gz",
                  "usr/share/doc/tarvok/copyright", "usr/share/tarvok/example.plt"]:
            self.assertIn("./" + f, files)
        self.assertFalse([f for f in files if "install.log" in f])
        in_plugin_dir = [f for f in files if f.startswith("./usr/%s/" % PLUGIN_DIR) and not f.endswith("/")]
        self.assertEqual(in_plugin_dir, ["./usr/%s/libtarvok.so" % PLUGIN_DIR] if PLUGIN_BUILT else [])
        depends = run(["dpkg-deb", "--field", deb, "Depends"]).stdout
        self.assertRegex(depends, r"\blibcairo2\b")
        # the package's tree works where it is unpacked, too
        root = os.path.join(self.tmp, "root")
        self.assertEqual(run(["dpkg-deb", "--extract", deb, root]).returncode, 0)
        # stripped programs, and nothing else that names the build tree
        naming_build = []
        for top, _, names in os.walk(root):
            for name in names:
                with open(os.path.join(top, name), "rb") as f:
                    if BUILD.encode() in f.read():
                        naming_build.append(os.path.relpath(os.path.join(top, name), root))
        self.assertEqual(naming_build, [])
        r, dxf = self.import_plot(os.path.join(root, "usr", "bin"), self.tmp)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("2 entities", r.stdout)

    def test_manual_pages(self):
        for tool in ["plt2dxf", "cadhost"]:
            page = os.path.join(BUILD, "man", tool + ".1")
            with open(page) as f:
                source = f.read()
            text = re.sub(r"\\f[BIRP]", "", source).replace("\\-", "-")
            help_text = run([os.path.join(BUILD, "bin", tool), "--help"]).stdout
            options = set(OPTION.findall(help_text))
            self.assertTrue(options, tool)
            self.assertEqual(options - set(OPTION.findall(text)), set(), tool + ": options of --help missing from the page")
            self.assertIn('"tarvok %s"' % VERSION, source.splitlines()[0])
            r = run(["groff", "-man", "-ww", "-z", page])
            self.assertEqual((r.returncode, r.stderr), (0, ""), tool)


if __name__ == "__main__":
    run_cases(sys.argv[3:])
