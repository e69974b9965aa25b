// Which picture a preview path asks for, by its extension: known before any
// drawing is made, so that front ends can refuse a bad name up front.
#pragma once

#include <string>

namespace cadhost::preview {

enum class Format { Png, Svg, Pdf, None };

// The format the path's extension names (any case), or None.
Format format_of(const std::string& path);

// True when the path ends in .png, .svg or .pdf (any case).
bool is_preview_path(const std::string& path);

// Follows the path of a preview that no format takes.
inline constexpr char unknown_format_msg[] = ": unknown preview format (use .png, .svg or .pdf)";

}  // namespace cadhost::preview
