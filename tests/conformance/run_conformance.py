#!/usr/bin/env python3
"""Imports every plot of the shared corpus with plt2dxf and checks that each
imports without an alert, that the DXF passes dxfcheck.py --strict, and that
its entities and layers are the ones counted independently by
count_entities.py (written down below, not taken from the importer).

    run_conformance.py BUILD_DIR CORPUS_DIR DXFCHECK
"""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# file: (LINE, CIRCLE, ARC, TEXT, wide polylines and discs, pen/line-type layers)
EXPECTED = {
    "dia_arcs.plt": (188, 98, 0, 47, 0, "1 2 3 4 5 6 7 8 LT_1 LT_3"),
    "ext-ezdxf_PLOTFILE.plt": (4350, 1, 0, 0, 0, "1 2 3 4 5"),
    "ext-hp2xx_acad.hp": (1987, 0, 0, 0, 0, "1"),
    "ext-hp2xx_spectrum.plt": (7240, 1, 0, 60, 70, "1 2 4 5 6"),
    "ext-hp2xx_win_1.hp": (179, 0, 0, 18, 0, "1 2"),
    "ext-jemgreen_test-Model.PLT": (18, 0, 0, 0, 0, "1"),
    "ext-vk2bea_HP8595E-FM.hpgl": (431, 0, 0, 47, 0, "1 2"),
    "fig_ibmgl_shapes_color.hpgl": (413, 0, 0, 9, 0, "1 LT_-1 LT_1 LT_2"),
    "gp_hpgl_2d.hpgl": (1360, 0, 0, 24, 0, "1 2 3 4 5"),
    "gp_pcl5_color_2d.pcl": (714, 201, 0, 27, 0, "1 LT_1"),
    "gp_pcl5_color_mixed_stripped.hpgl": (3735, 0, 0, 71, 13, "1"),
    "ink_pens_layers.hpgl": (663, 0, 0, 0, 0, "1 2 3"),
    "kicad_ecc83_B_Cu_sketch_pen2.plt": (146, 57, 126, 0, 0, "1 2"),
    "kicad_pic_programmer_F_Cu_frame.plt": (3139, 749, 0, 0, 0, "1"),
    "pse_hpgl1_plot2d.hpgl": (3929, 0, 0, 25, 0, "1"),
    "pu_graph_v15_fill.hpgl": (166, 81, 0, 14, 81, "1 LT_2 LT_5"),
    "pu_graph_v1_stick.hpgl": (247, 0, 0, 14, 0, "1 LT_2"),
    "pu_graph_v2_rot90_pens.hpgl": (488, 0, 0, 14, 0, "1 2 3 4 5 LT_8"),
    "pu_pic2plot_v2.hpgl": (270, 2, 2, 9, 0, "1 LT_8"),
}


def main():
    build, corpus, dxfcheck = sys.argv[1:4]
    plots = sorted(f for f in os.listdir(corpus) if not f.endswith((".md", ".json", ".sh")) and
                   os.path.isfile(os.path.join(corpus, f)))
    missing = set(plots) ^ set(EXPECTED)
    failures = []
    if missing:
        failures.append(f"corpus and expectations differ: {sorted(missing)}")
    plots = [p for p in plots if p in EXPECTED]
    with tempfile.TemporaryDirectory() as out:
        # one batch, as a user would run it; then every DXF checked at once
        run = subprocess.run([os.path.join(build, "bin", "plt2dxf"), "-o", out, "-j", "4"] +
                             [os.path.join(corpus, p) for p in plots], capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"plt2dxf exit {run.returncode}: {run.stdout.strip()} {run.stderr.strip()}")
        dxfs = {p: os.path.join(out, os.path.splitext(p)[0] + ".dxf") for p in plots}
        with ThreadPoolExecutor(max_workers=4) as pool:
            checks = dict(zip(plots, pool.map(lambda p: subprocess.run(
                ["/usr/bin/python3", dxfcheck, "--strict", "--json", dxfs[p]], capture_output=True, text=True),
                plots)))
        for plot in plots:
            check = checks[plot]
            if check.returncode != 0:
                failures.append(f"{plot}: dxfcheck failed: {check.stdout[-800:]} {check.stderr[-400:]}")
                continue
            summary = json.loads(check.stdout)
            kinds = summary["entities_by_type"]
            lines, circles, arcs, texts, polys, layers = EXPECTED[plot]
            got = (kinds.get("LINE", 0), kinds.get("CIRCLE", 0), kinds.get("ARC", 0), kinds.get("TEXT", 0),
                   kinds.get("POLYLINE", 0) + kinds.get("LWPOLYLINE", 0))
            if got != (lines, circles, arcs, texts, polys):
                failures.append(f"{plot}: LINE/CIRCLE/ARC/TEXT/POLYLINE {got}, expected "
                                f"{(lines, circles, arcs, texts, polys)}")
            made = set(summary["layers"]) - {"0", "Defpoints"}
            if made != set(layers.split()):
                failures.append(f"{plot}: layers {sorted(made)}, expected {layers.split()}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(EXPECTED)} plots, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
