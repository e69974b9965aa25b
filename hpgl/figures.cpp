/* Circles, arcs, wedges and rectangles: each becomes one host object at the
   pen's place, and none of them moves the pen. */
#include "figures.h"

#include <math.h>
#include <stdio.h>

#include "arcs.h"
#include "entities.h"
#include "polygon_group.h"
#include "reader.h"
#include "scaling.h"
#include "state.h"

#define FULL_CIRCLE_SWEEP 359.9 /* sweeps this large either way draw a circle */

/* CI: a circle of the given radius about the pen. */
void draw_circle(const char *format)
{
    ads_point centre;
    sscanf(interpreter_state.instruction + parameter_start(), format, &interpreter_state.circle_radius);
    double radius = user_radius_to_plotter(interpreter_state.circle_radius) * interpreter_state.scale_x;
    if (interpreter_state.polygon_mode) {
        polygon_circle(interpreter_state.pen_position, radius);
        return;
    }
    current_point(centre);
    make_circle(centre, radius);
}

/* AA: an arc from the pen about an absolute centre, or a full circle when the
   sweep is too large for the host's arc command; with plotter-true drawing
   as the plotter draws it, the pen left at its end. */
void draw_arc(const char *format)
{
    double centre_x, centre_y, sweep, tolerance;
    ads_point start, centre;
    int count = sscanf(interpreter_state.instruction + parameter_start(), format, &centre_x, &centre_y,
                       &sweep, &tolerance);
    if (count < 3)
        return;
    current_point(start);
    const double centre_in_plot[2] = {user_to_plotter(0, centre_x, 0) * interpreter_state.scale_x,
                                      user_to_plotter(1, centre_y, 0) * interpreter_state.scale_y};
    if (user_axes_mirrored_once())
        sweep = -sweep;
    if (interpreter_state.true_drawing) {
        trace_arc(centre_in_plot, sweep);
        return;
    }
    plot_to_drawing(centre_in_plot, centre);
    if (!point_is_finite(start) || !point_is_finite(centre) || !isfinite(sweep))
        return;
    if (sweep > -FULL_CIRCLE_SWEEP && sweep < FULL_CIRCLE_SWEEP) {
        ads_command(RTSTR, "_arc", RTPOINT, start, RTSTR, "_c", RTPOINT, centre, RTSTR, "_a", RTREAL, sweep,
                    RTNONE);
        return;
    }
    interpreter_state.circle_radius = ads_distance(start, centre);
    make_circle(centre, interpreter_state.circle_radius);
}

/* WG: a filled disc of the wedge's radius about the pen; the angles are not
   drawn. */
void draw_wedge(const char *format)
{
    double start_angle, sweep;
    ads_point centre;
    double outside;
    if (interpreter_state.true_drawing) {
        fill_wedge(format);
        return;
    }
    sscanf(interpreter_state.instruction + parameter_start(), format, &interpreter_state.wedge_radius,
           &start_angle, &sweep);
    current_point(centre);
    outside = user_radius_to_plotter(interpreter_state.wedge_radius) * interpreter_state.scale_x * 2.0;
    if (!point_is_finite(centre) || !isfinite(outside))
        return;
    ads_command(RTSTR, "_.DONUT", RTREAL, 0.0, RTREAL, outside, RTPOINT, centre, RTSTR, "", RTNONE);
}

/* RR: the filled rectangle from the pen to the signed sizes, drawn as one wide
   polyline segment on its middle line along the longer side, half as wide as
   the shorter side. */
void draw_rectangle(const char *format)
{
    ads_point corner, start, end;
    double width, height, low_x, low_y, half;
    if (interpreter_state.true_drawing) {
        fill_rectangle_relative(format);
        return;
    }
    sscanf(interpreter_state.instruction + parameter_start(), format, &interpreter_state.rect_size_x,
           &interpreter_state.rect_size_y);
    current_point(corner);
    /* Both sides use the X scale; a negative size lies left of or below the pen. */
    width = user_to_plotter(0, interpreter_state.rect_size_x, 1) * interpreter_state.scale_x;
    height = user_to_plotter(1, interpreter_state.rect_size_y, 1) * interpreter_state.scale_x;
    low_x = corner[0] + fmin(width, 0.0);
    low_y = corner[1] + fmin(height, 0.0);
    width = fabs(width);
    height = fabs(height);
    if (width >= height) {
        half = height * 0.5;
        start[0] = low_x;
        start[1] = low_y + half;
        end[0] = low_x + width;
        end[1] = start[1];
    } else {
        half = width * 0.5;
        start[0] = low_x + half;
        start[1] = low_y;
        end[0] = start[0];
        end[1] = low_y + height;
    }
    start[2] = end[2] = 0.0;
    if (!point_is_finite(start) || !point_is_finite(end) || !isfinite(half))
        return;
    ads_command(RTSTR, "_.PLINE", RTPOINT, start, RTSTR, "_w", RTREAL, half, RTSTR, "", RTPOINT, end, RTSTR,
                "", RTNONE);
}
