/* Outlines into the drawing: edges as 2D polylines (LWPOLYLINE), areas as
   HATCH entities, each list built in parts with ads_buildlist and made
   with one ads_entmake. */
#include "outline_entities.h"

#include <math.h>

#include "configuration.h"
#include "entities.h"
#include "freehand.h"
#include "state.h"

#define DEGREES_PER_RADIAN (180.0 / M_PI)
#define HATCH_SOLID_NAME "SOLID"
#define HATCH_LINES_NAME "TARVOK_LINES"
#define HATCH_CROSS_NAME "TARVOK_CROSS"
#define PATH_POLYLINE 2
#define PATH_EXTERNAL 1
#define FLATTENED_STEPS 16 /* chords per bowed edge when telling inside from outside */
/* How far beside an edge the fill is looked at, relative to the loop's size. */
#define BESIDE_EDGE_SHARE 1e-7

/* The drawing's point of an outline vertex. */
static void vertex_point(const struct outline_vertex *v, ads_point out)
{
    const double p[2] = {v->x, v->y};
    plot_to_drawing(p, out);
}

static void add_vertex(struct entity_list *b, const struct outline_vertex *v, int with_bulge)
{
    ads_point at;
    vertex_point(v, at);
    if (!point_is_finite(at) || !isfinite(v->bulge))
        b->failed = 1;
    if (with_bulge)
        add_to_list(b, ads_buildlist(10, at, 42, v->bulge, 0));
    else
        add_to_list(b, ads_buildlist(10, at, 0));
}

static void make_polyline_as_is(const struct outline *o, int first, int count, int closed);

/* Whether the polyline through the vertices must be cut to the window: it
   has straight edges only and leaves it. One with bowed edges is kept or
   dropped whole, by its first vertex. */
static int polyline_leaves_window(const struct outline *o, int first, int count, int *keep_whole)
{
    int bowed = 0, inside = 1;
    for (int i = 0; i < count; ++i) {
        ads_point p;
        vertex_point(&o->vertex[first + i], p);
        bowed = bowed || o->vertex[first + i].bulge != 0.0;
        inside = inside && in_window(p);
    }
    ads_point p;
    vertex_point(&o->vertex[first], p);
    *keep_whole = inside || (bowed && in_window(p));
    return !inside && !bowed;
}

/* The straight polyline's parts inside the window, each an open LWPOLYLINE:
   every edge cut to it, edges that meet inside joined. */
static void make_polyline_cut(const struct outline *o, int first, int count, int closed)
{
    struct outline part = {NULL, 0, 0};
    int edges = closed ? count : count - 1;
    for (int i = 0; i < edges; ++i) {
        ads_point a, b;
        vertex_point(&o->vertex[first + i], a);
        vertex_point(&o->vertex[first + (i + 1) % count], b);
        int whole_end = in_window(b);
        if (clip_to_window(a, b)) {
            double from[2], to[2];
            drawing_to_plot(a, from);
            drawing_to_plot(b, to);
            if (part.count == 0)
                outline_start_loop(&part, from);
            outline_edge_to(&part, to, 0.0, 1);
        }
        if (!whole_end && part.count > 0) {
            if (part.count >= 2)
                make_polyline_as_is(&part, 0, part.count, 0);
            outline_clear(&part);
        }
    }
    if (part.count >= 2)
        make_polyline_as_is(&part, 0, part.count, 0);
    outline_free(&part);
}

/* The LWPOLYLINE through vertices first..first+count-1 of the outline, the
   last vertex's edge leading back when closed; cut to the window (IW) if
   there is one. */
static void make_polyline(const struct outline *o, int first, int count, int closed)
{
    int keep_whole = 1;
    if (interpreter_state.window_set && polyline_leaves_window(o, first, count, &keep_whole)) {
        make_polyline_cut(o, first, count, closed);
        return;
    }
    if (keep_whole)
        make_polyline_as_is(o, first, count, closed);
}

/* The LWPOLYLINE through vertices first..first+count-1 of the outline as
   they are; their points are in drawing units without the offset. */
static void make_polyline_as_is(const struct outline *o, int first, int count, int closed)
{
    struct entity_list b = {NULL, NULL, 0};
    add_to_list(&b, ads_buildlist(RTDXF0, "LWPOLYLINE", 90, (long)count, 70, closed, 0));
    add_lineweight(&b);
    for (int i = 0; i < count; ++i) {
        const struct outline_vertex *v = &o->vertex[first + i];
        int last = i == count - 1;
        add_vertex(&b, v, v->bulge != 0.0 && (!last || closed));
    }
    make_listed(&b);
}

/* The ARC of a bowed edge from a to b. */
static void make_bowed_edge(const double a[2], const double b[2], double bulge)
{
    const double d[2] = {b[0] - a[0], b[1] - a[1]};
    const double offset = (1.0 - bulge * bulge) / (4.0 * bulge);
    const double centre[2] = {(a[0] + b[0]) / 2.0 - d[1] * offset, (a[1] + b[1]) / 2.0 + d[0] * offset};
    double radius = hypot(a[0] - centre[0], a[1] - centre[1]);
    double from = atan2(a[1] - centre[1], a[0] - centre[0]) * DEGREES_PER_RADIAN;
    double to = atan2(b[1] - centre[1], b[0] - centre[0]) * DEGREES_PER_RADIAN;
    ads_point c;
    plot_to_drawing(centre, c);
    if (bulge > 0.0)
        make_arc(c, radius, fmod(from + 360.0, 360.0), fmod(to + 360.0, 360.0));
    else
        make_arc(c, radius, fmod(to + 360.0, 360.0), fmod(from + 360.0, 360.0));
}

/* In freehand rendering: every drawn edge of the loop on its own. */
static void make_freehand_edges(const struct outline *o, int first, int end)
{
    for (int i = first; i < end; ++i) {
        const struct outline_vertex *v = &o->vertex[i];
        const struct outline_vertex *w = &o->vertex[i + 1 < end ? i + 1 : first];
        const double a[2] = {v->x, v->y}, b[2] = {w->x, w->y};
        if (!v->drawn || (end - first == 2 && i == first + 1 && v->bulge == 0.0))
            continue;
        if (v->bulge != 0.0)
            make_bowed_edge(a, b, v->bulge);
        else
            freehand_segment(a, b);
    }
}

/* One loop's drawn edges: closed when drawn all round, else each run of
   drawn edges open. A loop of two vertices and straight edges is one line. */
static void make_loop_edges(const struct outline *o, int first, int end)
{
    int count = end - first;
    int all_drawn = 1;
    for (int i = first; i < end; ++i)
        all_drawn = all_drawn && o->vertex[i].drawn;
    if (count < 2)
        return;
    if (count == 2 && o->vertex[first].bulge == 0.0 && o->vertex[first + 1].bulge == 0.0) {
        if (o->vertex[first].drawn || o->vertex[first + 1].drawn)
            make_polyline(o, first, 2, 0);
        return;
    }
    if (all_drawn) {
        make_polyline(o, first, count, 1);
        return;
    }
    /* Edges counted from one that is not drawn (the closing one if it is
       not), so that no run is cut in two. */
    int begin = count - 1;
    while (o->vertex[first + begin].drawn)
        begin = (begin + 1) % count;
    for (int j = 1; j <= count;) {
        if (!o->vertex[first + (begin + j) % count].drawn) {
            ++j;
            continue;
        }
        struct outline run = {NULL, 0, 0};
        const struct outline_vertex *v = &o->vertex[first + (begin + j) % count];
        const double p[2] = {v->x, v->y};
        outline_start_loop(&run, p);
        for (; j <= count && o->vertex[first + (begin + j) % count].drawn; ++j) {
            const struct outline_vertex *from = &o->vertex[first + (begin + j) % count];
            const struct outline_vertex *to = &o->vertex[first + (begin + j + 1) % count];
            const double q[2] = {to->x, to->y};
            outline_edge_to(&run, q, from->bulge, 1);
        }
        if (run.count >= 2)
            make_polyline(&run, 0, run.count, 0);
        outline_free(&run);
    }
}

void make_edges(const struct outline *o)
{
    for (int first = 0; first < o->count;) {
        int end = outline_loop_end(o, first);
        if (interpreter_state.render_mode != 0)
            make_freehand_edges(o, first, end);
        else
            make_loop_edges(o, first, end);
        first = end;
    }
}

/* The winding number of the loop about p, its bowed edges taken as chords. */
static int winding_about(const struct outline *o, int first, int end, const double p[2])
{
    int winding = 0;
    for (int i = first; i < end; ++i) {
        const struct outline_vertex *v = &o->vertex[i];
        const struct outline_vertex *w = &o->vertex[i + 1 < end ? i + 1 : first];
        const double sweep = 4.0 * atan(v->bulge);
        int steps = v->bulge != 0.0 ? FLATTENED_STEPS : 1;
        double a[2] = {v->x, v->y};
        for (int k = 1; k <= steps; ++k) {
            double b[2] = {w->x, w->y};
            if (k < steps) {
                /* A point of the arc, turned from the chord's start. */
                const double d[2] = {w->x - v->x, w->y - v->y};
                const double offset = (1.0 - v->bulge * v->bulge) / (4.0 * v->bulge);
                const double c[2] = {(v->x + w->x) / 2.0 - d[1] * offset,
                                     (v->y + w->y) / 2.0 + d[0] * offset};
                double t = sweep * k / steps;
                b[0] = c[0] + (v->x - c[0]) * cos(t) - (v->y - c[1]) * sin(t);
                b[1] = c[1] + (v->x - c[0]) * sin(t) + (v->y - c[1]) * cos(t);
            }
            if (a[1] <= p[1]) {
                if (b[1] > p[1] && (b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1]) > 0)
                    ++winding;
            } else if (b[1] <= p[1] && (b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1]) < 0) {
                --winding;
            }
            a[0] = b[0];
            a[1] = b[1];
        }
    }
    return winding;
}

/* Whether the non-zero rule fills p, all loops counted. */
static int non_zero_fills(const struct outline *o, const double p[2])
{
    int winding = 0;
    for (int first = 0; first < o->count;) {
        int end = outline_loop_end(o, first);
        winding += winding_about(o, first, end, p);
        first = end;
    }
    return winding != 0;
}

/* Whether the loop encloses an area. */
static int loop_has_area(const struct outline *o, int first, int end)
{
    return end - first >= 3 ||
           (end - first == 2 && (o->vertex[first].bulge != 0.0 || o->vertex[first + 1].bulge != 0.0));
}

/* Whether the loop bounds the fill: filled on one side of its first edge
   and not on the other. Under the even-odd rule every loop does; under the
   non-zero rule a loop inside a filled area turning the same way does not,
   so that odd parity then fills what non-zero fills (for loops that do not
   cross one another). */
static int loop_bounds_fill(const struct outline *o, int first, int end, int fill_rule)
{
    if (!loop_has_area(o, first, end))
        return 0;
    if (fill_rule != FILL_NON_ZERO)
        return 1;
    const struct outline_vertex *v = &o->vertex[first], *w = &o->vertex[first + 1];
    double d[2] = {w->x - v->x, w->y - v->y};
    double length = hypot(d[0], d[1]);
    double size = 0.0;
    for (int i = first; i < end; ++i)
        size = fmax(size, fmax(fabs(o->vertex[i].x - v->x), fabs(o->vertex[i].y - v->y)));
    double step = size * BESIDE_EDGE_SHARE;
    if (v->bulge != 0.0 || length == 0.0)
        return 1;
    const double m[2] = {(v->x + w->x) / 2.0, (v->y + w->y) / 2.0};
    const double left[2] = {m[0] - d[1] / length * step, m[1] + d[0] / length * step};
    const double right[2] = {m[0] + d[1] / length * step, m[1] - d[0] / length * step};
    return non_zero_fills(o, left) != non_zero_fills(o, right);
}

/* Whether no other loop encloses the loop's first vertex. */
static int loop_is_outermost(const struct outline *o, int first)
{
    const double p[2] = {o->vertex[first].x, o->vertex[first].y};
    for (int other = 0; other < o->count;) {
        int end = outline_loop_end(o, other);
        if (other != first && winding_about(o, other, end, p) != 0)
            return 0;
        other = end;
    }
    return 1;
}

static void add_path(struct entity_list *b, const struct outline *o, int first, int end)
{
    int bowed = 0;
    for (int i = first; i < end; ++i)
        bowed = bowed || o->vertex[i].bulge != 0.0;
    long flags = PATH_POLYLINE | (loop_is_outermost(o, first) ? PATH_EXTERNAL : 0);
    add_to_list(b, ads_buildlist(92, flags, 72, bowed, 73, 1, 93, (long)(end - first), 0));
    for (int i = first; i < end; ++i)
        add_vertex(b, &o->vertex[i], bowed);
    add_to_list(b, ads_buildlist(97, 0L, 0));
}

/* The pattern of a hatched fill type: parallel lines, crossed for FT 4. */
static void add_pattern(struct entity_list *b)
{
    const struct interpreter_state_t *s = &interpreter_state;
    int crossed = s->fill_type == FILL_CROSS_HATCH;
    double spacing = s->fill_spacing * s->scale_x;
    double pattern_angle = paper_angle(s->fill_angle);
    add_to_list(
        b, ads_buildlist(75, 0, 76, 0, 52, pattern_angle, 41, spacing, 77, crossed, 78, crossed ? 2 : 1, 0));
    for (int line = 0; line <= crossed; ++line) {
        double angle = pattern_angle + 90.0 * line;
        double a = angle / DEGREES_PER_RADIAN;
        add_to_list(b, ads_buildlist(53, angle, 43, 0.0, 44, 0.0, 45, -sin(a) * spacing, 46, cos(a) * spacing,
                                     79, 0, 0));
    }
}

void make_fill(const struct outline *o, int fill_rule)
{
    const struct interpreter_state_t *s = &interpreter_state;
    const ads_point elevation = {0.0, 0.0, 0.0};
    int hatched = (s->fill_type == FILL_HATCH || s->fill_type == FILL_CROSS_HATCH) && s->fill_spacing > 0.0;
    long paths = 0;
    for (int first = 0; first < o->count; first = outline_loop_end(o, first))
        paths += loop_bounds_fill(o, first, outline_loop_end(o, first), fill_rule);
    ads_point first_point;
    if (paths == 0 || o->count == 0)
        return;
    /* Cut by the window (IW) as a whole, by its first point. */
    vertex_point(&o->vertex[0], first_point);
    if (!in_window(first_point))
        return;
    struct entity_list b = {NULL, NULL, 0};
    const char *name = !hatched                           ? HATCH_SOLID_NAME
                       : s->fill_type == FILL_CROSS_HATCH ? HATCH_CROSS_NAME
                                                          : HATCH_LINES_NAME;
    add_to_list(&b,
                ads_buildlist(RTDXF0, "HATCH", 10, elevation, 2, name, 70, !hatched, 71, 0, 91, paths, 0));
    for (int first = 0; first < o->count;) {
        int end = outline_loop_end(o, first);
        if (loop_bounds_fill(o, first, end, fill_rule))
            add_path(&b, o, first, end);
        first = end;
    }
    if (hatched)
        add_pattern(&b);
    else
        add_to_list(&b, ads_buildlist(75, 0, 76, 1, 0));
    add_to_list(&b, ads_buildlist(98, 0L, 0));
    make_listed(&b);
}
