// The AutoCAD Color Index: the RGB colour of each index 0-255.
#pragma once

#include <array>
#include <cstdint>

namespace cadhost::preview {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// ACI 7: white, drawn in the colour that stands out most from the page.
constexpr int white_index = 7;

// Colour of an ACI index (1..255; others give colour 7). Colour 7 is white;
// drawings on a white page show it black (see drawn_colour).
Rgb aci_colour(int index);

// The colour index nearest to a true colour: the least squared distance
// of red, green and blue (ties to the lower index); black gives 7, which
// hosts show black on a white page.
int nearest_aci(Rgb c);

// The least contrast a drawn colour has against the page: WCAG 2's ratio
// (L1 + 0.05) / (L2 + 0.05) of the relative luminances, as for large text
// and graphics.
constexpr double min_contrast = 3.0;

// The contrast ratio of two colours, 1 to 21.
double contrast(Rgb a, Rgb b);

// The colour an entity of the layer colour `index` is drawn in on a white
// (or black) page: its ACI colour where that has min_contrast against the
// page, else that colour darkened (or lightened) in linear light until it
// has; colour 7 is black on white and white on black.
Rgb drawn_colour(int index, bool black_page = false);

// A colour as drawn on a white (or black) page: itself where it has
// min_contrast against the page, else darkened (or lightened) in linear
// light until it has.
Rgb readable_colour(Rgb c, bool black_page = false);

}  // namespace cadhost::preview
