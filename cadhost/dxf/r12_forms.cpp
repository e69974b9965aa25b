/*
 * Turns an entity into the polylines, solid corners or plain lines that stand for it in R12,
 * leaving the drawing unchanged. The lineweight, taken as a width, drives both steps:
 * needs_r12_form decides whether an entity needs a form, and r12_form builds it with that width on
 * its polylines' vertices. weighted_form_handles predicts the handles without building anything,
 * so it must change together with the shapes r12_form makes.
 */
#include "r12_forms.h"

#include <cmath>
#include <numbers>

namespace cadhost::dxf {
namespace {

// Lineweights count hundredths of a millimetre: 25 becomes a width of 0.25.
constexpr double lineweights_per_mm = 100;

bool has_widths(const PolylineData& p)
{
    for (const Vertex& v : p.vertices)
        if (v.start_width != 0 || v.end_width != 0) return true;
    return false;
}

// Works on its own copy, so the drawing's polyline keeps its widths; bulges and the closed flag
// carry over.
PolylineData with_width(PolylineData p, double width)
{
    for (Vertex& v : p.vertices) v.start_width = v.end_width = width;
    return p;
}

// A circle or arc as a polyline of bulged segments: a circle two halves, an
// arc one segment (a bulge holds any angle below a full turn).
PolylineData arc_polyline(const Entity& e, double width)
{
    PolylineData p;
    const Point& c = e.a;
    if (e.kind == EntityKind::Circle) {
        p.closed = true;
        // A bulge is the tangent of a quarter of the segment's angle, so a half turn gives
        // tan(45°) = 1. The second vertex's bulge shapes the closing segment.
        p.vertices = {{c.x + e.r, c.y, width, width, 1}, {c.x - e.r, c.y, width, width, 1}};
        return p;
    }
    const double a0 = radians_from_degrees(e.start_angle());
    double sweep = std::fmod(radians_from_degrees(e.end_angle()) - a0, 2 * std::numbers::pi);
    // fmod keeps the sign, so an arc across 0° comes out negative: 350° to 10° gives -340°, and
    // the added turn makes it 20°, a bulge of tan(5°), about 0.087.
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    const double a1 = a0 + sweep;
    p.vertices = {{c.x + e.r * std::cos(a0), c.y + e.r * std::sin(a0), width, width, std::tan(sweep / 4)},
                  {c.x + e.r * std::cos(a1), c.y + e.r * std::sin(a1), width, width, 0}};
    return p;
}

}  // namespace

double lineweight_width(const Drawing& d, const Entity& e)
{
    const int weight = d.effective_lineweight(e);
    return weight > 0 ? weight / lineweights_per_mm : 0;
}

bool needs_r12_form(const Drawing& d, const Entity& e)
{
    switch (e.kind) {
    case EntityKind::Hatch:
    case EntityKind::Spline: return true;
    case EntityKind::Text: return false;
    // Widths of the polyline's own win over the lineweight; with_width would overwrite them.
    case EntityKind::Polyline: return lineweight_width(d, e) > 0 && !has_widths(d.polyline(e));
    default: return lineweight_width(d, e) > 0;
    }
}

std::size_t weighted_form_handles(const Drawing& d, const Entity& e)
{
    // One handle for each vertex, plus POLYLINE and SEQEND: three vertices take 5.
    if (e.kind == EntityKind::Polyline) return d.polyline(e).vertices.size() + 2;
    return 4;  // POLYLINE, two VERTEXes, SEQEND
}

R12Form r12_form(const Drawing& d, const Entity& e)
{
    R12Form form;
    const double width = lineweight_width(d, e);
    switch (e.kind) {
    case EntityKind::Line:
        form.polylines.push_back({{{e.a.x, e.a.y, width, width, 0}, {e.b.x, e.b.y, width, width, 0}}, false});
        break;
    case EntityKind::Circle:
    case EntityKind::Arc: form.polylines.push_back(arc_polyline(e, width)); break;
    case EntityKind::Polyline: form.polylines.push_back(with_width(d.polyline(e), width)); break;
    case EntityKind::Hatch: {
        const HatchData& h = d.hatch(e);
        std::vector<Loop> loops = hatch_loops(h, chord_tolerance);
        // A solid fill takes no width from the lineweight.
        if (h.solid) {
            form.solids = fill_trapezoids(loops);
        } else if (width > 0) {
            for (const Segment& s : pattern_segments(h, loops))
                form.polylines.push_back(
                    {{{s.a.x, s.a.y, width, width, 0}, {s.b.x, s.b.y, width, width, 0}}, false});
        } else {
            form.lines = pattern_segments(h, loops);
        }
        break;
    }
    case EntityKind::Spline: {
        PolylineData p;  // open: a closed spline's ends meet by themselves
        const SplineData& s = d.spline(e);
        // Splines come here even without a lineweight, then with width 0.
        for (const Xy& q : flatten_spline(s, chord_tolerance))
            p.vertices.push_back({q.x, q.y, width, width, 0});
        form.polylines.push_back(std::move(p));
        break;
    }
    case EntityKind::Text: break;
    }
    return form;
}

}  // namespace cadhost::dxf
