// What the plugin interface cannot make: wide polylines (bands, and discs
// from DONUT) as solid hatches, the drawing's hatches and its splines.
// LibreCAD's polylines have no width and the interface makes no hatch and no
// spline of control points, so each layer's such entities are written to a
// small DXF file that LibreCAD reads as a block, inserted once at the origin.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "drawing.h"

namespace tarvok_librecad {

class Fills {
public:
    // Adds the area that a polyline with widths covers, on the layer.
    void add(std::uint32_t layer, const cadhost::PolylineData& poly);
    // Adds a hatch: a solid one as it is, a pattern as its lines inside the area.
    void add(std::uint32_t layer, const cadhost::HatchData& hatch);
    // Adds a spline as it is.
    void add(std::uint32_t layer, const cadhost::SplineData& spline);
    // The layers that have hatches, each with the DXF text of its block file.
    std::map<std::uint32_t, std::string> files() const;
    bool empty() const { return loops_.empty(); }
    void clear() { loops_.clear(); }

private:
    std::map<std::uint32_t, std::string> loops_;  // the entities' DXF text per layer
};

}  // namespace tarvok_librecad
