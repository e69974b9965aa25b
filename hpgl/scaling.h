/* Plotter-true scale, on request: the scaling points P1 and P2 (IP, IR, PS),
   the user-unit window (SC) and the mapping of user units to plotter units.
   Without the option, or without SC, every value passes unchanged. */
#ifndef HPGL_SCALING_H
#define HPGL_SCALING_H

#include "state.h"

/* SC's types, and no SC in force. */
#define NO_SCALING (-1)
#define ANISOTROPIC 0
#define ISOTROPIC 1
#define POINT_FACTOR 2

/* Sets the page, P1/P2 and scaling as a run starts; `true_scale` zero
   leaves every handler here without effect for the run. */
void reset_scaling(int true_scale);

/* IN: P1/P2 back to their defaults for the page, scaling ended. */
void initialize_plotter(const char *format);
/* DF: scaling ended; P1/P2 stay. */
void set_default_values(const char *format);
/* IP: P1 and P2 in plotter units (none: the defaults; P1 only: P2 follows). */
void input_scaling_points(const char *format);
/* IR: P1 and P2 in percent of the hard-clip limits. */
void input_relative_points(const char *format);
/* SC: the user-unit window on P1/P2 (none: scaling ends). */
void set_scale(const char *format);
/* PS: the page becomes the plot size, P1/P2 its corners; a side of 0 or
   below leaves the page as it was. */
void set_scaling_page(double width, double height);

/* One coordinate in user units as plotter units: a position (`relative` 0)
   or a displacement or size (`relative` nonzero: the factor only). Inline,
   since every pair of a pen move passes here. */
static inline double user_to_plotter(int axis, double value, int relative)
{
    const struct interpreter_state_t *s = &interpreter_state;
    if (!s->user_scaling)
        return value;
    double scaled = value * s->user_factor[axis];
    return relative ? scaled : scaled + s->user_origin[axis];
}

/* A radius in user units as plotter units: a circle cannot be an ellipse,
   so it takes the X factor. */
double user_radius_to_plotter(double radius);

/* Nonzero when exactly one axis is mirrored, which turns an arc round. */
int user_axes_mirrored_once(void);

#endif
