#include "hatch_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace cadhost {
namespace {

constexpr int hatch_style_ignore = 2;  // only the external paths are filled
constexpr int path_external = 1;
constexpr int max_slab_splits = 64;  // crossings found within one slab before it is taken as it is
constexpr double sliver = 1e-12;     // of the coordinates: a width that is only rounding
// Past this many boundary points the further loops' arcs are drawn in quarter turns.
constexpr std::size_t max_hatch_points = 4000000;

struct Edge {
    Xy lo, hi;  // lo.y < hi.y
    double x_at(double y) const { return lo.x + (hi.x - lo.x) * (y - lo.y) / (hi.y - lo.y); }
};

std::vector<Edge> edges_of(const std::vector<Loop>& loops)
{
    std::vector<Edge> edges;
    for (const Loop& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            Xy a = loop[i], b = loop[(i + 1) % loop.size()];
            if (a.y == b.y) continue;  // a horizontal edge bounds no slab
            if (a.y > b.y) std::swap(a, b);
            edges.push_back({a, b});
        }
    return edges;
}

// The lowest height above y0 and below y1 where two of the edges (sorted by
// their middle) cross, or y1 when none do.
double first_crossing(const std::vector<const Edge*>& active, double y0, double y1)
{
    double first = y1;
    for (std::size_t i = 0; i + 1 < active.size(); ++i) {
        const Edge& a = *active[i];
        const Edge& b = *active[i + 1];
        const double d0 = b.x_at(y0) - a.x_at(y0), d1 = b.x_at(y1) - a.x_at(y1);
        if (!(d0 < 0 || d1 < 0)) continue;
        const double y = y0 + (y1 - y0) * d0 / (d0 - d1);
        if (y > y0 && y < first) first = y;
    }
    return first;
}

}  // namespace

std::vector<Loop> hatch_loops(const HatchData& hatch, double tolerance)
{
    bool any_external = false;
    for (const HatchPath& p : hatch.paths) any_external = any_external || (p.flags & path_external);
    std::vector<Loop> loops;
    std::size_t points = 0;
    for (std::size_t i = 0; i < hatch.paths.size(); ++i) {
        const HatchPath& p = hatch.paths[i];
        const bool external = any_external ? (p.flags & path_external) != 0 : i == 0;
        if (hatch.style == hatch_style_ignore && !external) continue;
        loops.push_back(flatten_loop(p.vertices, points < max_hatch_points ? tolerance : HUGE_VAL));
        points += loops.back().size();
    }
    return loops;
}

std::vector<std::array<Xy, 4>> fill_trapezoids(const std::vector<Loop>& loops)
{
    std::vector<std::array<Xy, 4>> out;
    std::vector<Edge> edges = edges_of(loops);
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.lo.y < b.lo.y; });
    std::vector<double> heights;
    for (const Edge& e : edges) {
        heights.push_back(e.lo.y);
        heights.push_back(e.hi.y);
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());

    std::size_t next_edge = 0;
    std::vector<const Edge*> active;
    for (std::size_t h = 0; h + 1 < heights.size(); ++h) {
        const double slab_top = heights[h + 1];
        double y0 = heights[h];
        while (next_edge < edges.size() && edges[next_edge].lo.y <= y0) active.push_back(&edges[next_edge++]);
        std::erase_if(active, [y0](const Edge* e) { return e->hi.y <= y0; });
        // Edges that cross within the slab cut it where they cross.
        for (int split = 0; y0 < slab_top; ++split) {
            double y1 = slab_top;
            const double mid = (y0 + y1) / 2;
            std::sort(active.begin(), active.end(),
                      [mid](const Edge* a, const Edge* b) { return a->x_at(mid) < b->x_at(mid); });
            if (split < max_slab_splits) {
                y1 = first_crossing(active, y0, y1);
                if (y1 < slab_top) {
                    const double m = (y0 + y1) / 2;
                    std::sort(active.begin(), active.end(),
                              [m](const Edge* a, const Edge* b) { return a->x_at(m) < b->x_at(m); });
                }
            }
            for (std::size_t i = 0; i + 1 < active.size(); i += 2) {
                const Edge& l = *active[i];
                const Edge& r = *active[i + 1];
                // where two edges meet the piece between them has no width: a SOLID of it would be a line
                const double w0 = r.x_at(y0) - l.x_at(y0), w1 = r.x_at(y1) - l.x_at(y1);
                if (std::max(w0, w1) <= sliver * (1 + std::fabs(l.x_at(y0)))) continue;
                out.push_back(
                    {Xy{l.x_at(y0), y0}, Xy{r.x_at(y0), y0}, Xy{r.x_at(y1), y1}, Xy{l.x_at(y1), y1}});
            }
            y0 = y1;
        }
    }
    return out;
}

std::vector<Segment> pattern_segments(const HatchData& hatch, const std::vector<Loop>& loops)
{
    std::vector<Segment> out;
    for (const PatternLine& line : hatch.lines) {
        const double a = line.angle * (std::numbers::pi / 180);
        Xy dir{std::cos(a), std::sin(a)}, normal{-dir.y, dir.x};
        double spacing = normal.x * line.offset_x + normal.y * line.offset_y;
        if (spacing < 0) {
            normal = {-normal.x, -normal.y};
            spacing = -spacing;
        }
        if (!(spacing > 0)) continue;  // the entity rule refuses such a pattern
        const double base = normal.x * line.base_x + normal.y * line.base_y;
        // Each line k lies where normal . p = base + k spacing; the edges are
        // sorted into the lines they cross.
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        for (const Loop& loop : loops)
            for (const Xy& p : loop) {
                const double c = normal.x * p.x + normal.y * p.y;
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
        if (!(lo <= hi)) continue;
        const double k0 = std::floor((lo - base) / spacing);
        const std::size_t count = static_cast<std::size_t>(std::floor((hi - base) / spacing) - k0) + 2;
        std::vector<std::vector<std::pair<double, Xy>>> crossings(count);
        for (const Loop& loop : loops)
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const Xy p = loop[i], q = loop[(i + 1) % loop.size()];
                const double cp = normal.x * p.x + normal.y * p.y, cq = normal.x * q.x + normal.y * q.y;
                const double from = std::floor((std::min(cp, cq) - base) / spacing) - k0;
                const double to = std::floor((std::max(cp, cq) - base) / spacing) - k0 + 1;
                for (double k = std::max(from, 0.0); k <= to && k < static_cast<double>(count); ++k) {
                    const double c = base + (k + k0) * spacing;
                    if ((cp > c) == (cq > c)) continue;  // one end above, the other not: crossed once
                    const double t = (cp - c) / (cp - cq);
                    const Xy at{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
                    crossings[static_cast<std::size_t>(k)].emplace_back(dir.x * at.x + dir.y * at.y, at);
                }
            }
        for (auto& row : crossings) {
            std::sort(row.begin(), row.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (std::size_t i = 0; i + 1 < row.size(); i += 2)
                if (row[i].first < row[i + 1].first) out.push_back({row[i].second, row[i + 1].second});
        }
    }
    return out;
}

}  // namespace cadhost
