/* Circles, arcs, wedges and rectangles; each takes its dispatch row's scan
   format for its parameters. */
#ifndef HPGL_FIGURES_H
#define HPGL_FIGURES_H

/* CI: a circle of the given radius about the pen. */
void draw_circle(const char *format);

/* AA: an arc from the pen about an absolute centre, or a full circle; with
   plotter-true drawing only while the pen is down, the pen left at its end. */
void draw_arc(const char *format);

/* WG: a filled disc of the wedge's radius about the pen; with plotter-true
   drawing the filled wedge itself. */
void draw_wedge(const char *format);

/* RR: the filled rectangle from the pen, as one wide polyline segment; with
   plotter-true drawing filled in the current fill type. */
void draw_rectangle(const char *format);

#endif
