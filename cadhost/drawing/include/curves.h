// Curves as chains of straight pieces within a chord tolerance: the arcs of
// bulged polyline segments and B-splines, for files and pictures that hold
// no such curves.
#pragma once

#include <vector>

#include "drawing.h"

namespace cadhost {

struct Xy {
    double x = 0, y = 0;
};

// The chord tolerance of the curves written where a format has no curves:
// a hundredth of a millimetre.
inline constexpr double chord_tolerance = 0.01;

// Appends the points after s along the segment from s to e with the given
// bulge, e last; every chord stays within tolerance of the arc.
void flatten_bulge(Xy s, Xy e, double bulge, double tolerance, std::vector<Xy>& out);

// A closed loop of bulged vertices as its corner points (the first not repeated).
std::vector<Xy> flatten_loop(const std::vector<Vertex>& vertices, double tolerance);

// The spline's curve from its start to its end as points whose chords stay
// within tolerance of it.
std::vector<Xy> flatten_spline(const SplineData& spline, double tolerance);

// The centre, radius and start angle (radians) of a bulged segment's arc;
// false for a straight or empty one.
bool bulge_arc(Xy s, Xy e, double bulge, Xy& centre, double& radius, double& start);

}  // namespace cadhost
