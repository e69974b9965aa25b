#include "drawing_compare.h"

#include <cmath>
#include <sstream>

namespace cadhost::testing {
namespace {

bool same_point(const Point& p, const Point& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }

bool same_vertex(const Vertex& v, const Vertex& w)
{
    return v.x == w.x && v.y == w.y && v.start_width == w.start_width && v.end_width == w.end_width &&
           v.bulge == w.bulge;
}

std::string entity_difference(const Drawing& a, const Entity& e, const Drawing& b, const Entity& f)
{
    if (e.kind != f.kind) return "kind";
    if (a.layers()[e.layer].name != b.layers()[f.layer].name) return "layer";
    if (e.lineweight != f.lineweight) return "lineweight";
    switch (e.kind) {
    case EntityKind::Line:
        if (!same_point(e.a, f.a) || !same_point(e.b, f.b)) return "line ends";
        break;
    case EntityKind::Arc:
        if (e.start_angle() != f.start_angle() || e.end_angle() != f.end_angle()) return "arc angles";
        [[fallthrough]];
    case EntityKind::Circle:
        if (!same_point(e.a, f.a) || e.r != f.r) return "centre or radius";
        break;
    case EntityKind::Text: {
        if (!same_point(e.a, f.a) || e.r != f.r) return "text place or height";
        if (e.rotation() != f.rotation()) return "text rotation";
        const TextData& s = a.text(e);
        const TextData& t = b.text(f);
        if (s.text != t.text) return "text bytes \"" + s.text + "\" vs \"" + t.text + "\"";
        if (s.style != t.style || s.halign != t.halign || s.valign != t.valign)
            return "text style or justification";
        if (s.width != t.width || s.oblique != t.oblique) return "text width factor or oblique angle";
        break;
    }
    case EntityKind::Polyline: {
        const PolylineData& p = a.polyline(e);
        const PolylineData& q = b.polyline(f);
        if (p.closed != q.closed || p.vertices.size() != q.vertices.size()) return "polyline shape";
        for (std::size_t i = 0; i < p.vertices.size(); ++i)
            if (!same_vertex(p.vertices[i], q.vertices[i])) return "vertex " + std::to_string(i);
        break;
    }
    case EntityKind::Hatch: {
        const HatchData& h = a.hatch(e);
        const HatchData& k = b.hatch(f);
        if (h.pattern != k.pattern || h.solid != k.solid || h.style != k.style ||
            h.paths.size() != k.paths.size())
            return "hatch kind";
        for (std::size_t i = 0; i < h.paths.size(); ++i) {
            if (h.paths[i].flags != k.paths[i].flags ||
                h.paths[i].vertices.size() != k.paths[i].vertices.size())
                return "hatch path " + std::to_string(i);
            for (std::size_t j = 0; j < h.paths[i].vertices.size(); ++j) {
                const Vertex& v = h.paths[i].vertices[j];
                const Vertex& w = k.paths[i].vertices[j];
                if (v.x != w.x || v.y != w.y || v.bulge != w.bulge)
                    return "hatch vertex " + std::to_string(j);
            }
        }
        if (h.lines.size() != k.lines.size()) return "pattern lines";
        for (std::size_t i = 0; i < h.lines.size(); ++i) {
            const PatternLine& l = h.lines[i];
            const PatternLine& m = k.lines[i];
            if (l.angle != m.angle || l.base_x != m.base_x || l.base_y != m.base_y ||
                l.offset_x != m.offset_x || l.offset_y != m.offset_y)
                return "pattern line " + std::to_string(i);
        }
        break;
    }
    case EntityKind::Spline: {
        const SplineData& s = a.spline(e);
        const SplineData& t = b.spline(f);
        if (s.flags != t.flags || s.degree != t.degree || s.knots != t.knots) return "spline knots";
        if (s.control.size() != t.control.size()) return "spline control points";
        for (std::size_t i = 0; i < s.control.size(); ++i)
            if (!same_point(s.control[i], t.control[i])) return "control point " + std::to_string(i);
        break;
    }
    }
    return {};
}

}  // namespace

std::string drawing_difference(const Drawing& a, const Drawing& b)
{
    if (a.layers().size() != b.layers().size()) return "layer count";
    for (std::size_t i = 0; i < a.layers().size(); ++i)
        if (a.layers()[i].name != b.layers()[i].name || a.layers()[i].colour != b.layers()[i].colour ||
            a.layers()[i].lineweight != b.layers()[i].lineweight ||
            a.layers()[i].linetype != b.layers()[i].linetype)
            return "layer " + a.layers()[i].name;
    if (a.linetypes().size() != b.linetypes().size()) return "linetype count";
    for (std::size_t i = 0; i < a.linetypes().size(); ++i)
        if (a.linetypes()[i].name != b.linetypes()[i].name ||
            a.linetypes()[i].pattern != b.linetypes()[i].pattern ||
            a.linetypes()[i].description != b.linetypes()[i].description)
            return "linetype " + a.linetypes()[i].name;
    if (a.current_layer() != b.current_layer()) return "current layer";
    if (!same_point(a.limmin(), b.limmin()) || !same_point(a.limmax(), b.limmax())) return "limits";
    if (a.entities().size() != b.entities().size()) return "entity count";
    for (std::size_t i = 0; i < a.entities().size(); ++i) {
        std::string d = entity_difference(a, a.entities()[i], b, b.entities()[i]);
        if (!d.empty()) return "entity " + std::to_string(i) + ": " + d;
    }
    return {};
}

}  // namespace cadhost::testing
