#include "preview_format.h"

#include <charconv>

namespace cadhost::preview {

Format format_of(const std::string& path)
{
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return Format::None;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (ext == "png") return Format::Png;
    if (ext == "svg") return Format::Svg;
    if (ext == "pdf") return Format::Pdf;
    return Format::None;
}

bool is_preview_path(const std::string& path) { return format_of(path) != Format::None; }

std::optional<std::pair<int, int>> parse_size(const std::string& text)
{
    const char* end = text.data() + text.size();
    int w = 0, h = 0;
    auto [x, ew] = std::from_chars(text.data(), end, w);
    if (ew != std::errc() || x == end || (*x != 'x' && *x != 'X')) return std::nullopt;
    auto [rest, eh] = std::from_chars(x + 1, end, h);
    if (eh != std::errc() || rest != end) return std::nullopt;
    if (w < 1 || h < 1 || w > max_side || h > max_side) return std::nullopt;
    return std::pair{w, h};
}

std::optional<bool> parse_background(const std::string& text)
{
    if (text == "white") return false;
    if (text == "black") return true;
    return std::nullopt;
}

}  // namespace cadhost::preview
