// A small drawing holding every kind of entity the host keeps.
#pragma once

#include "drawing.h"

namespace cadhost::testing {

// Layers 0, PEN1 (1), PEN2 (5), "Beschriftung" (3), current PEN2; limits
// (0,0)-(594,420); a LINE, a CIRCLE, an ARC made from a negative included
// angle, two TEXTs with awkward bytes, a PLINE band, a tapered PLINE and a DONUT.
Drawing sample_drawing();

// Layers P1 (colour 1, lineweight 0.35 mm) and P2 (colour 5); on P1 a LINE
// of the layer's lineweight and an ARC of its own (0.50 mm); on P2 a solid
// HATCH of a 10 x 10 square at the origin with a 4 x 4 island in its middle,
// a solid disc of radius 2 about (130,5) (two bulged vertices), a pattern
// HATCH of lines 1 apart, at y = 0.5, 1.5, ..., over the same square with
// island moved to (150,0), a clamped cubic SPLINE of four control points
// (a Bezier curve) and a closed bulged polyline of lineweight 0.25 mm.
Drawing many_parts_drawing();

}  // namespace cadhost::testing
