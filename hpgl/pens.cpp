/* Pens, line types and plot size. */
#include "handlers.h"

void select_pen(void) {}

void select_pen_number(unsigned int pen) { (void)pen; }

void select_line_type(void) {}

void set_plot_size(void) {}
