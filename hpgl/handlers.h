/* The interpreter's parts as they call one another. */
#ifndef HPGL_HANDLERS_H
#define HPGL_HANDLERS_H

#include <stdio.h>

#include "state.h"

/* reader.cpp: reads the next instruction into interpreter_state; returns 0
   when an instruction is ready, -1 at the length limit or when the buffer
   cannot grow (alert shown). */
int read_instruction(FILE *plot);

/* Where a handler's parameter scan starts: 3 when position 2 holds the
   separator comma, else 2. */
size_t parameter_start(void);

/* pen_moves.cpp */
void move_pen(void);
void straight_line(const double from[2], const double to[2]);
void make_line(void);

/* freehand.cpp */
void freehand_segment(const double a[2], const double b[2]);
void draw_jitter(void);
void jitter_point(const double p[2], ads_point out);
int stroke_test(double dx, double dy, int relative);
void emit_pe_point_freehand(void);

/* encoded.cpp: draw_encoded_polyline returns 0, or -1 when its buffer cannot
   be enlarged (the run ends). grow_pe_buffer returns 0 or -1 (alert shown). */
int draw_encoded_polyline(FILE *plot);
int grow_pe_buffer(int n);
int32_t int_power(int32_t base, int exponent);
void emit_pe_point(void);

/* encoded.cpp: the steps that both forms of emit_pe_point share: start the
   pair (its scaled values, line_start at pe_position), move pe_position by a
   relative pair (line_end follows it), and finish the pair. */
void begin_pe_point(double *dx, double *dy);
void advance_pe_position(double dx, double dy);
void end_pe_point(void);

/* encoded.cpp: the allocator of the interpreter's growing buffers (tests
   replace it to make an allocation fail), and the alert when it fails. */
extern void *(*hpgl_realloc)(void *block, size_t size);
void alert_out_of_memory(void);

/* pens.cpp */
void select_pen(void);
void select_pen_number(unsigned int pen);
void select_line_type(void);
void set_plot_size(void);

/* figures.cpp */
void current_point(ads_point out);
/* Nonzero when X and Y of the point are finite. */
int point_is_finite(const ads_point p);
void draw_circle(void);
void draw_arc(void);
void draw_wedge(void);
void draw_rectangle(void);

/* labels.cpp */
void draw_label(FILE *plot);
void set_direction(void);
void set_char_size(void);

#endif
