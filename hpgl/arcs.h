/* Arcs as the plotter draws them, with plotter-true drawing: AA, AR, AT and
   RT become ARC entities (CIRCLE for a full turn) drawn while the pen is
   down, and leave the pen at the arc's end. */
#ifndef HPGL_ARCS_H
#define HPGL_ARCS_H

/* The arc from the pen about the centre (drawing units, no insertion
   offset) through the sweep in degrees, counter-clockwise when positive;
   the pen ends at the arc's end. */
void trace_arc(const double centre[2], double sweep);

/* AR: an arc about a centre relative to the pen; `format` scans the centre's
   offset, the sweep and the chord angle. */
void draw_relative_arc(const char *format);

/* AT: the arc from the pen through an intermediate point to an end point,
   both absolute; `format` scans them and the chord angle. */
void draw_three_point_arc(const char *format);

/* RT: as AT, the two points relative to the pen. */
void draw_relative_three_point_arc(const char *format);

#endif
