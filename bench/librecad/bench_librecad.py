#!/usr/bin/python3
"""The import inside LibreCAD against plt2dxf, in interleaved pairs: per plot
of 200,001 lines (end to end, and each line on its own), LibreCAD with the
plugin under Xvfb imports it from the Plugins menu and reports how long the
copy took from its first entity, after the dialogs, to the repainted
drawing; plt2dxf imports the same plot. Reports the medians, the median
ratio of the pairs, and the copy's cost per entity against the target.

    bench_librecad.py SOURCE_DIR BUILD_DIR [PAIRS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE, BUILD = sys.argv[1], sys.argv[2]
PAIRS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
LINES = 200001
TARGET_US = 10.0  # per entity, for the copy into LibreCAD

sys.path.insert(0, os.path.join(SOURCE, "tests", "librecad"))
from librecad_driver import Session, empty_drawing, missing_program  # noqa: E402


def end_to_end(path):
    with open(path, "w") as f:
        f.write("IN;SP1;PU0,0;PD" + ",".join("%d,%d" % ((i % 2) * 4000, i * 4) for i in range(1, LINES + 1)) + ";PU;\n")


def each_alone(path):
    with open(path, "w") as f:
        f.write("IN;SP1;" + "".join("PU0,%d;PD4000,%d;" % (i * 4, i * 4 + 2) for i in range(LINES)) + "PU;\n")


def in_librecad(tmp, plot):
    """Seconds the plugin reports for the copy of one import into a new drawing."""
    home = tempfile.mkdtemp(dir=tmp)
    session = Session(home)
    try:
        session.install_plugin(SOURCE, BUILD)
        drawing = os.path.join(home, "drawing.dxf")
        empty_drawing(BUILD, drawing)
        session.open_drawing(drawing)
        entities, seconds = session.import_plot(plot)
    finally:
        session.stop()
    if entities != LINES:
        sys.exit("the plugin copied %d entities of %d" % (entities, LINES))
    return seconds


def with_plt2dxf(tmp, plot):
    start = time.perf_counter()
    subprocess.run([os.path.join(BUILD, "bin", "plt2dxf"), "--classic", "-o", os.path.join(tmp, "out.dxf"), plot],
                   stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    reason = missing_program()
    if reason:
        sys.exit(reason)
    if not os.path.exists(os.path.join(BUILD, "librecad-plugins", "libtarvok.so")):
        sys.exit("the LibreCAD plugin is not built in " + BUILD)
    print("| plot | LibreCAD copy (median s) | plt2dxf (median s) | ratio (median of pairs) | copy per entity | target |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        for label, make in (("200,001 lines end to end", end_to_end), ("200,001 lines each alone", each_alone)):
            plot = os.path.join(tmp, "plot.plt")
            make(plot)
            ours, theirs = [], []
            for _ in range(PAIRS):
                ours.append(in_librecad(tmp, plot))
                theirs.append(with_plt2dxf(tmp, plot))
            ratio = statistics.median(a / b for a, b in zip(ours, theirs))
            per_entity = statistics.median(ours) / LINES * 1e6
            print("| %s | %.3f | %.3f | %.2fx | %.2f us | <= %.0f us %s |" % (
                label, statistics.median(ours), statistics.median(theirs), ratio, per_entity, TARGET_US,
                "met" if per_entity <= TARGET_US else "NOT met"))


main()
