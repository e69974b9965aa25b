#!/usr/bin/env python3
"""End-to-end runs of the installer: the real install program, run by cadhost
with the build's diskette folder as drive A:, on a host directory holding a
menu and an autoload list; then the importer as the next host process loads
it from that list and runs it from the patched menu."""
import filecmp
import os
import shutil
import stat
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_run import SCRIPT_FAILED, check, lines_of, run_host, run_scenario, skip, unprivileged_prefix  # noqa: E402

SEPARATOR = b"* " + b"-" * 16 + b"  CFG Datei " + b"-" * 47 + b" "
INSTALLER_CONFIG = b"TARVOK 1.52 * Konfigrationsdatei \r\n" + SEPARATOR + b"\r\n#1\r\n0,1.000,"
IMPORTER_HEADER = b"* TARVOK Ver. 1.53, 02-96\r\n"
MENU = b"***POP1\r\n[->Datei]^C^Copen\r\n[->Einlesen]\r\n[DXF]^C^Cdxfin\r\n"
PATCHED_MENU = b"***POP1\r\n[->Datei]^C^Copen\r\n[->Einlesen]\r\n[TARVOK]^C^Ctarvok\r\n[DXF]^C^Cdxfin\r\n"
AUTOLOAD = b"C:\\acad\\other\r\n"
FILES = ["tarvok.exp", "tarvok.exe", "tarvr12.exp", "tarvok.dcl"]


def dos(native):
    return "C:" + native.replace("/", "\\")


class Host:
    """A host directory, the diskette drives and a counter of host runs."""

    def __init__(self, args, root):
        self.args = args
        self.root = root
        self.dir = os.path.join(root, "acad")
        os.mkdir(self.dir)
        self.write("acad.mnu", MENU)
        self.write("APPLOAD.DFS", AUTOLOAD)
        self.write("LINE.PLT", b"SP1;PA400,0;PD800,0;")
        self.target = os.path.join(self.dir, "tarvok")
        self.runs = 0

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        path = os.path.join(self.dir, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def run(self, lines, drives=None, load_installer=True, status=0, prefix=()):
        """One host process running the script, ending with STATUS; returns (entities, transcript)."""
        self.runs += 1
        options = ["--cwd", self.dir, "--set", "MENUNAME=" + dos(self.dir) + "\\acad"]
        for letter, folder in (drives or {"A": self.args.diskette}).items():
            options += ["--drive", letter + "=" + folder]
        if load_installer:
            options += ["--load", self.args.install]
        done = run_host(self.args.cadhost, os.path.join(self.root, "run%d" % self.runs), lines, options,
                        status=status, prefix=prefix)
        return done.entities(), done.transcript


def installed_from(host, source):
    return all(filecmp.cmp(os.path.join(source, n), os.path.join(host.target, n), shallow=False)
               for n in FILES)


def full_loop(host):
    """Install with the dialog's defaults, then live with it: the next host
    process autoloads the importer, whose menu item and command import a
    plot through the options dialog from the installed tarvok.dcl; the
    menu the host folder names is there from the start."""
    _, transcript = host.run(["install", "accept", "MENUPICK", ""])
    target = dos(host.target)
    check('Dialog "install"' in transcript and '"' + target + '"' in transcript,
          "install dialog without its default target:\n" + transcript)
    progress = "Kopiere Dateien..\n"
    for n in FILES:
        size = os.path.getsize(os.path.join(host.args.diskette, n))
        progress += "Kopiere  %s\\%s %d  Bytes OK\n" % (target, n, size)
    check(progress in transcript, "progress lines missing:\n" + transcript)
    check(installed_from(host, host.args.diskette), "installed files differ from the diskette")
    check(host.read("acad.100") == MENU, "menu backup %r" % host.read("acad.100"))
    check(host.read("acad.mnu") == PATCHED_MENU, "menu %r" % host.read("acad.mnu"))
    check("[TARVOK]^C^Ctarvok" in transcript, "menu not reloaded:\n" + transcript)
    check(host.read("APPLOAD.100") == AUTOLOAD, "list backup %r" % host.read("APPLOAD.100"))
    entry = target.encode() + b"\\tarvok\r\n"
    check(host.read("APPLOAD.DFS") == AUTOLOAD + entry, "autoload list %r" % host.read("APPLOAD.DFS"))
    check(host.read("TARVOK.CFG") == INSTALLER_CONFIG + target.encode() + b"\r\n",
          "TARVOK.CFG %r" % host.read("TARVOK.CFG"))

    entities, transcript = host.run(["MENUPICK", "TARVOK", "LINE.PLT", "accept",
                                     "tarvok", "LINE.PLT", "accept"], drives={}, load_installer=False)
    check("Cannot start" not in transcript and "Unknown command" not in transcript,
          "importer not autoloaded:\n" + transcript)
    lines = lines_of(entities)
    check(lines == [([10, 0], [20, 0])] * 2, "lines %r\n%s" % (lines, transcript))
    config = host.read("TARVOK.CFG")
    check(config.startswith(IMPORTER_HEADER) and config.endswith(target.encode() + b"\r\n"),
          "TARVOK.CFG after the import %r" % config)


def command_at_once(host):
    """The importer the installer added to the autoload list is loaded when
    the install command ends: its command and the new menu item import in
    the same session."""
    entities, transcript = host.run(["install", "accept", "tarvok", "LINE.PLT", "accept",
                                     "MENUPICK", "TARVOK", "LINE.PLT", "accept"])
    check("Application tarvok loaded from the autoload list" in transcript, "not loaded:\n" + transcript)
    check(lines_of(entities) == [([10, 0], [20, 0])] * 2, "lines %r\n%s" % (lines_of(entities), transcript))
    # the next session loads it once, from the list, as before
    _, transcript = host.run(["tarvok", "LINE.PLT", "accept"], drives={}, load_installer=False)
    check("loaded from the autoload list" not in transcript and "already loaded" not in transcript, transcript)


def questions(host):
    """A failed creation asks by its error class; only pexist's OK installs."""
    os.mkdir(host.target)
    _, transcript = host.run(["install", "accept", "cancel", "cancel"])
    check('Dialog "pexist"' in transcript, "no pexist:\n" + transcript)
    check(transcript.count('Dialog "install"') == 2, "install dialog not shown again:\n" + transcript)
    check(os.listdir(host.target) == [] and host.read("TARVOK.CFG") is None, "cancelled pexist installed")

    missing = dos(os.path.join(host.root, "nope", "x"))
    _, transcript = host.run(["install", "zlw=" + missing, "accept", "cancel"])
    check('Dialog "pnfound"' in transcript, "no pnfound:\n" + transcript)
    check(not os.path.exists(os.path.join(host.root, "nope")), "pnfound made a directory")

    _, transcript = host.run(["install", "zlw=C:\\sys\\tarvok", "accept", "cancel"])
    check('Dialog "adenied"' in transcript, "no adenied:\n" + transcript)

    _, transcript = host.run(["install", "accept", "accept"])
    check('Dialog "pexist"' in transcript, "no pexist:\n" + transcript)
    check(installed_from(host, host.args.diskette), "pexist OK did not install")
    check(host.read("acad.mnu") == PATCHED_MENU, "menu %r" % host.read("acad.mnu"))


def drive_choice(host):
    """INSTALL.DCL on a: and b: installs from a:; on b: alone from b:;
    on neither the installer refuses."""
    other = os.path.join(host.root, "b")
    shutil.copytree(host.args.diskette, other)
    with open(os.path.join(other, "tarvok.dcl"), "ab") as f:
        f.write(b"// from drive b:\r\n")
    empty = os.path.join(host.root, "empty")
    os.mkdir(empty)

    host.run(["install", "accept"], drives={"A": host.args.diskette, "B": other})
    check(installed_from(host, host.args.diskette), "not installed from a:")
    shutil.rmtree(host.target)
    host.run(["install", "accept"], drives={"A": empty, "B": other})
    check(installed_from(host, other), "not installed from b:")
    shutil.rmtree(host.target)
    _, transcript = host.run(["install"], drives={"A": empty}, status=SCRIPT_FAILED)
    check("Installation kann nur von Diskettenlaufwerk" in transcript, "no refusal:\n" + transcript)
    check(not os.path.exists(host.target), "installed without a diskette")


def unwritable_configuration(host):
    """A read-only TARVOK.CFG is alerted like the installer's other files that
    cannot be written, and stays as it was."""
    old = INSTALLER_CONFIG + b"C:\\old\r\n"
    host.write("TARVOK.CFG", old)
    config = os.path.join(host.dir, "TARVOK.CFG")
    os.chmod(config, 0o444)
    prefix = unprivileged_prefix()
    if prefix is None:
        skip("root, and no setpriv to drop root")
    if prefix:  # the host runs as nobody
        for folder in (host.root, host.dir):
            os.chmod(folder, 0o777)
        for name in ("acad.mnu", "APPLOAD.DFS"):  # only TARVOK.CFG is refused
            os.chmod(os.path.join(host.dir, name), 0o666)
    _, transcript = host.run(["install", "accept"], status=SCRIPT_FAILED, prefix=prefix)
    expected = "Fehler beim schreiben von %s\\\\TARVOK.CFG." % dos(host.dir)  # host_dir ends in a backslash
    check(transcript.count("** ALERT") == 1 and expected in transcript,
          "not the one alert for TARVOK.CFG:\n" + transcript)
    check(installed_from(host, host.args.diskette), "files not installed")
    check(host.read("TARVOK.CFG") == old and stat.S_IMODE(os.stat(config).st_mode) == 0o444,
          "TARVOK.CFG changed: %r" % host.read("TARVOK.CFG"))
    check(sorted(os.listdir(host.dir)) == sorted(["APPLOAD.100", "APPLOAD.DFS", "LINE.PLT", "TARVOK.CFG",
                                                  "acad.100", "acad.mnu", "tarvok"]),
          "files left: %r" % os.listdir(host.dir))


SCENARIOS = {f.__name__: f for f in (full_loop, command_at_once, questions, drive_choice, unwritable_configuration)}


if __name__ == "__main__":
    run_scenario(SCENARIOS, ["--cadhost", "--install", "--diskette"], Host, "install-e2e-")
