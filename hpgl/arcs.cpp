/* Arcs as the plotter draws them, with plotter-true drawing. The chord angle
   is read and left aside: an ARC entity needs no chords. */
#include "arcs.h"

#include <math.h>
#include <stdio.h>

#include "entities.h"
#include "outline.h"
#include "pen_moves.h"
#include "polygon_group.h"
#include "reader.h"
#include "scaling.h"
#include "state.h"

#define FULL_TURN 360.0
#define DEGREES_PER_RADIAN (180.0 / M_PI)
/* Three points this close to one line (relative to their distances) make
   no circle. */
#define COLLINEAR_SHARE 1e-12

/* An angle in degrees within [0, 360). */
static double normalised_degrees(double degrees)
{
    double a = fmod(degrees, FULL_TURN);
    return a < 0.0 ? a + FULL_TURN : a;
}

/* The ARC or, for a full turn or more, the CIRCLE of the pen's sweep. */
static void make_arc_of(const double centre[2], double radius, double start_degrees, double sweep)
{
    ads_point c;
    plot_to_drawing(centre, c);
    if (fabs(sweep) >= FULL_TURN) {
        make_circle(c, radius);
        return;
    }
    double from = sweep > 0.0 ? start_degrees : start_degrees + sweep;
    make_arc(c, radius, normalised_degrees(from), normalised_degrees(from + fabs(sweep)));
}

/* The arc from the pen about the centre; the pen ends at `end` when given
   (a point the arc is known to end on), else where the sweep ends. */
static void arc_from_pen(const double centre[2], double sweep, const double *end)
{
    struct interpreter_state_t *s = &interpreter_state;
    const double *from = s->pen_position;
    double radius = hypot(from[0] - centre[0], from[1] - centre[1]);
    double start = atan2(from[1] - centre[1], from[0] - centre[0]) * DEGREES_PER_RADIAN;
    double to[2] = {from[0], from[1]};
    if (end != NULL) {
        to[0] = end[0];
        to[1] = end[1];
    } else if (fmod(sweep, FULL_TURN) != 0.0) {
        point_on_circle(centre, radius, start + sweep, to);
    }
    if (!isfinite(radius) || !isfinite(sweep) || !isfinite(to[0]) || !isfinite(to[1]))
        return;
    if (s->polygon_mode && fabs(sweep) >= FULL_TURN)
        polygon_circle(centre, radius);
    else if (s->polygon_mode)
        polygon_pen_to(to, bulge_of_sweep(sweep));
    else if (!s->pen_up && radius > 0.0 && sweep != 0.0)
        make_arc_of(centre, radius, start, sweep);
    s->pen_position[0] = to[0];
    s->pen_position[1] = to[1];
}

void trace_arc(const double centre[2], double sweep)
{
    arc_from_pen(centre, sweep, NULL);
}

/* A position or offset the instruction gives, in drawing units. */
static void given_point(double x, double y, int relative, double out[2])
{
    const struct interpreter_state_t *s = &interpreter_state;
    out[0] = user_to_plotter(0, x, relative) * s->scale_x;
    out[1] = user_to_plotter(1, y, relative) * s->scale_y;
    if (relative) {
        out[0] += s->pen_position[0];
        out[1] += s->pen_position[1];
    }
}

void draw_relative_arc(const char *format)
{
    double dx, dy, sweep, chord;
    double centre[2];
    if (!interpreter_state.true_drawing)
        return;
    if (sscanf(interpreter_state.instruction + parameter_start(), format, &dx, &dy, &sweep, &chord) < 3)
        return;
    given_point(dx, dy, 1, centre);
    trace_arc(centre, user_axes_mirrored_once() ? -sweep : sweep);
}

/* Whether p lies on the segment from a to b, the three known to be on one line. */
static int between(const double a[2], const double p[2], const double b[2])
{
    return (p[0] - a[0]) * (p[0] - b[0]) + (p[1] - a[1]) * (p[1] - b[1]) <= 0.0;
}

/* The arc from the pen through `inter` to `end`, as HP's reference draws
   the cases: the end on the start gives the circle whose diameter runs to
   the intermediate point, three points on one line a straight line (none
   when the intermediate point lies outside: the plotter draws two lines
   out to the page's edges there). */
static void three_point_arc(const double inter[2], const double end[2])
{
    const double *s = interpreter_state.pen_position;
    const double a[2] = {inter[0] - s[0], inter[1] - s[1]};
    const double b[2] = {end[0] - s[0], end[1] - s[1]};
    if (b[0] == 0.0 && b[1] == 0.0) {
        const double centre[2] = {(s[0] + inter[0]) / 2.0, (s[1] + inter[1]) / 2.0};
        if (a[0] == 0.0 && a[1] == 0.0)
            pen_line_to(end);
        else
            arc_from_pen(centre, FULL_TURN, end);
        return;
    }
    double cross = a[0] * b[1] - a[1] * b[0];
    if (fabs(cross) <= COLLINEAR_SHARE * hypot(a[0], a[1]) * hypot(b[0], b[1])) {
        if (between(s, inter, end))
            pen_line_to(end);
        else
            pen_move_to(end);
        return;
    }
    /* The circumcentre, from the start point. */
    double a2 = a[0] * a[0] + a[1] * a[1], b2 = b[0] * b[0] + b[1] * b[1];
    const double centre[2] = {s[0] + (b[1] * a2 - a[1] * b2) / (2.0 * cross),
                              s[1] + (a[0] * b2 - b[0] * a2) / (2.0 * cross)};
    double start = atan2(s[1] - centre[1], s[0] - centre[0]) * DEGREES_PER_RADIAN;
    double to_inter =
        normalised_degrees(atan2(inter[1] - centre[1], inter[0] - centre[0]) * DEGREES_PER_RADIAN - start);
    double to_end =
        normalised_degrees(atan2(end[1] - centre[1], end[0] - centre[0]) * DEGREES_PER_RADIAN - start);
    /* Counter-clockwise when the intermediate point comes first that way. */
    arc_from_pen(centre, to_inter < to_end ? to_end : to_end - FULL_TURN, end);
}

/* AT and RT: the two points, absolute or relative to the pen. */
static void draw_three_point(const char *format, int relative)
{
    double xi, yi, xe, ye, chord;
    double inter[2], end[2];
    if (!interpreter_state.true_drawing)
        return;
    if (sscanf(interpreter_state.instruction + parameter_start(), format, &xi, &yi, &xe, &ye, &chord) < 4)
        return;
    given_point(xi, yi, relative, inter);
    given_point(xe, ye, relative, end);
    three_point_arc(inter, end);
}

void draw_three_point_arc(const char *format)
{
    draw_three_point(format, 0);
}

void draw_relative_three_point_arc(const char *format)
{
    draw_three_point(format, 1);
}
