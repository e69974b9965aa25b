/* The polygon group, with plotter-true drawing. Edges are drawn as closed
   2D polylines and areas as HATCH entities in the fill type of FT; none of
   these instructions moves the pen. */
#include "polygon_group.h"

#include <math.h>
#include <stdio.h>

#include "outline.h"
#include "outline_entities.h"
#include "pen_moves.h"
#include "reader.h"
#include "scaling.h"
#include "state.h"

#define POLYGON_START 0
#define POLYGON_CLOSE 1
#define POLYGON_END 2
#define HALF_TURN 180.0
/* FT 3 and 4 without a spacing: a hundredth of the P1-P2 diagonal. */
#define DEFAULT_SPACING_SHARE 0.01

/* The parameters from 2 or 3 of the instruction, scanned with the format. */
#define SCAN(format, ...) sscanf(interpreter_state.instruction + parameter_start(), format, __VA_ARGS__)

/* Closes the last subpolygon as HP's plotters do, with an edge back to its
   first point, drawn when the pen is down; one closed already (a circle,
   or before PM1's next move) stays as it is. */
static void close_subpolygon(void)
{
    if (!interpreter_state.subpolygon_pending)
        outline_close_loop(&interpreter_state.polygon, !interpreter_state.pen_up);
}

void set_polygon_mode(const char *format)
{
    struct interpreter_state_t *s = &interpreter_state;
    int mode = POLYGON_START;
    /* Without the option PM is a pen move, as every P mnemonic is. */
    if (!s->true_drawing) {
        move_pen(format);
        return;
    }
    SCAN(format, &mode);
    if (mode == POLYGON_START) {
        outline_clear(&s->polygon);
        outline_start_loop(&s->polygon, s->pen_position);
        s->polygon_mode = 1;
        s->subpolygon_pending = 0;
    } else if (s->polygon_mode && (mode == POLYGON_CLOSE || mode == POLYGON_END)) {
        close_subpolygon();
        if (mode == POLYGON_END)
            s->polygon_mode = 0;
        else
            s->subpolygon_pending = 1;
    }
}

void polygon_pen_to(const double to[2], double bulge)
{
    struct interpreter_state_t *s = &interpreter_state;
    if (s->subpolygon_pending) {
        outline_start_loop(&s->polygon, to);
        s->subpolygon_pending = 0;
    } else {
        outline_edge_to(&s->polygon, to, bulge, !s->pen_up);
    }
}

void polygon_circle(const double centre[2], double radius)
{
    struct interpreter_state_t *s = &interpreter_state;
    close_subpolygon();
    outline_circle(&s->polygon, centre, radius);
    s->subpolygon_pending = 1;
}

void edge_polygon(const char *)
{
    if (interpreter_state.true_drawing)
        make_edges(&interpreter_state.polygon);
}

void fill_polygon(const char *format)
{
    int rule = FILL_EVEN_ODD;
    if (!interpreter_state.true_drawing)
        return;
    SCAN(format, &rule);
    make_fill(&interpreter_state.polygon, rule == FILL_NON_ZERO ? FILL_NON_ZERO : FILL_EVEN_ODD);
}

void set_fill_type(const char *format)
{
    struct interpreter_state_t *s = &interpreter_state;
    double type = FILL_SOLID, spacing = 0.0, angle = 0.0;
    if (!s->true_drawing)
        return;
    int count = SCAN(format, &type, &spacing, &angle);
    s->fill_type = isfinite(type) && fabs(type) < 1000.0 ? (int)type : FILL_SOLID;
    if (s->fill_type != FILL_HATCH && s->fill_type != FILL_CROSS_HATCH)
        return;
    double given = count >= 2 ? fabs(user_to_plotter(0, spacing, 1)) : 0.0;
    double diagonal = hypot(s->p2[0] - s->p1[0], s->p2[1] - s->p1[1]);
    s->fill_spacing = given > 0.0 && isfinite(given) ? given : diagonal * DEFAULT_SPACING_SHARE;
    if (count >= 3 && isfinite(angle))
        s->fill_angle = angle;
}

/* The rectangle from the pen to the corner the instruction gives, absolute
   or relative to the pen; 0 when it gives none. */
static int scanned_rectangle(const char *format, int relative, struct outline *o)
{
    const struct interpreter_state_t *s = &interpreter_state;
    double x, y;
    if (SCAN(format, &x, &y) < 2)
        return 0;
    double corner[2] = {user_to_plotter(0, x, relative) * s->scale_x,
                        user_to_plotter(1, y, relative) * s->scale_y};
    if (relative) {
        corner[0] += s->pen_position[0];
        corner[1] += s->pen_position[1];
    }
    if (!isfinite(corner[0]) || !isfinite(corner[1]))
        return 0;
    outline_rectangle(o, s->pen_position, corner);
    return 1;
}

static void edge_rectangle(const char *format, int relative)
{
    struct outline o = {NULL, 0, 0};
    if (interpreter_state.true_drawing && scanned_rectangle(format, relative, &o))
        make_edges(&o);
    outline_free(&o);
}

static void fill_rectangle(const char *format, int relative)
{
    struct outline o = {NULL, 0, 0};
    if (interpreter_state.true_drawing && scanned_rectangle(format, relative, &o))
        make_fill(&o, FILL_EVEN_ODD);
    outline_free(&o);
}

void edge_rectangle_absolute(const char *format)
{
    edge_rectangle(format, 0);
}

void edge_rectangle_relative(const char *format)
{
    edge_rectangle(format, 1);
}

void fill_rectangle_absolute(const char *format)
{
    fill_rectangle(format, 0);
}

void fill_rectangle_relative(const char *format)
{
    fill_rectangle(format, 1);
}

/* The wedge the instruction gives about the pen; 0 when it gives none. A
   negative radius turns the wedge half round, as on the plotter; mirrored
   user axes mirror its angles. */
static int scanned_wedge(const char *format, struct outline *o)
{
    const struct interpreter_state_t *s = &interpreter_state;
    double radius, start, sweep;
    if (SCAN(format, &radius, &start, &sweep) < 3)
        return 0;
    if (radius < 0.0) {
        radius = -radius;
        start += HALF_TURN;
    }
    if (s->user_scaling && s->user_factor[0] < 0.0) {
        start = HALF_TURN - start;
        sweep = -sweep;
    }
    if (s->user_scaling && s->user_factor[1] < 0.0) {
        start = -start;
        sweep = -sweep;
    }
    radius = user_radius_to_plotter(radius) * s->scale_x;
    if (!isfinite(radius) || !isfinite(start) || !isfinite(sweep) || radius == 0.0 || sweep == 0.0)
        return 0;
    outline_wedge(o, s->pen_position, radius, start, sweep);
    return 1;
}

void edge_wedge(const char *format)
{
    struct outline o = {NULL, 0, 0};
    if (interpreter_state.true_drawing && scanned_wedge(format, &o))
        make_edges(&o);
    outline_free(&o);
}

void fill_wedge(const char *format)
{
    struct outline o = {NULL, 0, 0};
    if (scanned_wedge(format, &o))
        make_fill(&o, FILL_EVEN_ODD);
    outline_free(&o);
}
