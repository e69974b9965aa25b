// What an entity becomes in a DXF R12 file, which holds no hatches, splines
// or lineweights: a solid fill as SOLID trapezoids, a pattern as its LINEs
// inside the area, a spline as a 2D polyline within a hundredth of a
// millimetre, and a line, arc, circle or polyline of a lineweight as a
// polyline of that width.
#pragma once

#include <array>
#include <vector>

#include "drawing.h"
#include "hatch_fill.h"

namespace cadhost::dxf {

struct R12Form {
    std::vector<PolylineData> polylines;
    std::vector<std::array<Xy, 4>> solids;  // bottom-left, bottom-right, top-right, top-left
    std::vector<Segment> lines;
};

// Whether the entity needs a form of its own in R12.
bool needs_r12_form(const Drawing& drawing, const Entity& e);

// The entity's R12 form (for an entity that needs one).
R12Form r12_form(const Drawing& drawing, const Entity& e);

// The width of a polyline that stands for the entity's lineweight, 0 for none.
double lineweight_width(const Drawing& drawing, const Entity& e);

// The handles the form of a line, circle, arc or polyline of a lineweight
// takes, known without making it.
std::size_t weighted_form_handles(const Drawing& drawing, const Entity& e);

}  // namespace cadhost::dxf
