/* Pens, line types and plot size. */
#ifndef HPGL_PENS_H
#define HPGL_PENS_H

/* SP: selects the pen given, or pen 1; `format` scans the pen number. */
void select_pen(const char *format);

/* Makes the pen current (0 means pen 1), its layer made if missing; a pen
   the host cannot carry as a short is kept but gets no layer. */
void select_pen_number(int pen);

/* LT: the line type's layer, or the pen's layer again without a line type;
   `format` scans type, pattern length and mode. */
void select_line_type(const char *format);

/* PS: the drawing's upper limit becomes the plot size; `format` scans its
   two sides. */
void set_plot_size(const char *format);

#endif
