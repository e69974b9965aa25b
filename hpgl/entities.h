/* Where the plot lands in the drawing, and the one maker of LINE entities. */
#ifndef HPGL_ENTITIES_H
#define HPGL_ENTITIES_H

#include "ads.h"

/* The drawing's point for a position of the plot (drawing units from the
   plot's origin): turned and moved onto its page with plotter-true
   drawing, the insertion point added, Z 0. */
void plot_to_drawing(const double position[2], ads_point out);

/* The plot's position for a point of the drawing: the insertion point
   taken off again. */
void drawing_to_plot(const ads_point point, double position[2]);

/* Where figures and labels are placed: the pen's position in the drawing. */
void current_point(ads_point out);

/* Nonzero when X and Y of the point are finite; the host gets nothing else. */
int point_is_finite(const ads_point p);

/* Makes the LINE from start to end, cut to the window (IW) if there is
   one; every line is made here. */
void make_line(const ads_point start, const ads_point end);

/* Whether what the pen does now reaches the drawing: not while plotter-true
   drawing has the pen put away (SP0). */
int pen_draws(void);

/* Makes the LINE from start to end as it is. */
void make_line_within(const ads_point start, const ads_point end);

/* An entity list built part after part, each part from ads_buildlist; a
   part that could not be built spoils it. Start it as {NULL, NULL, 0}. */
struct entity_list {
    struct resbuf *head, *tail;
    int failed;
};

/* Appends the part (NULL when it could not be built) to the list. */
void add_to_list(struct entity_list *list, struct resbuf *part);

/* Hands the list to ads_entmake unless it is spoilt, and releases it. */
void make_listed(struct entity_list *list);

/* Appends the pen's lineweight (370) to the entity list when it is not its
   layer's. */
void add_lineweight(struct entity_list *list);

/* Makes the CIRCLE of the radius about the centre; with a window (IW) only
   when the centre lies inside. */
void make_circle(const ads_point centre, double radius);

/* Makes the ARC about the centre from the start to the end angle (degrees,
   counter-clockwise); with plotter-true drawing only, and with a window
   (IW) only when the centre lies inside. */
void make_arc(const ads_point centre, double radius, double start_angle, double end_angle);

#endif
