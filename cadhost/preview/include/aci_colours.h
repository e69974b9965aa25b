// The AutoCAD Color Index: the RGB colour of each index 0-255.
#pragma once

#include <array>
#include <cstdint>

namespace cadhost::preview {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Colour of an ACI index (1..255; others give colour 7). Colour 7 is white;
// drawings on a white page show it black (see drawn_colour).
Rgb aci_colour(int index);

// The colour an entity of the layer colour `index` is drawn in on a white page.
Rgb drawn_colour(int index);

}  // namespace cadhost::preview
