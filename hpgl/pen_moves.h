/* Pen moves: PU, PD, PA, PR and every other P mnemonic. */
#ifndef HPGL_PEN_MOVES_H
#define HPGL_PEN_MOVES_H

/* Moves the pen through the instruction's pairs, drawing while it is down;
   the pairs are the dispatch row's "%lf,%lf", scanned one after another. */
void move_pen(const char *pair_format);

/* Moves the pen from where it stands to `to` (drawing units, no insertion
   offset), drawing a segment when the pen is down, freehand in freehand
   rendering; in polygon mode the move goes into the polygon buffer. */
void pen_line_to(const double to[2]);

/* Moves the pen to `to` without drawing. */
void pen_move_to(const double to[2]);

#endif
