#!/usr/bin/env python3
"""Plotter-true scale against an independent converter: the width and height
of the LINEs that plt2dxf --true-scale makes from a corpus plot that sets
both IP and SC, against those of hp2xx's DXF of the same plot (hp2xx -q -t
-m dxf: true size, moved to the origin, so sizes are compared and not
places), within 0.5 % on each axis.

hp2xx strokes labels into LINEs, and the labels of these plots stand outside
the frames their lines draw, so both converters are given each plot with its
labels (LB up to its ETX) taken out; nothing else depends on them here.

Left out: pu_graph_v15_fill.hpgl and pu_pic2plot_v2.hpgl (their circles, arcs
and wedges reach past the lines; hp2xx strokes them, the importer makes
CIRCLE, ARC and disc entities), ext-hp2xx_spectrum.plt (its filled
rectangles reach past the lines; the importer draws them as wide polylines),
ext-jemgreen_test-Model.PLT (hp2xx takes IR in percent of the old P1/P2, not
of the page). Plots with SC but no IP depend on the default page, for which
hp2xx assumes an A0 sheet: no reference there.

    true_scale_hp2xx.py BUILD_DIR CORPUS_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

# plot: whether hp2xx turns it (RO90, which the importer does not honour), so
# that its width is the importer's height
PLOTS = {
    "pu_graph_v1_stick.hpgl": False,
    "pu_graph_v2_rot90_pens.hpgl": True,
    # mirrored P1/P2 (IP0,11881,8396,0); its IW encloses the whole drawing
    "fig_ibmgl_shapes_color.hpgl": True,
}
TOLERANCE = 0.005


def line_size(dxf):
    """Width and height of the extents of the LINEs in the DXF's ENTITIES."""
    with open(dxf, encoding="latin-1") as f:
        rows = [row.strip() for row in f]
    xs, ys = [], []
    in_entities = in_line = False
    for code, value in zip(rows[0::2], rows[1::2]):
        if code == "2" and value in ("ENTITIES", "ENDSEC"):
            in_entities = value == "ENTITIES"
        elif code == "0":
            in_line = in_entities and value == "LINE"
        elif in_line and code in ("10", "11"):
            xs.append(float(value))
        elif in_line and code in ("20", "21"):
            ys.append(float(value))
    if not xs or not ys:
        return None
    return max(xs) - min(xs), max(ys) - min(ys)


def main():
    build, corpus = sys.argv[1:3]
    plt2dxf = os.path.join(build, "bin", "plt2dxf")
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, turned in PLOTS.items():
            with open(os.path.join(corpus, name), "rb") as f:
                plot = re.sub(rb"LB[^\x03]*\x03", b"", f.read())
            stripped = os.path.join(tmp, name)
            with open(stripped, "wb") as f:
                f.write(plot)
            ours, theirs = os.path.join(tmp, name + ".dxf"), os.path.join(tmp, name + ".hp2xx.dxf")
            run = subprocess.run([plt2dxf, "--classic", "--true-scale", "-o", ours, stripped], capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f"{name}: plt2dxf exit {run.returncode}: {run.stderr.strip()}")
                continue
            run = subprocess.run(["hp2xx", "-q", "-t", "-m", "dxf", "-f", theirs, stripped],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f"{name}: hp2xx exit {run.returncode}: {run.stderr.strip()}")
                continue
            size, reference = line_size(ours), line_size(theirs)
            if size is None or reference is None:
                failures.append(f"{name}: no LINE in {'ours' if size is None else 'hp2xx'}")
                continue
            if turned:
                reference = reference[::-1]
            for axis, mine, other in zip("XY", size, reference):
                if abs(mine - other) > TOLERANCE * other:
                    failures.append(f"{name}: {axis} size {mine:.4f} mm, hp2xx {other:.4f} mm")
            print(f"{name}: {size[0]:.3f} x {size[1]:.3f} mm, hp2xx {reference[0]:.3f} x {reference[1]:.3f} mm")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
