#include "curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cadhost {
namespace {

// A curve of huge or countless pieces still makes a drawing of bounded size:
// beyond this many points the rest is drawn in coarser chords.
constexpr std::size_t max_points = 1000000;
constexpr int pieces_per_span = 4;  // before the tolerance test splits them further
constexpr int max_split_depth = 16;

// The point of the spline at parameter u in its knot span (de Boor).
Xy spline_at(const SplineData& s, std::size_t span, double u)
{
    const int p = s.degree;
    std::vector<Xy> d(static_cast<std::size_t>(p) + 1);
    for (int j = 0; j <= p; ++j) {
        const Point& c = s.control[span - static_cast<std::size_t>(p) + static_cast<std::size_t>(j)];
        d[static_cast<std::size_t>(j)] = {c.x, c.y};
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const std::size_t i = span - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
            const double lo = s.knots[i], hi = s.knots[i + static_cast<std::size_t>(p - r) + 1];
            const double a = hi > lo ? (u - lo) / (hi - lo) : 0;
            Xy& q = d[static_cast<std::size_t>(j)];
            const Xy& prev = d[static_cast<std::size_t>(j - 1)];
            q = {(1 - a) * prev.x + a * q.x, (1 - a) * prev.y + a * q.y};
        }
    }
    return d[static_cast<std::size_t>(p)];
}

double distance_to_chord(Xy p, Xy a, Xy b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

// Appends the points after u0 up to u1, halving the piece while a point
// within it lies off its chord by more than the tolerance.
void split_span(const SplineData& s, std::size_t span, double u0, Xy a, double u1, Xy b, double tolerance,
                int depth, std::vector<Xy>& out)
{
    const double um = (u0 + u1) / 2;
    const Xy m = spline_at(s, span, um);
    const bool straight = distance_to_chord(m, a, b) <= tolerance &&
                          distance_to_chord(spline_at(s, span, (u0 + um) / 2), a, b) <= tolerance &&
                          distance_to_chord(spline_at(s, span, (um + u1) / 2), a, b) <= tolerance;
    if (straight || depth >= max_split_depth || out.size() >= max_points) {
        out.push_back(b);
        return;
    }
    split_span(s, span, u0, a, um, m, tolerance, depth + 1, out);
    split_span(s, span, um, m, u1, b, tolerance, depth + 1, out);
}

}  // namespace

bool bulge_arc(Xy s, Xy e, double bulge, Xy& centre, double& radius, double& start)
{
    const double dx = e.x - s.x, dy = e.y - s.y, chord = std::hypot(dx, dy);
    if (bulge == 0 || chord == 0) return false;
    const double theta = 4 * std::atan(bulge);
    const double r = chord / (2 * std::sin(theta / 2));
    const double h = r * std::cos(theta / 2);  // signed distance from the chord's middle to the centre
    centre = {(s.x + e.x) / 2 - h * dy / chord, (s.y + e.y) / 2 + h * dx / chord};
    radius = std::fabs(r);
    start = std::atan2(s.y - centre.y, s.x - centre.x);
    return true;
}

void flatten_bulge(Xy s, Xy e, double bulge, double tolerance, std::vector<Xy>& out)
{
    Xy c;
    double r = 0, a0 = 0;
    if (!bulge_arc(s, e, bulge, c, r, a0)) {
        out.push_back(e);
        return;
    }
    const double theta = 4 * std::atan(bulge);
    // A chord of angle step stays within tolerance when r (1 - cos(step / 2)) <= tolerance.
    const double step = tolerance < r ? 2 * std::acos(1 - tolerance / r) : std::numbers::pi / 2;
    const double wanted = std::ceil(std::fabs(theta) / step);
    const double room = out.size() < max_points ? static_cast<double>(max_points - out.size()) : 1;
    const int pieces = static_cast<int>(std::clamp(wanted, 1.0, room));
    for (int k = 1; k < pieces; ++k) {
        const double a = a0 + theta * k / pieces;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    out.push_back(e);
}

std::vector<Xy> flatten_loop(const std::vector<Vertex>& vertices, double tolerance)
{
    std::vector<Xy> out;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& s = vertices[i];
        const Vertex& e = vertices[(i + 1) % vertices.size()];
        if (out.empty()) out.push_back({s.x, s.y});
        flatten_bulge({s.x, s.y}, {e.x, e.y}, s.bulge, tolerance, out);
    }
    if (out.size() > 1) out.pop_back();  // back at the first point
    return out;
}

std::vector<Xy> flatten_spline(const SplineData& s, double tolerance)
{
    std::vector<Xy> out;
    const std::size_t p = static_cast<std::size_t>(s.degree), n = s.control.size();
    for (std::size_t span = p; span < n; ++span) {
        const double u0 = s.knots[span], u1 = s.knots[span + 1];
        if (!(u1 > u0)) continue;
        Xy a = spline_at(s, span, u0);
        if (out.empty()) out.push_back(a);
        for (int k = 1; k <= pieces_per_span; ++k) {
            const double ua = u0 + (u1 - u0) * (k - 1) / pieces_per_span,
                         ub = u0 + (u1 - u0) * k / pieces_per_span;
            const Xy b = spline_at(s, span, ub);
            split_span(s, span, ua, a, ub, b, tolerance, 0, out);
            a = b;
        }
    }
    return out;
}

}  // namespace cadhost
