/* Where the plot lands in the drawing, and the one maker of LINE entities. */
#ifndef HPGL_ENTITIES_H
#define HPGL_ENTITIES_H

#include "ads.h"

/* The drawing's point for a position of the plot (drawing units from the
   plot's origin): the insertion point added, Z 0. */
void plot_to_drawing(const double position[2], ads_point out);

/* The plot's position for a point of the drawing: the insertion point
   taken off again. */
void drawing_to_plot(const ads_point point, double position[2]);

/* Where figures and labels are placed: the pen's position in the drawing. */
void current_point(ads_point out);

/* Nonzero when X and Y of the point are finite; the host gets nothing else. */
int point_is_finite(const ads_point p);

/* Makes the LINE from start to end; every line is made here. */
void make_line(const ads_point start, const ads_point end);

#endif
