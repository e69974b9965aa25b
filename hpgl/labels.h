/* Labels, their direction and character size. */
#ifndef HPGL_LABELS_H
#define HPGL_LABELS_H

#include <stdio.h>

/* LB: reads the label on in the stream and draws it at the pen; returns 0
   (a label never ends the run). With plotter-true drawing the pen moves on
   past the label's last character cell. */
int draw_label(FILE *plot);

/* DI: the direction of the following labels; `format` scans run and rise. */
void set_direction(const char *format);

/* SI: the height of the following labels; `format` scans width and height. */
void set_char_size(const char *format);

#endif
