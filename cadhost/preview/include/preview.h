// Pictures of the host's drawing (PNG, SVG or PDF) drawn with cairo.
#pragma once

#include <cstddef>
#include <string>

#include "drawing.h"
#include "file_replacement.h"
#include "preview_format.h"

namespace cadhost::preview {

// Draws the drawing fitted to its extents into the file; the format follows the
// extension. Returns how many texts could not be drawn and were left out.
// Throws std::runtime_error with the reason on failure.
std::size_t write(const Drawing&, const std::string& path, host::Place place = host::Place::replace);

}  // namespace cadhost::preview
