/*
 * Turns typed text into numbers and points, with nullopt for whatever does not read as one. The
 * point parsers build on the number parser, so blanks and signs are treated alike in each
 * coordinate, and the finite check comes last.
 */
#include "typed_input.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace cadhost {

std::optional<double> parse_typed_number(const std::string& text)
{
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    std::size_t e = text.find_last_not_of(" \t") + 1;
    // from_chars takes a minus only; one plus before the digits is the user's too
    if (text[b] == '+' && b + 1 < e && text[b + 1] != '-') ++b;
    double v = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    auto [end, ec] = std::from_chars(first, last, v);
    // Stopping short of the last character refuses "12abc", and a value too large for a double,
    // such as "1e999", fails through ec.
    if (ec != std::errc() || end != last) return std::nullopt;
    return v;
}

std::optional<Point> parse_typed_point(const std::string& text)
{
    std::vector<double> parts;
    std::size_t i = 0;
    while (true) {
        std::size_t j = text.find(',', i);
        // An empty part is no number, so "1,,2" and "1,2," are both refused here.
        std::optional<double> v = parse_typed_number(text.substr(i, j == std::string::npos ? j : j - i));
        if (!v) return std::nullopt;
        parts.push_back(*v);
        if (j == std::string::npos) break;
        i = j + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    return Point{parts[0], parts[1], parts.size() == 3 ? parts[2] : 0.0};
}

std::optional<Point> parse_finite_point(const std::string& text)
{
    std::optional<Point> p = parse_typed_point(text);
    if (p && std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z)) return p;
    return std::nullopt;
}

}  // namespace cadhost
