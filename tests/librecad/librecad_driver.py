"""LibreCAD driven as a user drives it, under Xvfb and a home of its own:
the plugin installed for that user as the README prints it, imports run
from the Plugins menu with xdotool. For the smoke test and the benchmark.
"""
import os
import re
import select
import shutil
import socket
import struct
import subprocess
import sys
import time

WAIT = 30  # seconds for any one step
POLL = 0.05  # seconds between looks at what is shown
COPIED = "entities copied into the drawing"  # the plugin's report on standard error


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def missing_program():
    """The reason LibreCAD cannot be driven here, or None."""
    for program, package in [("librecad", "librecad"), ("Xvfb", "xvfb"), ("xdotool", "xdotool"),
                             ("import", "imagemagick")]:
        if not shutil.which(program):
            return "%s is missing (Debian package %s; tools/setup.sh --librecad installs it)" % (program, package)
    return None


def server_pid(number):
    """The process that accepts connections to local X display NUMBER, as
    clients reach it (the abstract socket first), or None."""
    for address in ("\0/tmp/.X11-unix/X" + number, "/tmp/.X11-unix/X" + number):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            try:
                s.connect(address)
            except OSError:
                continue
            credentials = s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
            return struct.unpack("3i", credentials)[0]
    return None


def readme_user_install(source, build):
    """The README's lines that install the plugin for one user."""
    block, found = [], []
    with open(os.path.join(source, "README.md")) as f:
        for line in f.read().splitlines() + [""]:
            if line.startswith("    "):
                block.append(line[4:])
                continue
            if any(".librecad/plugins" in b for b in block):
                found = block
            block = []
    if not found:
        fail("the README shows no per-user install into ~/.librecad/plugins")
    # the README names the build folder build/
    return [re.sub(r"(?<=\s)build(?=[\s/])", build, line) for line in found]


class Session:
    """Xvfb and LibreCAD of this test, in its own folder and home."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.home = os.path.join(tmp, "home")
        run_dir = os.path.join(tmp, "run")
        os.makedirs(os.path.join(self.home, ".config", "LibreCAD"))
        os.mkdir(run_dir, 0o700)
        # no welcome box: LibreCAD asks for units and language at its first start
        with open(os.path.join(self.home, ".config", "LibreCAD", "LibreCAD.conf"), "w") as f:
            f.write("[Startup]\nFirstLoad=0\n")
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("XDG_", "TARVOK_", "QT_", "DISPLAY", "WAYLAND"))}
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=run_dir, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        self.xvfb = None
        self.librecad = None

    def start_x(self):
        # Xvfb picks a free display; two servers starting at once may both
        # pick one and one then ends: try again
        for _ in range(5):
            read_end, write_end = os.pipe()
            self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            ready, _, _ = select.select([read_end], [], [], WAIT)
            number = os.read(read_end, 64).decode().strip() if ready else ""
            os.close(read_end)
            self.env["DISPLAY"] = ":" + number
            if number and self.owns_display(number):
                return
            self.stop()
        fail("Xvfb did not start")

    def owns_display(self, number):
        """Waits until this session's Xvfb is the server on the display and
        answers there, or has ended (another server won the display)."""
        end = time.monotonic() + WAIT
        while time.monotonic() < end and self.xvfb.poll() is None:
            if server_pid(number) == self.xvfb.pid and self.answers():
                return True
            time.sleep(POLL)
        return False

    def answers(self):
        try:
            return subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env, capture_output=True,
                                  timeout=WAIT).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def start_librecad(self, drawing):
        self.log = os.path.join(self.tmp, "librecad.log")
        with open(self.log, "wb") as log:
            self.librecad = subprocess.Popen(["librecad", drawing], env=self.env, cwd=self.tmp,
                                             stdout=log, stderr=subprocess.STDOUT)

    def stop(self):
        for p in (self.librecad, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def xdo(self, *args):
        try:
            r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=WAIT)
        except subprocess.TimeoutExpired:
            fail("xdotool %s did not finish in %d s; LibreCAD's output:\n%s" % (" ".join(args), WAIT, self.log_text()))
        return r.stdout.split()

    def windows(self):
        names = []
        for w in self.xdo("search", "--onlyvisible", "--name", ""):
            r = subprocess.run(["xdotool", "getwindowname", w], env=self.env, capture_output=True, text=True,
                               timeout=WAIT)
            names.append(r.stdout.strip())
        return names

    def wait(self, what, ok):
        end = time.monotonic() + WAIT
        while time.monotonic() < end:
            if self.librecad.poll() is not None:
                fail("LibreCAD ended (%s) while waiting for %s:\n%s" % (self.librecad.returncode, what, self.log_text()))
            if ok():
                return
            time.sleep(POLL)
        fail("no %s after %d s; windows: %s\n%s" % (what, WAIT, self.windows(), self.log_text()))

    def wait_window(self, pattern, shown=True):
        """Waits until a window whose name matches is shown, and has the
        keyboard, or until none is shown."""
        found = []

        def seen():
            found[:] = self.xdo("search", "--onlyvisible", "--name", pattern)
            return bool(found) == shown

        self.wait("window %r%s" % (pattern, "" if shown else " to close"), seen)
        if shown:
            # keys typed before the window has the focus would go elsewhere
            self.xdo("windowfocus", "--sync", found[0])

    def main_window(self):
        return self.xdo("search", "--onlyvisible", "--name", r"^LibreCAD - \[")[0]

    def focus_main(self):
        self.xdo("windowfocus", "--sync", self.main_window())

    def log_text(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()


    def install_plugin(self, source, build):
        """The plugin for this session's user, by the README's lines."""
        r = subprocess.run(["bash", "-euc", "\n".join(readme_user_install(source, build))], cwd=source,
                           env=self.env, capture_output=True, text=True)
        if r.returncode != 0:
            fail("the README's per-user install failed:\n" + r.stdout + r.stderr)

    def open_drawing(self, drawing):
        """X and LibreCAD with the drawing, ready for input."""
        self.title = r"^LibreCAD - \[%s\]$" % re.escape(os.path.basename(drawing))
        self.start_x()
        self.start_librecad(drawing)
        self.wait_window(self.title)

    def import_plot(self, plot, at=None, plotter_true=False):
        """Runs the import from the Plugins menu, at the point typed at
        LibreCAD's point pick, with both plotter-true toggles turned on when
        asked; PLOT is typed into the file dialog as it is (a name alone is
        found in the folder the dialog starts in). Returns the entities
        copied and the seconds the plugin took, as it reports them."""
        done_before = self.log_text().count(COPIED)
        # the Plugins menu, opened where LibreCAD's menu bar shows it; the
        # plugins of ~/.librecad/plugins come first in it
        geometry = dict(word.split("=") for word in self.xdo("getwindowgeometry", "--shell", self.main_window()))
        shown = set(self.xdo("search", "--onlyvisible", "--name", ""))
        self.xdo("mousemove", str(int(geometry["X"]) + 235), str(int(geometry["Y"]) + 10), "click", "1")
        self.wait("the Plugins menu", lambda: bool(set(self.xdo("search", "--onlyvisible", "--name", "")) - shown))
        self.xdo("key", "Down", "Return")
        self.wait_window("Plotdatei")
        self.xdo("type", "--delay", "5", plot)
        self.xdo("key", "Return")
        self.wait_window("HPGL-Import")
        if at:
            # "Wählen <": the third tile
            self.xdo("key", "Tab", "Tab", "space")
            self.wait_window("HPGL-Import", shown=False)
            self.focus_main()
            # into the command line itself: keys the drawing passes on to it
            # can be lost while it takes the focus
            self.xdo("key", "ctrl+m")
            self.xdo("type", "--delay", "20", at)
            self.xdo("key", "Return")
            self.wait_window("HPGL-Import")
        if plotter_true:
            # past X, Y, "Wählen <" and the radio row to the two toggles
            self.xdo("key", "Tab", "Tab", "Tab", "Tab", "space", "Tab", "space")
        self.xdo("key", "Return")
        self.wait("the import's end", lambda: self.log_text().count(COPIED) > done_before)
        found = re.findall(r"tarvok: (\d+) " + COPIED + r" in ([\d.]+) s", self.log_text())
        return int(found[-1][0]), float(found[-1][1])

    def screenshot(self):
        """The main window as shown: width, height and its RGB bytes, row by row."""
        r = subprocess.run(["import", "-window", self.main_window(), "-depth", "8", "ppm:-"], env=self.env,
                           capture_output=True, timeout=WAIT)
        if r.returncode != 0:
            fail("import could not take a screenshot: " + r.stderr.decode(errors="replace"))
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", r.stdout)
        if not header:
            fail("import wrote no 8-bit binary PPM")
        width, height = int(header[1]), int(header[2])
        return width, height, r.stdout[header.end():header.end() + 3 * width * height]

    def save(self, drawing):
        """Ctrl+S, until the file is written and LibreCAD says it is saved."""
        before = os.stat(drawing).st_mtime_ns
        self.focus_main()
        self.xdo("key", "ctrl+s")
        self.wait("the saved drawing", lambda: os.stat(drawing).st_mtime_ns != before and
                  bool(self.xdo("search", "--onlyvisible", "--name", self.title)))


def empty_drawing(build, path):
    """A new drawing saved by cadhost, for LibreCAD to open."""
    subprocess.run([os.path.join(build, "bin", "cadhost"), "--save", path],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
