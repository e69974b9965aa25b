// The area a drawing's entities cover, for $EXTMIN/$EXTMAX and for fitting previews.
#pragma once

#include "drawing.h"

namespace cadhost {

struct Extents {
    bool empty = true;
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;

    // Widens the area to hold the point.
    void add(double x, double y);
};

// Bounds of every entity: arcs and bulges exactly, wide polylines with half
// their width, texts by an estimate of their box (character width ~ 0.9 height).
Extents drawing_extents(const Drawing& drawing);

}  // namespace cadhost
