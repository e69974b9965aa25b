/* The configuration group with plotter-true drawing. The plotter turns its
   coordinate system about the paper's corners: with RO 90 the X axis runs
   up the paper from its lower right corner, with RO 180 left from its upper
   right, with RO 270 down from its upper left (HP's HP-GL/2 reference).
   Pages follow one another to the right with a gap of PAGE_GAP. */
#include "configuration.h"

#include <math.h>
#include <stdio.h>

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
    case 90: out[0] = size[0] - y; out[1] = x; break;
    case 180: out[0] = size[0] - x; out[1] = size[1] - y; break;
    case 270: out[0] = y; out[1] = size[1] - x; break;
    default: out[0] = x; out[1] = y; break;
    }
}

/* The inverse of turn_onto. */
static void turn_from(int rotation, const double size[2], const double p[2], double out[2])
{
    const double x = p[0], y = p[1];
    switch (rotation) {
    case 90: out[0] = y; out[1] = size[0] - x; break;
    case 180: out[0] = size[0] - x; out[1] = size[1] - y; break;
    case 270: out[0] = size[1] - y; out[1] = x; break;
    default: out[0] = x; out[1] = y; break;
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
    case 90: v[0] = -y; v[1] = x; break;
    case 180: v[0] = -x; v[1] = -y; break;
    case 270: v[0] = y; v[1] = -x; break;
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
}

void unrotate_plot(void)
{
    interpreter_state.rotation = 0;
    update_placed();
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
}
