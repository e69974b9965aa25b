/* The configuration group with plotter-true drawing. The plotter turns its
   coordinate system about the paper's corners: with RO 90 the X axis runs
   up the paper from its lower right corner, with RO 180 left from its upper
   right, with RO 270 down from its upper left (HP's HP-GL/2 reference).
   Pages follow one another to the right with a gap of PAGE_GAP. */
#include "configuration.h"

#include <math.h>
#include <stdio.h>

#include "entities.h"
#include "pen_moves.h"
#include "reader.h"
#include "scaling.h"
#include "settings.h"
#include "state.h"

#define FULL_TURN 360
#define PAGE_GAP 10.0 /* mm */

/* The paper's sides in drawing units. */
static void paper_size(double size[2])
{
    size[0] = interpreter_state.page[0] * interpreter_state.scale_x;
    size[1] = interpreter_state.page[1] * interpreter_state.scale_y;
}

/* Turns p of a system turned by `rotation` onto a paper of the given size. */
static void turn_onto(int rotation, const double size[2], const double p[2], double out[2])
{
    const double x = p[0], y = p[1];
    switch (rotation) {
    case 90:
        out[0] = size[0] - y;
        out[1] = x;
        break;
    case 180:
        out[0] = size[0] - x;
        out[1] = size[1] - y;
        break;
    case 270:
        out[0] = y;
        out[1] = size[1] - x;
        break;
    default:
        out[0] = x;
        out[1] = y;
        break;
    }
}

/* The inverse of turn_onto. */
static void turn_from(int rotation, const double size[2], const double p[2], double out[2])
{
    const double x = p[0], y = p[1];
    switch (rotation) {
    case 90:
        out[0] = y;
        out[1] = size[0] - x;
        break;
    case 180:
        out[0] = size[0] - x;
        out[1] = size[1] - y;
        break;
    case 270:
        out[0] = size[1] - y;
        out[1] = x;
        break;
    default:
        out[0] = x;
        out[1] = y;
        break;
    }
}

void frame_to_paper(const double frame[2], double paper[2])
{
    const struct interpreter_state_t *s = &interpreter_state;
    double size[2];
    paper_size(size);
    turn_onto(s->rotation, size, frame, paper);
    paper[0] += s->page_offset;
}

void paper_to_frame(const double paper[2], double frame[2])
{
    const struct interpreter_state_t *s = &interpreter_state;
    double size[2];
    const double on_page[2] = {paper[0] - s->page_offset, paper[1]};
    paper_size(size);
    turn_from(s->rotation, size, on_page, frame);
}

void frame_vector_to_paper(double v[2])
{
    const double x = v[0], y = v[1];
    switch (interpreter_state.rotation) {
    case 90:
        v[0] = -y;
        v[1] = x;
        break;
    case 180:
        v[0] = -x;
        v[1] = -y;
        break;
    case 270:
        v[0] = y;
        v[1] = -x;
        break;
    default: break;
    }
}

double paper_angle(double degrees)
{
    return degrees + interpreter_state.rotation;
}

void frame_page(double page[2])
{
    const struct interpreter_state_t *s = &interpreter_state;
    int quarter = s->rotation % 180 != 0;
    page[0] = s->page[quarter];
    page[1] = s->page[1 - quarter];
}

void paper_point_in_frame(const double paper[2], double frame[2])
{
    turn_from(interpreter_state.rotation, interpreter_state.page, paper, frame);
}

/* Whether the paper is placed anywhere but where the plot's origin lies. */
static void update_placed(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    s->placed = s->rotation != 0 || s->page_offset != 0.0;
}

void rotate_plot(const char *format)
{
    struct interpreter_state_t *s = &interpreter_state;
    double degrees = 0.0;
    if (!s->true_drawing)
        return;
    sscanf(s->instruction + parameter_start(), format, &degrees);
    /* The plotter takes the four quarter turns only. */
    if (degrees != 0.0 && degrees != 90.0 && degrees != 180.0 && degrees != 270.0)
        return;
    s->rotation = (int)degrees;
    update_placed();
    rotate_scaling_frame();
    refresh_window();
}

void unrotate_plot(void)
{
    interpreter_state.rotation = 0;
    interpreter_state.window_set = 0;
    update_placed();
    refresh_window();
}

void set_window(const char *format)
{
    struct interpreter_state_t *s = &interpreter_state;
    double v[4];
    if (!s->true_drawing)
        return;
    int count = sscanf(s->instruction + parameter_start(), format, &v[0], &v[1], &v[2], &v[3]);
    s->window_set = 0;
    if (count == 4) {
        for (int i = 0; i < 4; ++i)
            s->window_frame[i] = user_to_plotter(i % 2, v[i], 0) * (i % 2 ? s->scale_y : s->scale_x);
        s->window_set = isfinite(s->window_frame[0]) && isfinite(s->window_frame[1]) &&
                        isfinite(s->window_frame[2]) && isfinite(s->window_frame[3]);
    }
    refresh_window();
}

void refresh_window(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    ads_point a, b;
    if (!s->window_set)
        return;
    /* Quarter turns keep the window a rectangle along the axes. */
    plot_to_drawing(s->window_frame, a);
    plot_to_drawing(s->window_frame + 2, b);
    s->window[0] = fmin(a[0], b[0]);
    s->window[1] = fmin(a[1], b[1]);
    s->window[2] = fmax(a[0], b[0]);
    s->window[3] = fmax(a[1], b[1]);
}

int in_window(const ads_point p)
{
    const struct interpreter_state_t *s = &interpreter_state;
    return !s->window_set ||
           (p[0] >= s->window[0] && p[0] <= s->window[2] && p[1] >= s->window[1] && p[1] <= s->window[3]);
}

/* Liang and Barsky's clipping: the line's parameter range inside each of
   the window's four sides. */
int clip_to_window(ads_point a, ads_point b)
{
    const struct interpreter_state_t *s = &interpreter_state;
    if (!s->window_set)
        return 1;
    const double d[2] = {b[0] - a[0], b[1] - a[1]};
    const double p[4] = {-d[0], d[0], -d[1], d[1]};
    const double q[4] = {a[0] - s->window[0], s->window[2] - a[0], a[1] - s->window[1], s->window[3] - a[1]};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return 0;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = fmax(t0, t);
        else
            t1 = fmin(t1, t);
        if (t0 > t1)
            return 0;
    }
    const double start[2] = {a[0], a[1]};
    if (t1 < 1.0) {
        b[0] = start[0] + t1 * d[0];
        b[1] = start[1] + t1 * d[1];
    }
    if (t0 > 0.0) {
        a[0] = start[0] + t0 * d[0];
        a[1] = start[1] + t0 * d[1];
    }
    return 1;
}

void advance_page(const char *format)
{
    struct interpreter_state_t *s = &interpreter_state;
    double size[2];
    /* Without the option PG and the others are what they always were: PG
       a pen move like every P mnemonic, FR and AF nothing. */
    if (!s->true_drawing) {
        if (s->instruction[0] == 'P' || s->instruction[0] == 'p')
            move_pen(format);
        return;
    }
    if (!s->page_drawn)
        return;
    paper_size(size);
    /* Beyond the paper where the drawing runs past it. */
    double drawn = s->page_right - importer_settings.insertion_point[0];
    s->page_offset = fmax(s->page_offset + size[0], drawn) + PAGE_GAP;
    s->page_drawn = 0;
    update_placed();
    refresh_window();
}
