#!/usr/bin/python3
"""Writes DXF files with another program (ezdxf) for the reader tests.

Usage: make_foreign.py OUT_DIR  ->  foreign_r12.dxf, foreign_r2000.dxf, foreign_r2018.dxf
Every file holds, in model space and in this order: a LINE on "Walls" (colour 3),
a CIRCLE on "Hidden" (colour 4, switched off), an ARC, a TEXT with a Latin-1
letter and the %%d code, (R2000 and later) a closed LWPOLYLINE with widths and a
bulge, a 2D POLYLINE with widths and a bulge; then things the host does not hold:
a 3D POLYLINE, an INSERT of a block that holds a LINE, a paper-space LINE and POLYLINE, and
(R12) one POINT or (later) two solid HATCHes, which it holds, and one SPLINE of fit points.
"""
import os
import sys

import ezdxf


def make(version, path):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    msp.dxf.limmin = (-10, -5)  # ezdxf writes the header's limits from these
    msp.dxf.limmax = (841, 594)
    doc.layers.add("Walls", color=3)
    doc.layers.add("Hidden", color=4).off()
    msp.add_line((1, 2), (3.25, 4.5), dxfattribs={"layer": "Walls"})
    msp.add_circle((10, 10), 2.5, dxfattribs={"layer": "Hidden"})
    msp.add_arc((20, 20), 5, 45, 135)
    msp.add_text("f\u00fcr 30%%d", dxfattribs={"height": 2, "rotation": 30, "insert": (5, 6),
                                              "layer": "Walls"})
    if version != "R12":
        msp.add_lwpolyline([(0, 0, 0.5, 1.0, 0), (5, 0, 1.0, 0.5, 0.25), (5, 5, 0, 0, 0)],
                           format="xyseb", close=True)
    poly = msp.add_polyline2d([(0, 0), (8, 0), (8, 4)])
    poly.vertices[0].dxf.start_width = 0.25
    poly.vertices[0].dxf.end_width = 0.75
    poly.vertices[1].dxf.bulge = -0.5
    msp.add_polyline3d([(0, 0, 0), (1, 1, 1)])
    block = doc.blocks.new("B1")
    block.add_line((0, 0), (1, 1))
    msp.add_blockref("B1", (0, 0))
    paper = doc.layout("Layout1")
    paper.add_line((0, 0), (5, 5))
    paper.add_polyline2d([(0, 0), (5, 0), (5, 5)])
    if version == "R12":
        msp.add_point((1, 1))
    else:
        for _ in range(2):
            hatch = msp.add_hatch(color=2)
            hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)], is_closed=True)
        msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
    doc.saveas(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for version in ("R12", "R2000", "R2018"):
        make(version, os.path.join(out, f"foreign_{version.lower()}.dxf"))


if __name__ == "__main__":
    main()
