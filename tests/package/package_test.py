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
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
PLOT = b"SP1;PA0,0;PD400,0,400,400;"  # two lines
# An option as --help and the pages spell it: a dash not inside a word.
OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")
# Where a LibreCAD of the same prefix looks for plugins; LibreCAD opens a box
# at every start for any other file there.
PLUGIN_DIR = "lib/librecad/plugins"
PLUGIN_BUILT = os.path.exists(os.path.join(BUILD, "librecad-plugins", "libtarvok.so"))
# The one importer of an installed tree, and the links to it (path: target)
# under the names by which the host folder and the diskette hold it.
IMPORTER = "diskette/tarvok.exe"
IMPORTER_LINKS = {"tarvok": IMPORTER, "diskette/tarvok.exp": "tarvok.exe", "diskette/tarvr12.exp": "tarvok.exe",
                  "hostdir/tarvok/tarvok.exe": "../../" + IMPORTER, "hostdir/tarvok/tarvok.exp": "../../" + IMPORTER,
                  "hostdir/tarvok/tarvr12.exp": "../../" + IMPORTER}


def sanitizer_build():
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        return re.search(r"^(SANITIZE|FUZZ):BOOL=ON$", f.read(), re.M) is not None


def package_recipe():
    """The README's recipe that runs the installer from the package."""
    blocks, block = [], []
    with open(README) as f:
        for line in f.read().splitlines() + [""]:
            if line.startswith("    "):
                block.append(line[4:])
            else:
                if block:
                    blocks.append(block)
                block = []
    return [b for b in blocks if any(line.startswith("cadhost ") for line in b) and
            any("/usr/lib/tarvok/install" in line for line in b)]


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
        libdir = os.path.join(prefix, "lib", "tarvok")
        self.assertFalse(os.path.islink(os.path.join(libdir, IMPORTER)))
        for link, target in IMPORTER_LINKS.items():  # one importer, linked relatively
            self.assertEqual(os.readlink(os.path.join(libdir, link)), target, link)
            self.assertTrue(os.path.samefile(os.path.join(libdir, link), os.path.join(libdir, IMPORTER)), link)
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
        cpack = ["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", self.tmp]
        if sanitizer_build():
            r = run(cpack)
            self.assertNotEqual(r.returncode, 0)
            self.assertIn("is not packaged", r.stdout + r.stderr)
            self.assertEqual(glob.glob(os.path.join(self.tmp, "*.deb")), [])
            return
        r = run(cpack)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        debs = sorted(glob.glob(os.path.join(self.tmp, "*.deb")))
        names = ["tarvok-librecad_%s_amd64.deb" % VERSION] if PLUGIN_BUILT else []
        self.assertEqual([os.path.basename(d) for d in debs], names + ["tarvok_%s_amd64.deb" % VERSION])
        deb = debs[-1]
        # Debian's own check: no errors (its warnings on the Latin-1 dialog files stand)
        self.assertTrue(shutil.which("lintian"), "lintian is missing (tools/setup.sh installs it)")
        r = run(["lintian", "--tag-display-limit", "0"] + debs)
        self.assertEqual([line for line in r.stdout.splitlines() if line.startswith("E:")], [], r.stdout)
        for d in debs:
            self.assertRegex(run(["dpkg-deb", "--field", d, "Maintainer"]).stdout, r"^[^<>]+ <[^@<>]+@[^@<>]+>$")
        listing = run(["dpkg-deb", "--contents", deb]).stdout
        files = {line.split()[5] for line in listing.splitlines()}
        for f in ["usr/bin/plt2dxf", "usr/bin/cadhost", "usr/lib/tarvok/tarvok", "usr/lib/tarvok/install",
                  "usr/lib/tarvok/hostdir/APPLOAD.DFS", "usr/lib/tarvok/hostdir/TARVOK.CFG",
                  "usr/lib/tarvok/hostdir/tarvok/tarvok.exe", "usr/lib/tarvok/diskette/tarvok.exe",
                  "usr/share/man/man1/plt2dxf.1.gz", "usr/share/man/man1/cadhost.1.gz",
                  "usr/share/doc/tarvok/copyright", "usr/share/doc/tarvok/changelog.gz",
                  "usr/share/tarvok/example.plt"]:
            self.assertIn("./" + f, files)
        self.assertFalse([f for f in files if "install.log" in f or f.startswith("./usr/" + PLUGIN_DIR)])
        links = {line.split()[5]: line.split()[7] for line in listing.splitlines() if line.startswith("l")}
        self.assertEqual(links, {"./usr/lib/tarvok/" + link: target for link, target in IMPORTER_LINKS.items()})
        self.assertRegex(run(["dpkg-deb", "--field", deb, "Depends"]).stdout, r"\blibcairo2\b.*\blibedit2\b")
        if PLUGIN_BUILT:
            plugin = run(["dpkg-deb", "--contents", debs[0]]).stdout
            self.assertIn("./usr/%s/libtarvok.so" % PLUGIN_DIR, plugin)
            depends = run(["dpkg-deb", "--field", debs[0], "Depends"]).stdout
            self.assertIn("tarvok (= %s)" % VERSION, depends)
            self.assertRegex(depends, r"librecad \(>= [\d.]+\), librecad \(<< [\d.]+~\)")
        # the package's tree works where it is unpacked, too
        root = os.path.join(self.tmp, "root")
        self.assertEqual(run(["dpkg-deb", "--extract", deb, root]).returncode, 0)
        # stripped programs, and nothing else that names the build tree
        naming_build, unstripped = [], []
        for top, _, names in os.walk(root):
            for name in names:
                path = os.path.join(top, name)
                if os.path.islink(path):
                    continue
                with open(path, "rb") as f:
                    data = f.read()
                if BUILD.encode() in data:
                    naming_build.append(os.path.relpath(path, root))
                if data.startswith(b"\x7fELF") and "not stripped" in run(["file", path]).stdout:
                    unstripped.append(os.path.relpath(path, root))
        self.assertEqual((naming_build, unstripped), ([], []))
        r, dxf = self.import_plot(os.path.join(root, "usr", "bin"), self.tmp)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("2 entities", r.stdout)
        self.run_package_recipe(root)

    def run_package_recipe(self, root):
        """The README's installer recipe from the package, with the import
        typed in the same session once the installer has ended."""
        recipes = package_recipe()
        self.assertEqual(len(recipes), 1, recipes)
        script = "\n".join(recipes[0]).replace("/usr/lib/tarvok/", os.path.join(root, "usr/lib/tarvok/"))
        scratch = os.path.join(self.tmp, "scratch")
        os.mkdir(scratch)
        env = dict(self.clean_env(os.path.join(root, "usr", "bin")), TMPDIR=scratch)
        shutil.copy(self.plot, os.path.join(scratch, "p.plt"))
        typed = "install\naccept\ntarvok\n%s\naccept\nSAVEAS\nout.dxf\n" % os.path.join(scratch, "p.plt")
        r = subprocess.run(["bash", "-e", "-c", script], input=typed, capture_output=True, text=True, env=env,
                           timeout=120)
        self.assertEqual(r.returncode, 0, r.stdout[-3000:] + r.stderr)
        self.assertNotIn("ALERT", r.stdout)
        host = [d for d in glob.glob(os.path.join(scratch, "*")) if os.path.isdir(d)]
        self.assertEqual(len(host), 1, host)
        with open(os.path.join(host[0], "out.dxf"), "rb") as f:
            self.assertEqual(f.read().split().count(b"LINE"), 2)

    def test_a_build_without_tests_needs_no_googletest(self):
        build = os.path.join(self.tmp, "build")
        source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        r = run(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DBUILD_TESTING=OFF",
                 "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(os.path.join(build, "build.ninja")) as f:
            ninja = f.read()
        self.assertNotIn("gtest", ninja.lower())
        self.assertIn("bin/cadhost", ninja)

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
            synopsis = text[text.index(".SH SYNOPSIS"):text.index(".SH DESCRIPTION")]
            # every option line of --help, by one of its spellings
            listed = [set(OPTION.findall(line.split("  ")[1])) for line in help_text.splitlines() if line.startswith("  -")]
            in_synopsis = set(OPTION.findall(synopsis))
            self.assertEqual([sorted(names) for names in listed if not names & in_synopsis], [],
                             tool + ": options missing from the synopsis")
            self.assertIn('"tarvok %s"' % VERSION, source.splitlines()[0])
            r = run(["groff", "-man", "-ww", "-z", page])
            self.assertEqual((r.returncode, r.stderr), (0, ""), tool)


if __name__ == "__main__":
    run_cases(sys.argv[3:])
