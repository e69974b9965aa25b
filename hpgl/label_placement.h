/* Labels placed as plotted: origin (LO), direction (DR), slant (SL),
   relative size (SR), extra space (ES), terminator (DT), line breaks and
   the character moves of CP, with plotter-true drawing only. */
#ifndef HPGL_LABEL_PLACEMENT_H
#define HPGL_LABEL_PLACEMENT_H

#include <stdio.h>

/* LB with plotter-true drawing: reads the label up to its terminator and
   draws one TEXT per line in place, then moves the pen past it. */
int draw_placed_label(FILE *plot);

/* LO: where the label stands against the pen (1-9, and 11-19 offset). */
void set_label_origin(const char *format);
/* DR: a direction relative to the P1-P2 frame. */
void set_relative_direction(const char *format);
/* SL: the slant of the letters, as a tangent. */
void set_slant(const char *format);
/* SR: width and height in percent of the P1-P2 frame. */
void set_relative_size(const char *format);
/* ES: extra space between letters and lines. */
void set_extra_space(const char *format);
/* DT: the label terminator and whether it is printed. */
int set_label_terminator(FILE *plot);
/* CP: the pen moves by character cells (none: to the next line). */
void move_by_characters(const char *format);

/* SM: the character drawn at every point of the pen moves (none: off). */
int set_symbol_mode(FILE *plot);
/* Draws SM's character centred on the pen, where SM gave one. */
void draw_symbol_at_pen(void);
/* BL: keeps the label for PB. */
int buffer_label(FILE *plot);
/* PB: draws the label BL kept, as LB would. */
void print_buffered_label(const char *format);

/* Back to the labels' defaults (run start). */
void reset_label_placement(void);

#endif
