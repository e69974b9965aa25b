/* Plotter-true scale: the scaling points P1/P2 and the user-unit window as an
   HP-GL/2 plotter keeps them. With the option off every handler returns at
   once and user units stay plotter units, as they always were.

   Where HP's HP-GL/2 reference leaves a case open, hp2xx and ezdxf's hpgl2
   add-on decide where they agree: IP or IR with one or three values and SC
   with fewer than four are not taken; an isotropic SC with a left but no
   bottom centres vertically. SC of an unknown type scales anisotropically,
   as ezdxf does (hp2xx stops there). Where both differ from HP's reference,
   the reference decides: IP, IR and PS after SC keep the user window and
   fit it to the new P1/P2 (both tools drop the scaling there), and IR counts
   in percent of the hard-clip limits (hp2xx counts of the old P1/P2). */
#include "scaling.h"

#include <math.h>
#include <stdio.h>

#include "configuration.h"
#include "reader.h"

/* Without PS the page is an A4 sheet in landscape as an HP 7470A holds it:
   hard-clip limits 0..10900 x 0..7650 plotter units (272.5 x 191.25 mm),
   P1 at (250, 279) and P2 at (10250, 7479) by default. */
static const double A4_PAGE[2] = {10900.0, 7650.0};
static const double A4_P1[2] = {250.0, 279.0};
static const double A4_P2[2] = {10250.0, 7479.0};

#define CENTRED_PERCENT 50.0
#define FULL_PERCENT 100.0

static double clamp_percent(double percent)
{
    return fmax(fmin(percent, FULL_PERCENT), 0.0);
}

/* P1 and P2 as given; a side of no length would make every scale infinite,
   so P2 then lies one plotter unit further, as HP's reference has it. */
static void set_points(const double p1[2], const double p2[2])
{
    struct interpreter_state_t *s = &interpreter_state;
    for (int axis = 0; axis < 2; ++axis) {
        s->p1[axis] = p1[axis];
        s->p2[axis] = p2[axis] == p1[axis] ? p2[axis] + 1.0 : p2[axis];
    }
}

/* P1 moved to p1, P2 following at the same distance. */
static void move_p1(const double p1[2])
{
    struct interpreter_state_t *s = &interpreter_state;
    const double p2[2] = {s->p2[0] + p1[0] - s->p1[0], s->p2[1] + p1[1] - s->p1[1]};
    set_points(p1, p2);
}

static void set_default_points(void)
{
    const double origin[2] = {0.0, 0.0};
    const double *paper_p1 = interpreter_state.page_from_ps ? origin : A4_P1;
    const double *paper_p2 = interpreter_state.page_from_ps ? interpreter_state.page : A4_P2;
    double p1[2], p2[2];
    /* In a turned coordinate system the paper's points are turned too, P1
       staying the lower left one. */
    paper_point_in_frame(paper_p1, p1);
    paper_point_in_frame(paper_p2, p2);
    const double low[2] = {fmin(p1[0], p2[0]), fmin(p1[1], p2[1])};
    const double high[2] = {fmax(p1[0], p2[0]), fmax(p1[1], p2[1])};
    set_points(low, high);
}

static void end_scaling(void)
{
    interpreter_state.scale_type = NO_SCALING;
    interpreter_state.user_scaling = 0;
}

/* The mapping of SC's window onto the current P1/P2. A window that maps to
   no finite place (values near the double's limits) ends the scaling rather
   than hand the host infinite points. */
static void fit_user_window(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    if (s->scale_type == NO_SCALING)
        return;
    const double *w = s->scale_window; /* x min, x max or factor, y min, y max or factor */
    const double span[2] = {s->p2[0] - s->p1[0], s->p2[1] - s->p1[1]};
    const double range[2] = {w[1] - w[0], w[3] - w[2]};
    const double percent[2] = {s->scale_left, s->scale_bottom};
    double factor[2];
    for (int axis = 0; axis < 2; ++axis)
        factor[axis] = s->scale_type == POINT_FACTOR ? w[2 * axis + 1] : span[axis] / range[axis];
    if (s->scale_type == ISOTROPIC) {
        double common = fmin(fabs(factor[0]), fabs(factor[1]));
        factor[0] = copysign(common, factor[0]);
        factor[1] = copysign(common, factor[1]);
    }
    for (int axis = 0; axis < 2; ++axis) {
        /* The isotropic area leaves unused space on one axis, shared out by
           the left and bottom percentages. */
        double unused = s->scale_type == ISOTROPIC ? span[axis] - range[axis] * factor[axis] : 0.0;
        double origin = s->p1[axis] + unused * percent[axis] / FULL_PERCENT - w[2 * axis] * factor[axis];
        if (!isfinite(factor[axis]) || !isfinite(origin)) {
            end_scaling();
            return;
        }
        s->user_factor[axis] = factor[axis];
        s->user_origin[axis] = origin;
    }
    s->user_scaling = 1;
}

void reset_scaling(int true_scale)
{
    struct interpreter_state_t *s = &interpreter_state;
    s->true_scale = true_scale;
    s->page[0] = A4_PAGE[0];
    s->page[1] = A4_PAGE[1];
    s->page_from_ps = 0;
    set_default_points();
    s->scale_left = s->scale_bottom = CENTRED_PERCENT;
    end_scaling();
}

void initialize_plotter(const char *)
{
    if (interpreter_state.true_drawing)
        unrotate_plot();
    if (!interpreter_state.true_scale)
        return;
    set_default_points();
    end_scaling();
}

void set_default_values(const char *)
{
    if (interpreter_state.true_scale)
        end_scaling();
}

/* The count of a parameter scan, where a scan that met the next mnemonic at
   once (SCPD10,10; or SC PD...) counts as one that found no parameters:
   the instruction ended there without any. */
static int parameter_count(int count)
{
    const struct interpreter_state_t *s = &interpreter_state;
    return count == 0 && is_letter(s->instruction[parameter_start()]) && s->ended_by == END_LETTER_PAIR
               ? EOF
               : count;
}

/* P1/P2 from the values IP or IR read, in plotter units: none gives the
   defaults, two move P1 with P2 following, four give both; any other count
   leaves them. */
static void take_points(int count, const double v[4])
{
    if (count == EOF)
        set_default_points();
    else if (count == 2)
        move_p1(v);
    else if (count == 4)
        set_points(v, v + 2);
    else
        return;
    fit_user_window();
}

void input_scaling_points(const char *format)
{
    double v[4];
    if (!interpreter_state.true_scale)
        return;
    int count = sscanf(interpreter_state.instruction + parameter_start(), format, &v[0], &v[1], &v[2], &v[3]);
    take_points(parameter_count(count), v);
}

void input_relative_points(const char *format)
{
    double v[4];
    struct interpreter_state_t *s = &interpreter_state;
    if (!s->true_scale)
        return;
    int count =
        parameter_count(sscanf(s->instruction + parameter_start(), format, &v[0], &v[1], &v[2], &v[3]));
    double page[2];
    frame_page(page);
    for (int i = 0; i < count; ++i)
        v[i] = page[i % 2] * clamp_percent(v[i]) / FULL_PERCENT;
    take_points(count, v);
}

void set_scale(const char *format)
{
    double v[7];
    struct interpreter_state_t *s = &interpreter_state;
    if (!s->true_scale)
        return;
    int count = parameter_count(
        sscanf(s->instruction + parameter_start(), format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]));
    if (count == EOF) {
        end_scaling();
        return;
    }
    if (count < 4)
        return;
    /* The type is an integer; compared rounded, so that no value is cast. */
    double type = count >= 5 ? round(v[4]) : ANISOTROPIC;
    int scale_type = type == ISOTROPIC ? ISOTROPIC : type == POINT_FACTOR ? POINT_FACTOR : ANISOTROPIC;
    int empty = scale_type == POINT_FACTOR ? v[1] == 0.0 || v[3] == 0.0 : v[0] == v[1] || v[2] == v[3];
    if (empty)
        return;
    s->scale_type = scale_type;
    for (int i = 0; i < 4; ++i)
        s->scale_window[i] = v[i];
    s->scale_left = count >= 6 ? clamp_percent(v[5]) : CENTRED_PERCENT;
    s->scale_bottom = count >= 7 ? clamp_percent(v[6]) : CENTRED_PERCENT;
    fit_user_window();
}

void set_scaling_page(double width, double height)
{
    struct interpreter_state_t *s = &interpreter_state;
    /* A page of no size or of a negative one (a size past 2^31 as the
       32-bit integer it is sent as) would put P2 on or below P1. */
    if ((!s->true_scale && !s->true_drawing) || !(width > 0.0 && height > 0.0))
        return;
    s->page[0] = width;
    s->page[1] = height;
    s->page_from_ps = 1;
    set_default_points();
    fit_user_window();
}

void rotate_scaling_frame(void)
{
    set_default_points();
    fit_user_window();
}

double user_radius_to_plotter(double radius)
{
    const struct interpreter_state_t *s = &interpreter_state;
    return s->user_scaling ? radius * fabs(s->user_factor[0]) : radius;
}

int user_axes_mirrored_once(void)
{
    const struct interpreter_state_t *s = &interpreter_state;
    return s->user_scaling && (s->user_factor[0] < 0.0) != (s->user_factor[1] < 0.0);
}
