// Which picture a preview path asks for, by its extension: known before any
// drawing is made, so that front ends can refuse a bad name up front.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace cadhost::preview {

enum class Format { Png, Svg, Pdf, None };

// The format the path's extension names (any case), or None.
Format format_of(const std::string& path);

// True when the path ends in .png, .svg or .pdf (any case).
bool is_preview_path(const std::string& path);

// Follows the path of a preview that no format takes.
inline constexpr char unknown_format_msg[] = ": unknown preview format (use .png, .svg or .pdf)";

// How a picture is drawn, as --preview-size, --background and --monochrome say.
struct Style {
    std::optional<std::pair<int, int>> size;  // the box the picture fits in: pixels for PNG, points otherwise
    bool black = false;                       // a black page instead of a white one
    bool monochrome = false;                  // everything in the one colour that stands out on the page
};

// The largest side --preview-size takes: a PNG of 8192 x 8192 is 256 MiB in memory.
constexpr int max_side = 8192;

// "WxH" with both sides from 1 to max_side, or nullopt.
std::optional<std::pair<int, int>> parse_size(const std::string& text);
// "white" or "black" as Style::black, or nullopt.
std::optional<bool> parse_background(const std::string& text);

// Follow the option's text that was refused.
inline constexpr char bad_size_msg[] = "--preview-size wants WIDTHxHEIGHT, each from 1 to 8192, not ";
inline constexpr char bad_background_msg[] = "--background is white or black, not ";

}  // namespace cadhost::preview
