// The geometry of the entities made of many parts (polylines, hatches,
// splines), as the entity rule reads it from a list and the host's drawing
// holds it.
#pragma once

#include <string>
#include <vector>

#include "value_types.h"

namespace host {

// A polyline vertex: its point, the widths of the segment that starts here
// and the bulge of that segment (tan of a quarter of its included angle).
struct Vertex {
    double x = 0, y = 0;
    double start_width = 0, end_width = 0;
    double bulge = 0;
};

struct PolylineData {
    std::vector<Vertex> vertices;
    bool closed = false;
};

// One boundary path of a hatch: a closed polyline (widths unused).
struct HatchPath {
    int flags = 2;  // 2 polyline, +1 external, +16 outermost
    std::vector<Vertex> vertices;
};

// One line of a hatch pattern: the family of parallel lines through base,
// base + offset, base + 2 offset, ...
struct PatternLine {
    double angle = 0;  // degrees
    double base_x = 0, base_y = 0;
    double offset_x = 0, offset_y = 0;
};

struct HatchData {
    std::string pattern;  // "SOLID" or a pattern's name
    bool solid = true;
    Point elevation;       // group 10
    int style = 0;         // 75: 0 odd parity, 1 outermost, 2 ignore
    int pattern_type = 1;  // 76: 0 user-defined, 1 predefined, 2 custom
    double angle = 0;      // 52, degrees
    double scale = 1;      // 41, scale or spacing
    bool cross = false;    // 77
    std::vector<PatternLine> lines;
    std::vector<HatchPath> paths;
};

// A non-rational B-spline: degree, knots (control points + degree + 1 of
// them) and control points.
struct SplineData {
    int flags = 8;  // 1 closed, 2 periodic, 8 planar, 16 linear
    int degree = 3;
    std::vector<double> knots;
    std::vector<Point> control;
};

// A linetype of the LTYPE table: its dashes in drawing units, a dash
// positive, a gap negative, a dot 0, repeated along a line.
struct LinetypeData {
    std::string name;
    std::string description;
    std::vector<double> pattern;
};

// Lineweights in hundredths of a millimetre, and the three that are not widths.
inline constexpr int lineweight_by_layer = -1;
inline constexpr int lineweight_by_block = -2;
inline constexpr int lineweight_default = -3;

}  // namespace host
