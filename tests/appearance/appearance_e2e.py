#!/usr/bin/python3
"""Plotter-true appearance end to end: a plot with dashed line types and
coloured pens and a placed label imported through the host program with plotter-true drawing
on, saved as DXF R12 and R2000 and as an SVG preview. Each DXF must pass
dxfcheck.py --strict and hold, as ezdxf reads it, the linetypes and the
layers' linetypes and colours and the label's placement worked out by hand from the plot; the preview
must dash the dashed layers in the pens' colours.

    appearance_e2e.py BIN_DIR DXFCHECK [unittest arguments]
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_run import run_host  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PLOT = os.path.join(HERE, "dashed_coloured_pens.plt")
CONFIG = "TARVOK 1.52 * Konfigrationsdatei \r\n#1\r\n0,15,C:%s\r\n"
# Pen 1 is (200,0,0): nearest colour 12, (204,0,0); pen 2 (0,0,160):
# colour 174, (0,0,153).
LAYERS = {"0": (7, "CONTINUOUS"), "1": (12, "CONTINUOUS"), "LT_2": (12, "HP_LT2_5MM"),
          "2": (174, "CONTINUOUS"), "LT_3": (174, "HP_LT3_8MM"), "LT_4": (174, "HP_UL4_10MM")}
# UL4,60,20,0,20 is 60, 20, 0, 20 percent: a dash, a gap, a dot, a gap.
LINETYPES = {"HP_LT2_5MM": [2.5, -2.5], "HP_LT3_8MM": [5.6, -2.4], "HP_UL4_10MM": [6.0, -2.0, 0.0, -2.0]}


def bin_dir():
    return os.path.abspath(sys.argv[1])


def import_plot(work, version, preview=None):
    """The saved DXF's path after the import with plotter-true drawing."""
    with open(os.path.join(work, "TARVOK.CFG"), "w", newline="") as f:
        f.write(CONFIG % bin_dir())
    dxf = os.path.join(work, version + ".dxf")
    options = ["--load", os.path.join(bin_dir(), "tarvok"), "--cwd", work, "--save", dxf, "--dxf-version", version]
    if preview:
        options += ["--preview", preview]
    run_host(os.path.join(bin_dir(), "cadhost"), os.path.join(work, version),
             ["tarvok", PLOT, "ptdar", "accept"], options)
    return dxf


class Appearance(unittest.TestCase):
    def check_dxf(self, version):
        import ezdxf  # Debian's python3-ezdxf, as dxfcheck.py uses it
        with tempfile.TemporaryDirectory() as work:
            dxf = import_plot(work, version)
            check = subprocess.run(["/usr/bin/python3", sys.argv[2], "--strict", dxf], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout[-1500:] + check.stderr[-1500:])
            doc = ezdxf.readfile(dxf)
        layers = {l.dxf.name: (l.dxf.color, l.dxf.linetype) for l in doc.layers if l.dxf.name != "Defpoints"}
        self.assertEqual(layers, LAYERS)
        for name, dashes in LINETYPES.items():
            tags = doc.linetypes.get(name).pattern_tags.tags
            self.assertEqual([round(t.value, 9) for t in tags if t.code == 49], dashes, name)
            length = [t.value for t in tags if t.code == 40]
            self.assertEqual(len(length), 1, name)
            self.assertAlmostEqual(length[0], sum(abs(d) for d in dashes), places=9)
        # LO6: centre, top; DI0,1: upright; SL0.5: atan 0.5; ES0.25: a quarter wider
        (text,) = doc.modelspace().query("TEXT")
        self.assertEqual((text.dxf.text, text.dxf.halign, text.dxf.valign), ("Placed", 1, 3))
        self.assertEqual(tuple(text.dxf.align_point)[:2], (50.0, 50.0))
        self.assertAlmostEqual(text.dxf.rotation, 90.0, places=9)
        self.assertAlmostEqual(text.dxf.oblique, 26.565051177, places=6)
        self.assertAlmostEqual(text.dxf.width, 1.25, places=9)
        lines = {e.dxf.layer: e.dxf.linetype for e in doc.modelspace().query("LINE")}
        self.assertEqual(set(lines), {"1", "LT_2", "LT_3", "LT_4", "2"})
        self.assertEqual(set(lines.values()), {"BYLAYER"})

    def test_r12_holds_the_linetypes_and_colours(self):
        self.check_dxf("R12")

    def test_r2000_holds_the_linetypes_and_colours(self):
        self.check_dxf("R2000")

    def test_preview_dashes_in_the_pens_colours(self):
        with tempfile.TemporaryDirectory() as work:
            svg = os.path.join(work, "preview.svg")
            import_plot(work, "R12", svg)
            with open(svg) as f:
                text = f.read()
        # cairo writes each stroke's colour and dashes into its style
        styles = [st for st in re.findall(r'<path style="([^"]*)"', text) if "stroke-width" in st]  # not the letters
        dashed = [st for st in styles if "stroke-dasharray" in st]
        self.assertEqual(len(styles), 5, text[:3000])
        self.assertEqual(len(dashed), 3, dashed)  # LT_2, LT_3 and LT_4; the pen layers solid
        colours = [re.search(r"stroke:rgb\(([^)]*)\)", st).group(1) for st in dashed]
        self.assertEqual(colours, ["78.431373%,0%,0%", "0%,0%,62.745098%", "0%,0%,62.745098%"])
        # LT_2's 2.5 mm dashes and gaps, LT_3's 70 and 30 percent, at one scale
        lt2, lt3 = ([float(v) for v in re.search(r"stroke-dasharray:([^;]*)", st).group(1).split(",")]
                    for st in dashed[:2])
        self.assertAlmostEqual(lt2[0], lt2[1], places=3)
        self.assertAlmostEqual(lt3[0] / lt2[0], 5.6 / 2.5, places=3)
        self.assertAlmostEqual(lt3[1] / lt2[0], 2.4 / 2.5, places=3)
    def test_roman8_labels_every_byte(self):
        """Every byte of Roman-8's upper half (CS0) and of its 7-bit
        extensions (CS7) against Python's hp_roman8 codec; characters
        Latin-1 lacks as their look-alikes."""
        upper = bytes(range(0xA0, 0x100))
        seven = bytes(range(0x21, 0x7F))
        plot = b"SP1;CS0;LB" + upper + b"\x03CS7;LB" + seven + b"\x03"
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "roman8.plt")
            with open(path, "wb") as f:
                f.write(plot)
            with open(os.path.join(work, "TARVOK.CFG"), "w", newline="") as f:
                f.write(CONFIG % bin_dir())
            done = run_host(os.path.join(bin_dir(), "cadhost"), os.path.join(work, "r8"),
                            ["tarvok", path, "ptdar", "accept"],
                            ["--load", os.path.join(bin_dir(), "tarvok"), "--cwd", work])
        texts = [e["text"] for e in done.entities() if e["type"] == "TEXT"]

        def expected(data, offset):
            out = ""
            for b in data:
                try:
                    c = bytes([b + offset]).decode("hp_roman8")
                except UnicodeDecodeError:
                    c = "?"
                out += c if ord(c) <= 0xFF else LOOK_ALIKES[c]
            return out
        self.assertEqual(texts, [expected(upper, 0), expected(seven, 0x80)])


# Roman-8's characters that Latin-1 lacks, as the importer writes them.
LOOK_ALIKES = {"\u02cb": "`", "\u02c6": "^", "\u02dc": "~", "\u20a4": "\u00a3", "\u0192": "f", "\u0160": "S",
               "\u0161": "s", "\u0178": "Y", "\u2014": "-", "\u25a0": "?"}


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
