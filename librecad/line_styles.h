// The LibreCAD line type that comes nearest a linetype's pattern: LibreCAD
// draws a fixed set of patterns only.
#pragma once

#include "document_interface.h"
#include "shapes.h"

namespace tarvok_librecad {

// Dots only: dotted; one dash: dashed; dashes of two kinds: centre; a dash
// and a dot: dash-dot; a dash and dots: divide; dashes and a dot: border.
DPI::LineType librecad_line_type(const host::LinetypeData& linetype);

}  // namespace tarvok_librecad
