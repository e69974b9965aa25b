/* The configuration group with plotter-true drawing: RO turns the plot as
   the plotter turns its coordinate system on the paper, PG, FR and AF start
   a new page to the right of the last one. */
#ifndef HPGL_CONFIGURATION_H
#define HPGL_CONFIGURATION_H

#include "ads.h"

/* RO: 0, 90, 180 or 270 degrees counter-clockwise; `format` scans it. */
void rotate_plot(const char *format);

/* IW: the window outside which nothing is drawn; none given: no window.
   `format` scans its two corners. */
void set_window(const char *format);

/* The window where it lies in the drawing after RO, a page or IW. */
void refresh_window(void);

/* Whether a point of the drawing lies in the window (always without one). */
int in_window(const ads_point p);

/* Cuts the line from a to b (drawing points) to the window: 0 when nothing
   of it lies inside, else 1 with a and b moved onto the part inside. */
int clip_to_window(ads_point a, ads_point b);

/* IN with plotter-true drawing: the coordinate system unturned. */
void unrotate_plot(void);

/* PG, FR and AF: the next page, 10 mm right of all that is drawn. */
void advance_page(const char *format);

/* A point of the plotter's coordinate system (drawing units) where it lies
   on the paper and on its page. */
void frame_to_paper(const double frame[2], double paper[2]);

/* The inverse of frame_to_paper. */
void paper_to_frame(const double paper[2], double frame[2]);

/* A displacement of the coordinate system as it lies on the paper. */
void frame_vector_to_paper(double v[2]);

/* A direction of the coordinate system (degrees) as it lies on the paper. */
double paper_angle(double degrees);

/* The paper's size in plotter units in the coordinate system as it is
   turned: its sides swapped by a quarter turn. */
void frame_page(double page[2]);

/* A point of the paper in plotter units as the turned coordinate system
   has it. */
void paper_point_in_frame(const double paper[2], double frame[2]);

#endif
