#!/usr/bin/env python3
"""The host's console as a user meets it: cadhost on a terminal (a pty) with
Ctrl-C in every kind of prompt, SIGTERM, HELP and F1, the menu of the host
folder from the start, line editing (history, Tab, Enter repeating), SAVEAS
asking before it replaces; undo, and the exit status of scripts that failed.

    console_test.py BUILD_DIR
"""
import json
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from host_run import run_cases  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
CADHOST = os.path.join(BUILD, "bin", "cadhost")
TIMEOUT = 60  # seconds; only a failing test waits that long
PLOT = b"SP1;PA0,0;PD400,0,400,400;"
CTRL_C = b"\x03"
CTRL_D = b"\x04"
TAB = b"\t"
UP = b"\x1b[A"
F1 = b"\x1bOP"  # as xterm sends it


class Terminal:
    """cadhost on a pty of its own: what the user types, what the screen shows."""

    def __init__(self, args, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                os.environ["TERM"] = "xterm"  # the keys above are xterm's
                # The host folder's paths name its parent as drive H:.
                os.execv(CADHOST, [CADHOST, "--drive", "H=" + os.path.dirname(cwd)] + args)
            finally:
                os._exit(127)
        self.seen = b""  # not yet consumed by expect()
        self.shown = b""  # everything, for the message of a failure

    def expect(self, text):
        """Reads until TEXT has appeared after what earlier calls consumed."""
        want = text.encode()
        deadline = time.monotonic() + TIMEOUT
        while want not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 or not self._read(left):
                # the whole screen: the cause may lie before the last match (an autoload that failed)
                raise AssertionError("no %r on the terminal; all it showed:\n%s" % (text, self.shown.decode(errors="replace")))
        self.seen = self.seen[self.seen.index(want) + len(want):]

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # the host has ended and closed the terminal
            return False
        self.seen += data
        self.shown += data
        return bool(data)

    def type(self, line):
        os.write(self.fd, line.encode() + b"\n")

    def press(self, keys):
        os.write(self.fd, keys)

    def wait(self):
        """The host's exit status once it has ended."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            self._read(0.05)  # keeps the terminal drained
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, signal.SIGKILL)
        raise AssertionError("the host did not end; it showed:\n%s" % self.shown.decode(errors="replace")[-1500:])


def run_host_script(cwd, lines):
    """cadhost on a script in CWD (a host folder's paths name its parent as
    drive H:): its dump and transcript."""
    tmp = tempfile.mkdtemp(dir=os.path.dirname(cwd))
    script, dump, transcript = (os.path.join(tmp, n) for n in ("s.scr", "d.json", "t.txt"))
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    done = subprocess.run([CADHOST, "--cwd", cwd, "--drive", "H=" + os.path.dirname(cwd), "--script", script,
                           "--dump", dump, "--transcript", transcript], capture_output=True, text=True,
                          timeout=TIMEOUT)
    if done.returncode != 0:
        raise AssertionError("cadhost exited %d: %s" % (done.returncode, done.stderr))
    with open(dump) as f, open(transcript) as g:
        result = {"dump": f.read(), "transcript": g.read()}
    shutil.rmtree(tmp)
    return result


class Console(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        # A copy with the importer in it: a build running meanwhile cannot take it away.
        self.dir = os.path.join(self.tmp.name, "hostdir")
        shutil.copytree(os.path.join(BUILD, "hostdir"), self.dir)
        with open(os.path.join(self.dir, "p.plt"), "wb") as f:
            f.write(PLOT)
        self.dxf = os.path.join(self.tmp.name, "out.dxf")

    def tearDown(self):
        self.tmp.cleanup()

    def import_with_dialog(self, term):
        term.type("tarvok")
        term.expect("Plotdatei")
        term.type("p.plt")
        term.expect("Dialog>")
        term.type("accept")
        term.expect("Command: ")

    def test_ctrl_c_cancels_every_prompt_and_twice_ends_the_session(self):
        term = Terminal(["--save", self.dxf], self.dir)
        term.expect("Command: ")
        term.press(CTRL_C)  # idle prompt: cancelled, the session goes on
        term.expect("*Cancel*")
        term.expect("Command: ")
        term.type("OSMODE")
        term.expect("Enter new value for OSMODE")
        term.press(CTRL_C)
        term.expect("Command: ")
        for answer in ([], ["p.plt"], ["p.plt", "pick_1"]):  # file dialog, options dialog, point prompt
            term.type("tarvok")
            term.expect("Plotdatei")
            if answer:
                term.type(answer[0])
                term.expect("Dialog>")
            if answer[1:]:
                term.type(answer[1])
                term.expect("Einfuegepunkt")
                term.press(CTRL_C)
                term.expect("Dialog>")  # a cancelled pick shows the dialog again
            term.press(CTRL_C)
            if not answer:  # the importer's alert for a plot not chosen waits for Enter
                term.expect("Plotdatei muss angegeben werden.")
                term.expect("Press Enter to continue.")
                term.type("")
            term.expect("Command: ")
        # The importer has lived through every Ctrl-C of the terminal.
        self.import_with_dialog(term)
        term.press(CTRL_C)
        term.expect("Ctrl-C again ends the session")
        term.press(CTRL_C)
        self.assertEqual(term.wait(), 0)
        with open(self.dxf, "rb") as f:
            self.assertEqual(f.read().split().count(b"LINE"), 2)

    def test_lines_typed_before_the_first_prompt_wait_for_the_autoload(self):
        term = Terminal(["--save", self.dxf], self.dir)
        term.type("tarvok\np.plt\naccept")  # a fast user, while the importer still loads
        term.expect("Plotdatei")
        term.expect("Dialog>")
        term.expect("Command: ")
        term.press(b"\x04")
        self.assertEqual(term.wait(), 0)
        with open(self.dxf, "rb") as f:
            self.assertEqual(f.read().split().count(b"LINE"), 2)

    def test_sigterm_at_a_prompt_ends_the_session_with_its_outputs(self):
        term = Terminal(["--save", self.dxf], self.dir)
        term.expect("Command: ")
        self.import_with_dialog(term)
        term.type("tarvok")
        term.expect("Plotdatei")
        os.kill(term.pid, signal.SIGTERM)
        self.assertEqual(term.wait(), 0)
        self.assertTrue(os.path.getsize(self.dxf) > 0)

    def test_help_lists_host_and_application_commands_and_the_menu_is_there(self):
        term = Terminal([], self.dir)
        for command in ("HELP", "?"):
            term.expect("Command: ")
            term.type(command)
            for line in ("SETVAR", "XLOAD, APPLOAD", "MENUPICK", "HELP, ?", "QUIT", "FILEDIA",
                         "TARVOK             (application tarvok)", "VUKH_TARVOK"):
                term.expect(line)
        term.expect("Command: ")
        term.type("MENUPICK")  # the host folder's menu, patched by the installer, without MENU
        term.expect("[TARVOK]^C^Ctarvok")
        term.expect("Menu item: ")
        term.type("TARVOK")
        term.expect("Plotdatei")
        term.type("p.plt")
        term.expect("Dialog>")
        term.press(CTRL_C)
        term.expect("Command: ")
        term.press(b"\x04")  # Ctrl-D: end of input
        self.assertEqual(term.wait(), 0)


    def test_line_editing_with_history_completion_repeat_and_f1(self):
        term = Terminal([], self.dir)
        term.expect("Command: ")
        term.press(b"tar" + TAB)  # the command's name completed
        term.expect("vok")
        term.press(b"\n")
        term.expect("Plotdatei")
        term.press(b"p." + TAB)  # a file name at the file dialog
        term.expect("plt")
        term.press(b"\n")
        term.expect("Dialog>")
        term.type("accept")
        term.expect("Command: ")
        term.press(b"\n")  # an empty Enter repeats the command
        term.expect("tarvok")
        term.expect("Plotdatei")
        term.type("p.plt")
        term.expect("Dialog>")
        term.type("accept")
        term.expect("Command: ")
        term.press(b"OS" + F1)  # the commands, then the line as it was
        term.expect("Host commands:")
        term.expect("TARVOK             (application tarvok)")
        term.expect("Command: OS")
        term.press(b"MO" + TAB)
        term.expect("DE")
        term.press(b"\n")
        term.expect("Enter new value for OSMODE")
        term.press(CTRL_C)
        term.expect("Command: ")
        term.press(CTRL_D)
        self.assertEqual(term.wait(), 0)
        with open(os.path.join(self.dir, ".cadhost_history")) as f:
            self.assertIn("tarvok\n", f.read())
        # The next session in the host folder has the history: Up brings the last line back.
        term = Terminal(["--save", self.dxf], self.dir)
        term.expect("Command: ")
        term.press(UP)
        term.expect("OSMODE")
        term.press(b"\x15tarvok\n")  # Ctrl-U: the line emptied, then typed anew
        term.expect("Plotdatei")
        term.type("p.plt")
        term.expect("Dialog>")
        term.type("accept")
        term.expect("Command: ")
        term.press(CTRL_D)
        self.assertEqual(term.wait(), 0)
        with open(self.dxf, "rb") as f:
            self.assertEqual(f.read().split().count(b"LINE"), 2)

    def test_ctrl_d_typed_while_a_command_runs_ends_the_session(self):
        term = Terminal([], self.dir)
        term.expect("Command: ")
        term.type("HELP")
        # the command runs with the terminal back in its line mode, where Ctrl-D is the end of input;
        # a command that ends before the mode is seen leaves Ctrl-D to the prompt, which ends it too
        deadline = time.monotonic() + 2
        while not termios.tcgetattr(term.fd)[3] & termios.ICANON and time.monotonic() < deadline:
            time.sleep(0.0001)
        term.press(CTRL_D)
        self.assertEqual(term.wait(), 0)

    def test_saveas_asks_before_it_replaces_a_file(self):
        with open(self.dxf, "w") as f:
            f.write("mine")
        term = Terminal([], self.dir)
        for answer, shown in (("n", "Drawing not saved"), ("", "Drawing not saved"), ("yes", "Drawing saved as")):
            term.expect("Command: ")
            term.type("SAVEAS")
            term.expect("Save drawing as: ")
            term.type(self.dxf)
            term.expect("exists already. Replace it? [Yes/No] <No>: ")
            term.type(answer)
            term.expect(shown)
            with open(self.dxf) as f:
                self.assertEqual(f.read() == "mine", answer != "yes")
        term.press(CTRL_D)
        self.assertEqual(term.wait(), 0)


class Scripts(unittest.TestCase):
    """Runs without a terminal: failures show in the exit status and on stderr."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def test_failed_commands_fail_the_run(self):
        tarvok = os.path.join(BUILD, "bin", "tarvok")
        stale = os.path.join(self.tmp.name, "stale")  # an autoload list naming a removed application
        os.mkdir(stale)
        with open(os.path.join(stale, "APPLOAD.DFS"), "w") as f:
            f.write("nosuch\n")
        cases = [  # (script, options, exit status, stderr)
            ("OSMODE 2\n", [], 0, ""),
            ("OSMODE 2\n", ["--support", stale], 0, ""),
            ("tarvok\n", ["--load", tarvok], 4, "alert: Konfigurationsdatei TARVOK.CFG nicht gefunden"),
            ("nosuch\nOSMODE 2\n", [], 4, 'Unknown command "nosuch"'),
            ("XLOAD\nnosuch\nOSMODE 2\n", [], 4, 'Application file "nosuch" not found'),
            ("APPLOAD\n%s\n" % tarvok, ["--refuse-defun", "c:tarvok"], 4, "tarvok reported an error on loading"),
        ]
        for script, options, status, error in cases:
            path = os.path.join(self.tmp.name, "s.scr")
            with open(path, "w") as f:
                f.write(script)
            done = subprocess.run([CADHOST, "--cwd", self.tmp.name, "--script", path] + options,
                                  capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(done.returncode, status, script + done.stderr)
            self.assertIn(error, done.stderr)
            self.assertLessEqual(len(done.stderr.splitlines()), 1, done.stderr)

    def test_undo_takes_back_the_last_command_that_changed_the_drawing(self):
        host = os.path.join(self.tmp.name, "hostdir")
        shutil.copytree(os.path.join(BUILD, "hostdir"), host)
        with open(os.path.join(host, "p.plt"), "wb") as f:
            f.write(PLOT)
        with open(os.path.join(host, "q.plt"), "wb") as f:
            f.write(b"SP2;PA0,0;PD400,0;PU;PA0,0;SP1;PD0,400;")  # pen 2's layer, then pen 1's
        imports = ["tarvok", "p.plt", "accept", "HELP", "tarvok", "q.plt", "accept"]
        cases = [  # (commands after the imports, lines left, layers, transcript)
            (["U"], 2, ["0", "1"], "TARVOK undone: 2 entities taken back"),  # HELP changed nothing
            (["U", "UNDO"], 0, ["0"], "TARVOK undone: 2 entities taken back"),
            (["U", "U", "U"], 0, ["0"], "Nothing to undo"),
            (["U", "tarvok", "q.plt", "accept"], 4, ["0", "1", "2"], "TARVOK undone"),
        ]
        for commands, lines, layers, shown in cases:
            done = run_host_script(host, imports + commands)
            listing = json.loads(done["dump"])
            self.assertEqual(sum(e["type"] == "LINE" for e in listing["entities"]), lines, commands)
            self.assertEqual([layer["name"] for layer in listing["layers"]], layers, commands)
            self.assertIn(shown, done["transcript"], commands)

    def test_saveas_in_a_script_replaces_and_says_so(self):
        out = os.path.join(self.tmp.name, "out.dxf")
        with open(out, "w") as f:
            f.write("old")
        done = run_host_script(self.tmp.name, ["SAVEAS", out])
        self.assertIn("Replacing %s\nDrawing saved as %s" % (out, out), done["transcript"])
        with open(out) as f:
            self.assertIn("SECTION", f.read())

    def test_new_hostdir_makes_a_host_folder_and_keeps_one_that_is_there(self):
        folder = os.path.join(self.tmp.name, "a", "host")
        done = subprocess.run([CADHOST, "--new-hostdir", folder], capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual(os.path.getsize(os.path.join(folder, "APPLOAD.DFS")), 0)
        with open(os.path.join(folder, "acad.mnu")) as f:
            self.assertIn("[->Einlesen]", f.read())
        with open(os.path.join(folder, "APPLOAD.DFS"), "w") as f:
            f.write("C:\\acad\\tarvok\\tarvok\n")
        done = subprocess.run([CADHOST, "--new-hostdir", folder], capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(done.returncode, 1)
        self.assertIn("holds a host's files already (kept): APPLOAD.DFS", done.stderr)
        with open(os.path.join(folder, "APPLOAD.DFS")) as f:
            self.assertEqual(f.read(), "C:\\acad\\tarvok\\tarvok\n")

    def test_a_preview_no_format_takes_is_refused_before_the_work(self):
        script = os.path.join(self.tmp.name, "s.scr")
        with open(script, "w") as f:
            f.write("XLOAD\n%s\n" % os.path.join(BUILD, "bin", "tarvok"))
        dump = os.path.join(self.tmp.name, "d.json")
        for option in ("--preview", "--preview-into"):
            done = subprocess.run([CADHOST, "--script", script, "--dump", dump, option, "out.jpg"],
                                  cwd=self.tmp.name, capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(done.returncode, 2, option)
            self.assertEqual(done.stdout, "")  # no prompt: nothing was loaded or run
            self.assertIn("cadhost: out.jpg: unknown preview format (use .png, .svg or .pdf)\n", done.stderr)
            self.assertFalse(os.path.exists(dump))

    def test_usage_errors_name_what_is_wrong(self):
        cases = [  # (arguments, stderr's first line)
            (["--bogus"], "cadhost: unknown option --bogus"),
            (["--bogus", "x"], "cadhost: unknown option --bogus"),
            (["--open"], "cadhost: option --open needs a value"),
            (["--drive"], "cadhost: option --drive needs a value"),
            (["--dxf-version", "R14"], "cadhost: --dxf-version is R12 or R2000, not R14"),
            (["stray"], "cadhost: unknown argument stray"),
            (["--dxf=R14"], "cadhost: --dxf-version is R12 or R2000, not R14"),
            (["--pre", "x.png"], "cadhost: ambiguous option --pre (--preview, --preview-into, --preview-size)"),
            (["--help=yes"], "cadhost: option --help takes no value"),
            (["-hx"], "cadhost: unknown option -x"),
            (["--bogus=1"], "cadhost: unknown option --bogus"),
        ]
        for args, first in cases:
            done = subprocess.run([CADHOST] + args, cwd=self.tmp.name, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(done.returncode, 2, args)
            self.assertEqual(done.stderr.splitlines()[0], first, args)

    def test_gnu_option_forms(self):
        # values after '=', abbreviations, and '--' ending the options
        script = os.path.join(self.tmp.name, "s.scr")
        with open(script, "w") as f:
            f.write("SETVAR\nOSMODE\n7\n")
        dump = os.path.join(self.tmp.name, "d.json")
        done = subprocess.run([CADHOST, "--scr=" + script, "--dum", dump, "--set=CMDECHO=0", "--"],
                              cwd=self.tmp.name, capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.path.exists(dump))
        self.assertIn("Enter new value", done.stdout)

    def test_a_signal_cuts_a_piped_script_short(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            dump = os.path.join(self.tmp.name, "d.json")
            host = subprocess.Popen([CADHOST, "--dump", dump], cwd=self.tmp.name, stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            host.stdin.write(b"OSMODE\n")
            host.stdin.flush()
            seen = b""
            while b"Enter new value" not in seen:
                chunk = host.stdout.read1(4096)
                self.assertTrue(chunk, "the host ended early")
                seen += chunk
            host.send_signal(sig)
            _, err = host.communicate(timeout=TIMEOUT)
            self.assertEqual(host.returncode, 4, err)
            self.assertIn(b"a signal ended it", err)
            self.assertTrue(os.path.exists(dump))  # outputs are still written
            os.remove(dump)


if __name__ == "__main__":
    run_cases(sys.argv[2:])
