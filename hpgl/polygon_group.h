/* The polygon group, with plotter-true drawing: polygon mode and its
   buffer (PM, EP, FP), the fill type (FT), edged and filled rectangles and
   wedges (EA, ER, RA, RR, EW, WG). Each handler takes its dispatch row's
   scan format; without the option the handlers do nothing. */
#ifndef HPGL_POLYGON_GROUP_H
#define HPGL_POLYGON_GROUP_H

/* PM: 0 (or none) starts a polygon at the pen, 1 closes a subpolygon, 2
   closes it and leaves polygon mode. */
void set_polygon_mode(const char *format);

/* EP: draws the polygon buffer's edges with the current pen. */
void edge_polygon(const char *format);

/* FP: fills the polygon buffer; 0 (or none) even-odd, 1 non-zero. */
void fill_polygon(const char *format);

/* FT: the fill type and its spacing and angle for later fills. */
void set_fill_type(const char *format);

/* EA: the edges of the rectangle from the pen to an absolute corner. */
void edge_rectangle_absolute(const char *format);

/* ER: as EA, the corner relative to the pen. */
void edge_rectangle_relative(const char *format);

/* RA: fills the rectangle from the pen to an absolute corner. */
void fill_rectangle_absolute(const char *format);

/* RR with the option: fills the rectangle from the pen to a relative corner. */
void fill_rectangle_relative(const char *format);

/* EW: the edges of a wedge about the pen: radius, start angle, sweep. */
void edge_wedge(const char *format);

/* WG with the option: fills the wedge (a sector) about the pen. */
void fill_wedge(const char *format);

/* In polygon mode: the pen's move to `to` as an edge (bowed by `bulge`),
   which EP draws only when the pen is down; after PM1 it starts the next
   subpolygon. */
void polygon_pen_to(const double to[2], double bulge);

/* In polygon mode: a circle as a subpolygon of its own. */
void polygon_circle(const double centre[2], double radius);

#endif
