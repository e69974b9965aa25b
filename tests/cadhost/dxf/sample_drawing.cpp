#include "sample_drawing.h"

#include <cstdint>

namespace cadhost::testing {

Drawing sample_drawing()
{
    Drawing d;
    auto pen1 = d.make_layer("PEN1");
    d.set_colour(pen1, 1);
    auto pen2 = d.make_layer("PEN2");
    d.set_colour(pen2, 5);
    auto label = d.make_layer("Beschriftung");
    d.set_colour(label, 3);
    d.set_limmax({594, 420, 0});

    d.set_current_layer(pen1);
    d.add_line({10, 20, 0}, {110.125, 20.1, 0});
    d.add_circle({50, 50, 0}, 12.5);
    // "_arc" from (60,50) about (50,50) by -90 degrees: clockwise, stored ccw 270..360
    d.add_arc({50, 50, 0}, 10, 270, 360);

    d.set_current_layer(label);
    d.add_text({5, 280, 0}, 2.5, 90,
               {"Ma\xDF"
                "stab f\xFCr A\x85"
                "B\nzwei ^ 100%% 5%",
                "", 0, 0});
    d.add_text({300, 10, 0}, 3.5, 0, {"rechts", "ROMANS", 2, 1});

    d.set_current_layer(pen2);
    d.add_polyline({{{0, 0, 0.5, 0.5, 0}, {100, 0, 0.5, 0.5, 0}, {100, 50, 0.5, 0.5, 0}}, false});
    d.add_polyline({{{200, 0, 0, 1, 0}, {250, 0, 1, 0, 0.5}, {250, 50, 0, 0, 0}}, false});
    // "_.DONUT" 0 4 at (100,100): radius (4+0)/4 = 1, width (4-0)/2 = 2
    d.add_polyline({{{99, 100, 2, 2, 1}, {101, 100, 2, 2, 1}}, true});
    return d;
}

namespace {

HatchPath square(int flags, double x0, double y0, double side)
{
    return {flags,
            {{x0, y0, 0, 0, 0},
             {x0 + side, y0, 0, 0, 0},
             {x0 + side, y0 + side, 0, 0, 0},
             {x0, y0 + side, 0, 0, 0}}};
}

void add(Drawing& d, EntityKind kind, std::uint32_t extra, int lineweight = host::lineweight_by_layer)
{
    Entity e;
    e.kind = kind;
    e.extra = extra;
    e.lineweight = static_cast<std::int16_t>(lineweight);
    d.add_entity(e, d.current_layer());
}

}  // namespace

Drawing many_parts_drawing()
{
    Drawing d;
    auto p1 = d.make_layer("P1");
    d.set_colour(p1, 1);
    d.set_lineweight(p1, 35);
    auto p2 = d.make_layer("P2");
    d.set_colour(p2, 5);

    d.set_current_layer(p1);
    d.add_line({0, 30, 0}, {50, 30, 0});
    Entity arc;
    arc.kind = EntityKind::Arc;
    arc.a = {60, 30, 0};
    arc.r = 5;
    arc.b = {0, 90, 0};
    arc.lineweight = 50;
    d.add_entity(arc, p1);

    d.set_current_layer(p2);
    HatchData island;
    island.pattern = "SOLID";
    island.paths = {square(3, 100, 0, 10), square(2, 103, 3, 4)};
    add(d, EntityKind::Hatch, d.add_hatch_data(island));
    HatchData disc;
    disc.pattern = "SOLID";
    disc.paths = {{3, {{128, 5, 0, 0, 1}, {132, 5, 0, 0, 1}}}};
    add(d, EntityKind::Hatch, d.add_hatch_data(disc));
    HatchData lines;
    lines.pattern = "_USER";
    lines.solid = false;
    lines.pattern_type = 0;
    lines.lines = {{0, 0, 0.5, 0, 1}};
    lines.paths = {square(3, 150, 0, 10), square(2, 153, 3, 4)};
    add(d, EntityKind::Hatch, d.add_hatch_data(lines));
    SplineData curve;
    curve.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    curve.control = {{0, 50, 0}, {10, 70, 0}, {20, 30, 0}, {30, 50, 0}};
    add(d, EntityKind::Spline, d.add_spline_data(curve));
    add(d, EntityKind::Polyline,
        d.add_polyline_data({{{0, 0, 0, 0, 0}, {20, 0, 0, 0, 0.5}, {20, 10, 0, 0, 0}}, true}), 25);
    return d;
}

}  // namespace cadhost::testing
