// What a hatch covers, for files and pictures that hold no hatches: its
// boundary loops as polygons, the area as trapezoids and a pattern as the
// pieces of its lines inside the area, both by odd parity (a point is
// inside when a ray from it crosses the loops an odd number of times).
#pragma once

#include <array>
#include <vector>

#include "curves.h"
#include "drawing.h"

namespace cadhost {

using Loop = std::vector<Xy>;

// The loops that bound the hatch's area, arcs within the tolerance: every
// path, or only the external ones where the style ignores islands.
std::vector<Loop> hatch_loops(const HatchData& hatch, double tolerance);

// The area as trapezoids with horizontal top and bottom: corners
// bottom-left, bottom-right, top-right, top-left (a triangle repeats one).
std::vector<std::array<Xy, 4>> fill_trapezoids(const std::vector<Loop>& loops);

struct Segment {
    Xy a, b;
};

// The pieces of the pattern's lines that lie inside the area.
std::vector<Segment> pattern_segments(const HatchData& hatch, const std::vector<Loop>& loops);

}  // namespace cadhost
