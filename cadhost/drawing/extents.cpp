#include "extents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "curves.h"

namespace cadhost {
namespace {

// Adds the arc from a0 to a1 (radians, counter-clockwise): its ends and every
// axis crossing between them.
void add_arc(Extents& box, double cx, double cy, double r, double a0, double a1, double pad)
{
    double sweep = std::fmod(a1 - a0, 2 * std::numbers::pi);
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    auto add_at = [&](double a) {
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        box.add(x - pad, y - pad);
        box.add(x + pad, y + pad);
    };
    add_at(a0);
    add_at(a0 + sweep);
    double first = std::ceil(a0 / (std::numbers::pi / 2)) * (std::numbers::pi / 2);
    for (double a = first; a < a0 + sweep; a += std::numbers::pi / 2) add_at(a);
}

void add_polyline(Extents& box, const std::vector<Vertex>& v, bool closed)
{
    std::size_t segments = closed ? v.size() : (v.empty() ? 0 : v.size() - 1);
    for (const Vertex& q : v) {
        double pad = std::max(q.start_width, q.end_width) / 2;
        box.add(q.x - pad, q.y - pad);
        box.add(q.x + pad, q.y + pad);
    }
    for (std::size_t i = 0; i < segments; ++i) {
        const Vertex& s = v[i];
        const Vertex& e = v[(i + 1) % v.size()];
        Xy c;
        double r = 0, a0 = 0;
        if (!bulge_arc({s.x, s.y}, {e.x, e.y}, s.bulge, c, r, a0)) continue;
        double a1 = std::atan2(e.y - c.y, e.x - c.x);
        if (s.bulge < 0) std::swap(a0, a1);
        double pad = std::max(s.start_width, s.end_width) / 2;
        add_arc(box, c.x, c.y, r, a0, a1, pad);
    }
}

constexpr double char_width_per_height = 0.9;  // a generous average for common fonts

void add_text(Extents& box, const Entity& e, const TextData& t)
{
    double w = e.r * char_width_per_height * static_cast<double>(std::max<std::size_t>(t.text.size(), 1));
    // Centred and right-aligned texts extend to the left of their point.
    double left = t.halign == 1 || t.halign == 4 ? -w / 2 : t.halign == 2 ? -w : 0;
    double a = radians_from_degrees(e.rotation());
    double c = std::cos(a), s = std::sin(a);
    const double corners[4][2] = {{left, 0}, {left + w, 0}, {left, e.r}, {left + w, e.r}};
    for (const auto& k : corners) box.add(e.a.x + k[0] * c - k[1] * s, e.a.y + k[0] * s + k[1] * c);
}

}  // namespace

void Extents::add(double x, double y)
{
    // A circle of a huge radius about a huge centre reaches past the largest double.
    constexpr double limit = std::numeric_limits<double>::max();
    x = std::clamp(x, -limit, limit);
    y = std::clamp(y, -limit, limit);
    if (empty) {
        min_x = max_x = x;
        min_y = max_y = y;
        empty = false;
        return;
    }
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
}

Extents drawing_extents(const Drawing& drawing)
{
    Extents box;
    for (const Entity& e : drawing.entities()) {
        switch (e.kind) {
        case EntityKind::Line:
            box.add(e.a.x, e.a.y);
            box.add(e.b.x, e.b.y);
            break;
        case EntityKind::Circle:
            box.add(e.a.x - e.r, e.a.y - e.r);
            box.add(e.a.x + e.r, e.a.y + e.r);
            break;
        case EntityKind::Arc:
            add_arc(box, e.a.x, e.a.y, e.r, radians_from_degrees(e.start_angle()),
                    radians_from_degrees(e.end_angle()), 0);
            break;
        case EntityKind::Text: add_text(box, e, drawing.text(e)); break;
        case EntityKind::Polyline:
            add_polyline(box, drawing.polyline(e).vertices, drawing.polyline(e).closed);
            break;
        case EntityKind::Hatch:
            for (const HatchPath& p : drawing.hatch(e).paths) add_polyline(box, p.vertices, true);
            break;
        case EntityKind::Spline:  // the curve lies within its control points' hull
            for (const Point& p : drawing.spline(e).control) box.add(p.x, p.y);
            break;
        }
    }
    return box;
}

}  // namespace cadhost
