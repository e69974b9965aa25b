/* Beziers with plotter-true drawing: BZ and BR as SPLINE entities of degree
   3 while the pen is down, the pen left at the last end point. */
#ifndef HPGL_BEZIERS_H
#define HPGL_BEZIERS_H

/* BZ: cubic Beziers from the pen, each given by two control points and its
   end, absolute; `format` scans one number. */
void draw_bezier_absolute(const char *format);

/* BR: as BZ, each curve's points relative to where it starts. */
void draw_bezier_relative(const char *format);

#endif
