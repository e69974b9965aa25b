#include "fills.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "hatch_fill.h"

namespace tarvok_librecad {
namespace {

struct Corner {
    double x, y, bulge;
};

void group(std::string& out, int code, const std::string& value)
{
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
}

void real(std::string& out, int code, double v)
{
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    group(out, code, std::string(buf, end));
}

void entity_head(std::string& out, const char* type, const char* subclass)
{
    group(out, 0, type);
    group(out, 100, "AcDbEntity");
    group(out, 8, "0");
    group(out, 100, subclass);
}

// One solid hatch bounded by closed polylines, filled by odd parity.
void hatch(std::string& out, const std::vector<std::vector<Corner>>& loops)
{
    entity_head(out, "HATCH", "AcDbHatch");
    real(out, 10, 0);
    real(out, 20, 0);
    real(out, 30, 0);
    real(out, 210, 0);
    real(out, 220, 0);
    real(out, 230, 1);
    group(out, 2, "SOLID");
    group(out, 70, "1");  // solid fill
    group(out, 71, "0");
    group(out, 91, std::to_string(loops.size()));
    for (const auto& loop : loops) {
        group(out, 92, "2");  // a polyline boundary
        group(out, 72, "1");  // with bulges
        group(out, 73, "1");
        group(out, 93, std::to_string(loop.size()));
        for (const Corner& c : loop) {
            real(out, 10, c.x);
            real(out, 20, c.y);
            real(out, 42, c.bulge);
        }
        group(out, 97, "0");
    }
    group(out, 75, "0");
    group(out, 76, "1");
    group(out, 98, "0");
}

// The band of one segment from a to b: straight, or an arc of the bulge
// whose edges are arcs of the same angle. Where the band is wider than the
// arc's diameter it ends at the centre (a filled disc from DONUT).
std::vector<Corner> band(const cadhost::Vertex& a, const cadhost::Vertex& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double chord = std::hypot(dx, dy);
    if (chord == 0) return {};
    double h0 = a.start_width / 2, h1 = a.end_width / 2;
    if (a.bulge == 0) {
        double nx = -dy / chord, ny = dx / chord;
        return {{a.x + nx * h0, a.y + ny * h0, 0},
                {b.x + nx * h1, b.y + ny * h1, 0},
                {b.x - nx * h1, b.y - ny * h1, 0},
                {a.x - nx * h0, a.y - ny * h0, 0}};
    }
    double angle = 4 * std::atan(a.bulge);  // included angle, positive counter-clockwise
    double radius = chord / (2 * std::sin(std::fabs(angle) / 2));
    // centre: from the chord's middle along its left normal, signed by the bulge
    double along = (1 - a.bulge * a.bulge) / (4 * a.bulge) * chord;
    double cx = (a.x + b.x) / 2 - dy / chord * along;
    double cy = (a.y + b.y) / 2 + dx / chord * along;
    double ux0 = (a.x - cx) / radius, uy0 = (a.y - cy) / radius;
    double ux1 = (b.x - cx) / radius, uy1 = (b.y - cy) / radius;
    std::vector<Corner> loop = {{a.x + ux0 * h0, a.y + uy0 * h0, a.bulge},
                                {b.x + ux1 * h1, b.y + uy1 * h1, 0}};
    if (h0 >= radius && h1 >= radius) {
        loop.push_back({cx, cy, 0});
        return loop;
    }
    double i0 = std::min(h0, radius), i1 = std::min(h1, radius);
    loop.push_back({b.x - ux1 * i1, b.y - uy1 * i1, -a.bulge});
    loop.push_back({a.x - ux0 * i0, a.y - uy0 * i0, 0});
    return loop;
}

}  // namespace

void Fills::add(std::uint32_t layer, const cadhost::PolylineData& poly)
{
    const std::vector<cadhost::Vertex>& v = poly.vertices;
    std::size_t segments = poly.closed ? v.size() : (v.empty() ? 0 : v.size() - 1);
    for (std::size_t i = 0; i < segments; ++i) {
        std::vector<Corner> loop = band(v[i], v[(i + 1) % v.size()]);
        if (!loop.empty()) hatch(loops_[layer], {loop});
    }
}

void Fills::add(std::uint32_t layer, const cadhost::HatchData& h)
{
    std::string& out = loops_[layer];
    if (h.solid) {
        std::vector<std::vector<Corner>> loops;
        for (const cadhost::HatchPath& p : h.paths) {
            auto& loop = loops.emplace_back();
            for (const cadhost::Vertex& v : p.vertices) loop.push_back({v.x, v.y, v.bulge});
        }
        hatch(out, loops);
        return;
    }
    // LibreCAD draws a pattern by its name from its own library: the lines themselves keep it exact.
    for (const cadhost::Segment& s :
         cadhost::pattern_segments(h, cadhost::hatch_loops(h, cadhost::chord_tolerance))) {
        entity_head(out, "LINE", "AcDbLine");
        real(out, 10, s.a.x);
        real(out, 20, s.a.y);
        real(out, 30, 0);
        real(out, 11, s.b.x);
        real(out, 21, s.b.y);
        real(out, 31, 0);
    }
}

void Fills::add(std::uint32_t layer, const cadhost::SplineData& s)
{
    std::string& out = loops_[layer];
    entity_head(out, "SPLINE", "AcDbSpline");
    group(out, 70, std::to_string(s.flags));
    group(out, 71, std::to_string(s.degree));
    group(out, 72, std::to_string(s.knots.size()));
    group(out, 73, std::to_string(s.control.size()));
    group(out, 74, "0");
    for (double k : s.knots) real(out, 40, k);
    for (const cadhost::Point& p : s.control) {
        real(out, 10, p.x);
        real(out, 20, p.y);
        real(out, 30, p.z);
    }
}

std::map<std::uint32_t, std::string> Fills::files() const
{
    std::map<std::uint32_t, std::string> out;
    for (const auto& [layer, hatches] : loops_) {
        std::string text;
        group(text, 0, "SECTION");
        group(text, 2, "HEADER");
        group(text, 9, "$ACADVER");
        group(text, 1, "AC1015");
        group(text, 0, "ENDSEC");
        group(text, 0, "SECTION");
        group(text, 2, "ENTITIES");
        text += hatches;
        group(text, 0, "ENDSEC");
        group(text, 0, "EOF");
        out.emplace(layer, std::move(text));
    }
    return out;
}

}  // namespace tarvok_librecad
