/* Beziers with plotter-true drawing. One instruction's curves, joined end
   to start, make one SPLINE: a clamped B-spline of degree 3 whose knots
   repeat three times at each joint, so that it runs through every end point
   and follows each curve exactly. In polygon mode the curves go into the
   polygon buffer as chords within CHORD_TOLERANCE. The chord angle of CT
   therefore changes nothing here. */
#include "beziers.h"

#include <math.h>
#include <stdlib.h>

#include "buffers.h"
#include "configuration.h"
#include "entities.h"
#include "pen_moves.h"
#include "polygon_group.h"
#include "reader.h"
#include "scaling.h"
#include "state.h"

#define DEGREE 3
#define CHORD_TOLERANCE 0.01 /* drawing units (mm) */
#define MAX_CHORDS 1024      /* per curve */

/* The curves' points as read: for each curve two control points and its end. */
struct bezier_points {
    double (*p)[2];
    int count, capacity;
};

/* Reads the number at text into *value; the text after it, or NULL. */
static const char *next_number(const char *text, double *value)
{
    char *end;
    *value = strtod(text, &end);
    if (end == text)
        return NULL;
    return *end == ',' ? end + 1 : end;
}

/* The instruction's complete curves, in drawing units without the insertion
   offset; a trailing incomplete curve is left out. 0, or -1 when there was
   no room (alert shown). */
static int read_curves(int relative, struct bezier_points *b)
{
    const struct interpreter_state_t *s = &interpreter_state;
    const char *text = s->instruction + parameter_start();
    double start[2] = {s->pen_position[0], s->pen_position[1]};
    double x, y;
    const char *after;
    while ((after = next_number(text, &x)) != NULL && (after = next_number(after, &y)) != NULL) {
        text = after;
        if (b->count == b->capacity) {
            int capacity = b->capacity ? b->capacity * 2 : 3 * 16;
            void *grown = grow_block(b->p, (size_t)capacity * sizeof b->p[0]);
            if (grown == NULL)
                return -1;
            b->p = (double(*)[2])grown;
            b->capacity = capacity;
        }
        double *p = b->p[b->count++];
        p[0] = user_to_plotter(0, x, relative) * s->scale_x + (relative ? start[0] : 0.0);
        p[1] = user_to_plotter(1, y, relative) * s->scale_y + (relative ? start[1] : 0.0);
        if (!isfinite(p[0]) || !isfinite(p[1])) {
            --b->count;
            break;
        }
        /* A relative curve's points count from the curve's start. */
        if (relative && b->count % DEGREE == 0) {
            start[0] = p[0];
            start[1] = p[1];
        }
    }
    b->count -= b->count % DEGREE;
    return 0;
}

/* The SPLINE through the pen and the curves. */
static void make_spline(const struct bezier_points *b)
{
    const int curves = b->count / DEGREE;
    const int controls = b->count + 1;
    const int knots = controls + DEGREE + 1;
    struct entity_list list = {NULL, NULL, 0};
    ads_point at;
    /* Cut by the window (IW) as a whole, by its start. */
    plot_to_drawing(interpreter_state.pen_position, at);
    if (!in_window(at))
        return;
    add_to_list(&list, ads_buildlist(RTDXF0, "SPLINE", 70, 8, 71, DEGREE, 72, knots, 73, controls, 74, 0, 0));
    add_lineweight(&list);
    for (int k = 0; k < knots; ++k) {
        /* 0 four times, each joint three times, the last four times. */
        int joint = k < DEGREE + 1 ? 0 : k >= knots - (DEGREE + 1) ? curves : (k - 1) / DEGREE;
        add_to_list(&list, ads_buildlist(40, (double)joint, 0));
    }
    plot_to_drawing(interpreter_state.pen_position, at);
    add_to_list(&list, ads_buildlist(10, at, 0));
    for (int i = 0; i < b->count; ++i) {
        plot_to_drawing(b->p[i], at);
        add_to_list(&list, ads_buildlist(10, at, 0));
    }
    make_listed(&list);
}

/* The point at t of the curve from p0 through the controls c1, c2 to p3. */
static void bezier_point(const double p0[2], const double c1[2], const double c2[2], const double p3[2],
                         double t, double out[2])
{
    double u = 1.0 - t;
    for (int axis = 0; axis < 2; ++axis)
        out[axis] = u * u * u * p0[axis] + 3.0 * u * u * t * c1[axis] + 3.0 * u * t * t * c2[axis] +
                    t * t * t * p3[axis];
}

/* In polygon mode: each curve as chords no farther than the tolerance from
   it (a cubic's chords of n steps stray at most an eighth of its largest
   second difference, six times the control polygon's, over n squared). */
static void curves_into_polygon(const struct bezier_points *b)
{
    for (int i = 0; i < b->count; i += DEGREE) {
        double p0[2] = {interpreter_state.pen_position[0], interpreter_state.pen_position[1]};
        const double *c1 = b->p[i], *c2 = b->p[i + 1], *p3 = b->p[i + 2];
        double bend = 0.0;
        for (int axis = 0; axis < 2; ++axis)
            bend = fmax(bend, fmax(fabs(p0[axis] - 2.0 * c1[axis] + c2[axis]),
                                   fabs(c1[axis] - 2.0 * c2[axis] + p3[axis])));
        double steps = ceil(sqrt(6.0 * bend / (8.0 * CHORD_TOLERANCE)));
        int n = steps < 1.0 ? 1 : steps > MAX_CHORDS ? MAX_CHORDS : (int)steps;
        for (int k = 1; k <= n; ++k) {
            double at[2];
            bezier_point(p0, c1, c2, p3, (double)k / n, at);
            if (k == n) {
                at[0] = p3[0];
                at[1] = p3[1];
            }
            pen_line_to(at);
        }
    }
}

static void draw_beziers(int relative)
{
    struct interpreter_state_t *s = &interpreter_state;
    struct bezier_points b = {NULL, 0, 0};
    if (!s->true_drawing || read_curves(relative, &b) != 0 || b.count == 0) {
        free(b.p);
        return;
    }
    if (s->polygon_mode) {
        curves_into_polygon(&b);
    } else {
        if (!s->pen_up)
            make_spline(&b);
        pen_move_to(b.p[b.count - 1]);
    }
    free(b.p);
}

void draw_bezier_absolute(const char *)
{
    draw_beziers(0);
}

void draw_bezier_relative(const char *)
{
    draw_beziers(1);
}
