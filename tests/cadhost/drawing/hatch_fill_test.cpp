// What a hatch covers, as files and pictures without hatches get it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hatch_fill.h"

namespace {

using cadhost::Loop;
using cadhost::Xy;

// Whether p lies inside the loops by odd parity (a ray to the right).
bool inside(const std::vector<Loop>& loops, Xy p)
{
    // The parity runs across all loops together, which is what turns an inner loop into a hole. An
    // edge counts only if its ends lie on different sides of the ray, so horizontal edges are
    // skipped and the division never meets a zero height.
    bool in = false;
    for (const Loop& l : loops)
        for (std::size_t i = 0; i < l.size(); ++i) {
            Xy a = l[i], b = l[(i + 1) % l.size()];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) in = !in;
        }
    return in;
}

// Expects the corners as lower left, lower right, upper right, upper left, with level top and
// bottom edges: the mean of the two widths times the height.
double area(const std::array<Xy, 4>& q)
{
    return (q[1].x - q[0].x + q[2].x - q[3].x) / 2 * (q[3].y - q[0].y);
}

Loop square(double x0, double y0, double side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

TEST(HatchFill, TrapezoidsCoverTheAreaByOddParity)
{
    const double r = 5;
    Loop star;  // a pentagram drawn in one stroke: its middle pentagon is crossed twice
    for (int k = 0; k < 5; ++k) {
        // Each step turns by 144 degrees and so skips one corner of the pentagon, which makes the
        // stroke cross itself.
        const double a = std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const double inner = r * std::cos(2 * std::numbers::pi / 5) / std::cos(std::numbers::pi / 5);
    const double star_area =
        5 * r * inner * std::sin(std::numbers::pi / 5);  // the five points' area, without the pentagon
    // Five triangles around the centre. The pentagram case subtracts this area because a region
    // enclosed twice stays empty under odd parity.
    const double pentagon = 5.0 / 2 * inner * inner * std::sin(2 * std::numbers::pi / 5);
    // The overlapping squares share 25, which is lost from both: 100 + 100 - 2 * 25 = 150. The bow
    // tie leaves two triangles of 25 each.
    struct Case {
        const char* what;
        std::vector<Loop> loops;
        double area;
    } cases[] = {
        {"square", {square(0, 0, 10)}, 100},
        {"square with an island", {square(0, 0, 10), square(3, 3, 4)}, 84},
        {"island drawn the other way round", {square(0, 0, 10), {{3, 3}, {3, 7}, {7, 7}, {7, 3}}}, 84},
        {"overlapping squares: the overlap stays empty", {square(0, 0, 10), square(5, 5, 10)}, 150},
        {"bow tie crossing itself", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 50},
        {"pentagram", {star}, star_area - pentagon},
        {"degenerate loop", {{{0, 0}, {5, 0}, {10, 0}}}, 0},
    };
    for (const auto& c : cases) {
        double total = 0;
        for (const auto& q : cadhost::fill_trapezoids(c.loops)) {
            total += area(q);
            // Empty pieces are not allowed, so the degenerate loop must yield no trapezoids at
            // all.
            EXPECT_GT(area(q), 0) << c.what;
            // The middle of each piece must lie inside and the areas must add up; either check
            // alone would miss a piece that is misplaced or counted twice.
            const Xy middle{(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[3].y) / 2};
            EXPECT_TRUE(inside(c.loops, middle)) << c.what << " at " << middle.x << "," << middle.y;
        }
        EXPECT_NEAR(total, c.area, 1e-9) << c.what;
    }
}

TEST(HatchFill, PatternLinesStopAtTheBoundaryAndSkipTheIslands)
{
    cadhost::HatchData h;
    h.solid = false;
    const std::vector<Loop> loops = {square(0, 0, 10), square(3, 3, 4)};
    // Six rows miss the island and are 10 long, and four cross it and keep 6, giving 84. The
    // diagonals lie 0.1 apart, so their length comes to about 84 / 0.1 = 840; that is an
    // approximation, hence the wider tolerance for 45 degrees.
    struct Case {
        const char* what;
        cadhost::PatternLine line;
        double length;
    } cases[] = {
        {"rows 1 apart, half a row off the edges", {0, 0, 0.5, 0, 1}, 6 * 10 + 4 * 6},
        {"offset given along the rows too", {0, 0, 0.5, 7, 1}, 6 * 10 + 4 * 6},
        {"columns, offset pointing back", {90, 0.5, 0, -1, 0}, 6 * 10 + 4 * 6},
        {"diagonals: the area over the spacing", {45, 0, 0, -std::sqrt(0.5) / 10, std::sqrt(0.5) / 10}, 840},
    };
    for (const auto& c : cases) {
        h.lines = {c.line};
        double total = 0;
        for (const auto& s : cadhost::pattern_segments(h, loops)) {
            total += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
            EXPECT_TRUE(inside(loops, {(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2})) << c.what;
        }
        EXPECT_NEAR(total, c.length, c.line.angle == 45 ? 0.5 : 1e-9) << c.what;
    }
}

TEST(HatchFill, StyleIgnoreFillsTheExternalPathsOnly)
{
    cadhost::HatchData h;
    h.style = 2;
    // The two paths differ in the lowest bit of their flags, 2 against 3, and only the second is
    // kept. Its second corner has x = 10, where the other path has 7.
    h.paths = {{2, {{3, 3, 0, 0, 0}, {7, 3, 0, 0, 0}, {7, 7, 0, 0, 0}}},
               {3, {{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {0, 10, 0, 0, 0}}}};
    auto loops = cadhost::hatch_loops(h, 0.01);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0][1].x, 10);
}

// Curves whose chords can never meet the tolerance (a circle far larger than
// any plot, coordinates near the largest number) still end, in bounded size.
TEST(HatchFill, CurvesBeyondAnyToleranceStayBounded)
{
    cadhost::SplineData far{
        8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1e300, 1e300, 0}, {-1e300, 1e300, 0}, {1, 0, 0}}};
    EXPECT_LE(cadhost::flatten_spline(far, 0.01).size(), 1000001u);
    cadhost::HatchData discs;
    // Two vertices with bulge 1 make a full circle. At a radius of 1e12, a tolerance of 0.01 would
    // need some 22 million chords per circle, so the bound has to hold for all eight loops
    // together.
    for (int i = 0; i < 8; ++i) discs.paths.push_back({2, {{-1e12, 0, 0, 0, 1}, {1e12, 0, 0, 0, 1}}});
    std::size_t points = 0;
    for (const Loop& l : cadhost::hatch_loops(discs, 0.01)) points += l.size();
    EXPECT_LE(points, 5000000u);
}

}  // namespace
