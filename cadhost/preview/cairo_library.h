// cairo, loaded when the first preview is drawn: its twenty-odd libraries
// would otherwise cost every start of the host milliseconds, and most
// sessions draw no preview.
#pragma once

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

namespace cadhost::preview {

// Every cairo function the previews call, without its "cairo_" prefix
// (kept from the formatter, which cannot lay out a list of macro calls).
// clang-format off
#define CADHOST_CAIRO_FUNCTIONS(X)                                                                           \
    X(arc_negative) X(close_path) X(create) X(destroy) X(fill) X(image_surface_create) X(line_to) X(move_to) \
    X(new_sub_path) X(pdf_surface_create_for_stream) X(rectangle) X(restore) X(rotate) X(save) X(scale) X(transform)             \
    X(select_font_face) X(set_dash) X(set_fill_rule) X(set_font_size) X(set_line_cap) X(set_line_join) X(set_line_width)                \
    X(set_source_rgb) X(show_text) X(status) X(status_to_string) X(stroke) X(surface_destroy)              \
    X(surface_finish) X(surface_status) X(surface_write_to_png_stream) X(svg_surface_create_for_stream)    \
    X(text_extents) X(translate)
// clang-format on

struct CairoLibrary {
#define CADHOST_CAIRO_POINTER(name) decltype(&::cairo_##name) name;
    CADHOST_CAIRO_FUNCTIONS(CADHOST_CAIRO_POINTER)
#undef CADHOST_CAIRO_POINTER
};

// The library, loaded on the first call. Throws std::runtime_error with the
// reason when it cannot be loaded (a later call tries again).
const CairoLibrary& cairo();

}  // namespace cadhost::preview
