#!/usr/bin/env python3
"""LibreCAD itself with the plugin, under Xvfb: the per-user install as the
README prints it, the example plot imported from the Plugins menu (file
dialog, options dialog, the point typed at LibreCAD's point pick), the
drawing saved with Ctrl+S and compared with the DXF that plt2dxf makes of
the same plot at the same point. The file dialog starts in the drawing's
folder, then in the one last used; no text window is left open. Then a
dashed, coloured plot with a placed label, imported with both plotter-true
toggles on: its layers' line types and colours and its label as plt2dxf
--plotter-true writes them. Last, a small plot imported into a drawing
that holds a line far away: the view shows the plot, not the far line.

    smoke_test.py SOURCE_DIR BUILD_DIR PLUGIN SANITIZE

PLUGIN is the built plugin ("" when it is not built). Exits 77, with the
reason, where it cannot run.
"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
from collections import Counter

from librecad_driver import Session, empty_drawing, fail, missing_program

SOURCE, BUILD, PLUGIN, SANITIZE = sys.argv[1:5]
AT = "50,20"
SKIP = 77


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


if not PLUGIN:
    skip("the LibreCAD plugin is not built (cmake says why; tools/setup.sh --librecad installs what it needs)")
if SANITIZE.upper() in ("ON", "1", "TRUE", "YES"):
    skip("a plugin built with sanitizers cannot load into LibreCAD, which is built without them")
if missing_program():
    skip(missing_program())
try:
    import ezdxf
    from ezdxf import path as ezpath
    from ezdxf.render.trace import TraceBuilder
except ImportError:
    skip("python3-ezdxf is missing")


def xy(v):
    return v.x, v.y


def rounded(*values):
    return tuple(0.0 if abs(v) < 5e-5 else round(v, 4) for v in values)


def polygon_area(points):
    pts = list(points)
    return abs(sum(pts[i].x * pts[i - 1].y - pts[i - 1].x * pts[i].y for i in range(len(pts)))) / 2


def has_width(pline):
    return any(v.dxf.get("start_width", 0) or v.dxf.get("end_width", 0) for v in pline.vertices) or \
        pline.dxf.get("default_start_width", 0) or pline.dxf.get("default_end_width", 0)


def contents(doc):
    """What a drawing holds, comparable across writers: layers with their
    colours, the entities by kind, and the filled area per layer."""
    layers = {l.dxf.name: l.dxf.color for l in doc.layers if l.dxf.name != "Defpoints"}
    things = Counter()
    filled = Counter()
    for e in doc.modelspace():
        kind, layer = e.dxftype(), e.dxf.layer
        if kind == "LINE":
            things[(kind, layer) + rounded(*xy(e.dxf.start), *xy(e.dxf.end))] += 1
        elif kind == "CIRCLE":
            things[(kind, layer) + rounded(*xy(e.dxf.center), e.dxf.radius)] += 1
        elif kind == "ARC":
            things[(kind, layer) + rounded(*xy(e.dxf.center), e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle)] += 1
        elif kind == "TEXT":
            things[(kind, layer, e.dxf.text, e.dxf.get("halign", 0), e.dxf.get("valign", 0)) +
                   rounded(*xy(e.dxf.insert), e.dxf.height, e.dxf.get("rotation", 0))] += 1
        elif kind == "POLYLINE" and has_width(e):
            filled[layer] += sum(polygon_area(face) for face in TraceBuilder.from_polyline(e, segments=512).faces())
        elif kind in ("POLYLINE", "LWPOLYLINE"):
            points = [(v.dxf.location[0], v.dxf.location[1], v.dxf.get("bulge", 0)) for v in e.vertices] \
                if kind == "POLYLINE" else [(x, y, b) for x, y, _, _, b in e.get_points()]
            things[(kind.replace("LW", ""), layer, e.is_closed) + sum((rounded(*p) for p in points), ())] += 1
        elif kind == "INSERT":
            for hatch in doc.blocks[e.dxf.name].query("HATCH"):
                filled[layer] += sum(polygon_area(p.flattening(1e-4)) for p in ezpath.from_hatch(hatch))
        else:
            things[(kind, layer)] += 1
    return layers, things, filled


def compare(saved, expected):
    got_layers, got, got_filled = contents(ezdxf.readfile(saved))
    want_layers, want, want_filled = contents(ezdxf.readfile(expected))
    problems = []
    if got_layers != want_layers:
        problems.append("layers %s, plt2dxf's %s" % (got_layers, want_layers))
    for thing in sorted(set(got) | set(want), key=repr):
        if got[thing] != want[thing]:
            problems.append("%s: %d in LibreCAD's drawing, %d in plt2dxf's" % (thing, got[thing], want[thing]))
    for layer in sorted(set(got_filled) | set(want_filled)):
        a, b = got_filled[layer], want_filled[layer]
        if not math.isclose(a, b, rel_tol=1e-3):
            problems.append("filled area on layer %s: %.4f in LibreCAD's drawing, %.4f in plt2dxf's" % (layer, a, b))
    if not want_filled:
        problems.append("the plot has no filled area to check")
    return problems


# The plot's PC colours, on its pens' layers and on the line-type layers
# made while each pen was current; plt2dxf's R12 file holds only the nearest
# colour numbers.
PEN_COLOURS = {"1": (200, 0, 0), "LT_2": (200, 0, 0), "2": (0, 0, 160), "LT_3": (0, 0, 160), "LT_4": (0, 0, 160)}


def appearance(doc):
    """Whether each layer is dashed, and the labels' text, layer, alignment,
    alignment point, height and rotation, as a drawing holds them. Their
    oblique angle and width factor are left out: LibreCAD's plugin interface
    takes neither (addText has no parameter for them)."""
    layers = {l.dxf.name: l.dxf.get("linetype", "CONTINUOUS").upper() not in ("CONTINUOUS", "BYLAYER")
              for l in doc.layers if l.dxf.name not in ("0", "Defpoints")}
    labels = [(t.dxf.text, t.dxf.layer, t.dxf.get("halign", 0), t.dxf.get("valign", 0),
               rounded(*xy(t.dxf.get("align_point", t.dxf.insert)), t.dxf.height, t.dxf.get("rotation", 0)))
              for t in doc.modelspace().query("TEXT")]
    return layers, sorted(labels)


FAR_LINE = (5000, 4000, 5010, 4000)
SMALL_PLOT = b"SP1;PA0,0;PD400,0,400,400;"  # 10 by 10 on layer 1, drawn red
SMALL_BOX = (0, 0, 10, 10)
SHOWN = re.compile(r"tarvok: the view shows the import: ([-\d.e+]+),([-\d.e+]+) to ([-\d.e+]+),([-\d.e+]+)")


def write_far_drawing(path):
    """A drawing of one line, on layer 0, far from the origin."""
    x1, y1, x2, y2 = FAR_LINE
    with open(path, "w") as f:
        f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n0\nENDSEC\n0\nEOF\n"
                % (x1, y1, x2, y2))


def longest_red_run(screenshot):
    """The longest row of red pixels, as a part of the window's width (the
    layer list's colour swatches are short ones)."""
    width, height, pixels = screenshot
    longest = 0
    for row in range(height):
        run = 0
        for i in range(3 * width * row, 3 * width * (row + 1), 3):
            run = run + 1 if pixels[i] >= 200 and pixels[i + 1] <= 80 and pixels[i + 2] <= 80 else 0
            longest = max(longest, run)
    return longest / width


def check_zoom_to_import(tmp):
    session = Session(os.path.join(tmp, "far"))
    try:
        session.install_plugin(SOURCE, BUILD)
        folder = os.path.join(tmp, "far_drawing")
        os.mkdir(folder)
        drawing = os.path.join(folder, "far.dxf")
        write_far_drawing(drawing)
        with open(os.path.join(folder, "small.plt"), "wb") as f:
            f.write(SMALL_PLOT)
        session.open_drawing(drawing)
        session.import_plot("small.plt")
        shown = SHOWN.findall(session.log_text())
        if not shown:
            fail("the plugin did not zoom to the import:\n" + session.log_text())
        left, bottom, right, top = map(float, shown[-1])
        x1, y1, x2, y2 = SMALL_BOX
        if not (left <= x1 and right >= x2 and bottom <= y1 and top >= y2) or right >= FAR_LINE[0] or \
                top >= FAR_LINE[1] or right - left > 2 * (x2 - x1) and top - bottom > 2 * (y2 - y1):
            fail("the view shows %g,%g to %g,%g, not the import's %s" % (left, bottom, right, top, SMALL_BOX))
        # what LibreCAD draws: the plot's red lines cross much of the window
        # (at the whole drawing's zoom they are a pixel or two)
        session.wait("red lines across the view", lambda: longest_red_run(session.screenshot()) > 0.3)
    finally:
        session.stop()
    print("LibreCAD's view shows the import, not the far line")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        session = Session(tmp)
        try:
            session.install_plugin(SOURCE, BUILD)
            # a folder of its own, not the one LibreCAD runs in
            drawings = os.path.join(tmp, "drawings")
            os.mkdir(drawings)
            plot = os.path.join(drawings, "example.plt")
            shutil.copy(os.path.join(SOURCE, "examples", "example.plt"), plot)
            drawing = os.path.join(drawings, "drawing.dxf")
            first = os.path.join(tmp, "first.dxf")
            empty_drawing(BUILD, drawing)
            dashed = os.path.join(SOURCE, "tests", "appearance", "dashed_coloured_pens.plt")
            dashed_drawing = os.path.join(drawings, "dashed.dxf")
            empty_drawing(BUILD, dashed_drawing)
            session.open_drawing(drawing)
            # the name alone: the file dialog starts in the drawing's folder
            session.import_plot(os.path.basename(plot), at=AT)
            # the window's modified mark, held back during the import, is given at its end
            session.wait_window(r"^LibreCAD - \[drawing\.dxf\*\]$")
            session.save(drawing)
            shutil.copy(drawing, first)
            # a plot from another folder, then one by its name alone there
            plots = os.path.join(tmp, "plots")
            os.mkdir(plots)
            for name in ("second.plt", "third.plt"):
                with open(os.path.join(plots, name), "wb") as f:
                    f.write(b"SP1;PA0,0;PD400,0;")
            session.import_plot(os.path.join(plots, "second.plt"))
            session.import_plot("third.plt")
            left = [w for w in session.windows() if w == "tarvok"]
            if left:
                fail("a text window was left over the drawing")
        finally:
            session.stop()
        # line types, pen colours and a placed label, in a LibreCAD of their own
        session = Session(os.path.join(tmp, "plotter_true"))
        try:
            session.install_plugin(SOURCE, BUILD)
            session.open_drawing(dashed_drawing)
            session.import_plot(dashed, plotter_true=True)
            session.save(dashed_drawing)
        finally:
            session.stop()

        check_zoom_to_import(tmp)

        expected = os.path.join(tmp, "expected.dxf")
        r = subprocess.run([os.path.join(BUILD, "bin", "plt2dxf"), "--classic", "--at", AT, "-o", expected, plot],
                           capture_output=True, text=True)
        if r.returncode != 0:
            fail("plt2dxf failed: " + r.stdout + r.stderr)
        problems = compare(first, expected)
        if problems:
            fail("LibreCAD's drawing differs from plt2dxf's:\n  " + "\n  ".join(problems))
        print("LibreCAD's saved drawing holds what plt2dxf writes")

        expected = os.path.join(tmp, "dashed_expected.dxf")
        r = subprocess.run([os.path.join(BUILD, "bin", "plt2dxf"), "--plotter-true", "-o", expected, dashed],
                           capture_output=True, text=True)
        if r.returncode != 0:
            fail("plt2dxf failed: " + r.stdout + r.stderr)
        saved = ezdxf.readfile(dashed_drawing)
        got, want = appearance(saved), appearance(ezdxf.readfile(expected))
        colours = {l.dxf.name: l.rgb for l in saved.layers if l.dxf.name in PEN_COLOURS}
        if got != want or sum(want[0].values()) != 3 or not want[1]:
            fail("LibreCAD's plotter-true drawing differs from plt2dxf's:\n  %s\n  plt2dxf: %s" % (got, want))
        if colours != PEN_COLOURS:
            fail("LibreCAD's layer colours %s, the plot's %s" % (colours, PEN_COLOURS))
        print("LibreCAD's plotter-true drawing has plt2dxf's line types, colours and label")


main()
