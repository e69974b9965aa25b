/* Outlines into the drawing: their edges as closed 2D polylines, their area
   as a HATCH in the current fill type. */
#ifndef HPGL_OUTLINE_ENTITIES_H
#define HPGL_OUTLINE_ENTITIES_H

#include "outline.h"

/* HP's fill rules of FP. */
#define FILL_EVEN_ODD 0
#define FILL_NON_ZERO 1

/* Draws the drawn edges of every loop: a closed LWPOLYLINE for a loop drawn
   all round, an open one for each run of drawn edges otherwise; in freehand
   rendering each straight edge is a freehand segment and each bowed one an
   ARC. */
void make_edges(const struct outline *o);

/* Fills the loops with the fill rule in the current fill type (FT) as one
   HATCH entity. */
void make_fill(const struct outline *o, int fill_rule);

#endif
