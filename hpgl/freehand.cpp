/* Freehand rendering: pen-move segments drawn as displaced strokes, encoded
   segments bowed, all with the run-time library's random generator. */
#include <math.h>

#include "crt_rand.h"
#include "handlers.h"
#include "settings.h"

#define RANDOM_RANGE 32768.0
#define NO_STROKE_Q 65.0 /* the q for which a segment gets one stroke only */

void draw_jitter(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    s->jitter_x = crt_rand() / RANDOM_RANGE * s->deviation;
    s->jitter_y = crt_rand() / RANDOM_RANGE * s->deviation;
}

void jitter_point(const double p[2], ads_point out)
{
    const struct interpreter_state_t *s = &interpreter_state;
    out[0] = p[0] + s->jitter_x * p[0] + importer_settings.insertion_point[0];
    out[1] = p[1] + s->jitter_y * p[1] + importer_settings.insertion_point[1];
    out[2] = 0.0;
}

int stroke_test(double dx, double dy, int relative)
{
    if (!relative)
        interpreter_state.stroke_q = dy / sin(tan(dy / dx));
    return !(interpreter_state.stroke_q == NO_STROKE_Q);
}

void freehand_segment(const double a[2], const double b[2])
{
    struct interpreter_state_t *s = &interpreter_state;
    draw_jitter();
    jitter_point(a, s->line_start);
    draw_jitter();
    if (stroke_test(b[0] - a[0], b[1] - a[1], s->relative_mode)) {
        jitter_point(b, s->line_end);
        make_line();
        draw_jitter();
        jitter_point(a, s->line_start);
    }
    draw_jitter();
    jitter_point(b, s->line_end);
    make_line();
}

/* Bows the line: with sign 1 the start moves left and up and the end right
   and down, with -1 the other way; each change takes the length that the
   change before it left. */
static void bow_line(double sign)
{
    struct interpreter_state_t *s = &interpreter_state;
    s->line_start[0] -= sign * ads_distance(s->line_start, s->line_end) * s->jitter_x;
    s->line_start[1] += sign * ads_distance(s->line_start, s->line_end) * s->jitter_y;
    s->line_end[0] += sign * ads_distance(s->line_start, s->line_end) * s->jitter_x;
    s->line_end[1] -= sign * ads_distance(s->line_start, s->line_end) * s->jitter_y;
}

void emit_pe_point_freehand(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    double dx, dy;
    begin_pe_point(&dx, &dy);
    if (!s->pe_relative) {
        s->line_end[0] = dx + s->jitter_x * dx + importer_settings.insertion_point[0];
        s->line_end[1] = dy + s->jitter_y * dy + importer_settings.insertion_point[1];
        s->line_end[2] = 0.0;
        s->pe_relative = 1;
    } else {
        advance_pe_position(dx, dy);
    }
    if (!s->pe_pen_up) {
        draw_jitter();
        double r = crt_rand() / RANDOM_RANGE;
        if (r < 0.5) {
            bow_line(1.0);
        } else {
            draw_jitter();
            bow_line(-1.0);
        }
        make_line();
    } else {
        s->pe_pen_up = 0;
    }
    end_pe_point();
}
