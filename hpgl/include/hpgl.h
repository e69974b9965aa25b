/* The HPGL interpreter as the import command calls it. */
#ifndef HPGL_H
#define HPGL_H

#include <stdio.h>

/* Interprets the plot stream (open for reading, at its start) to its end,
   drawing into the host's current drawing. */
void interpret_plot_file(FILE *plot, int render_mode, int deviation_percent);

/* Frees the encoded-polyline buffer; the import command calls it after
   every run. */
void release_pe_buffer(void);

#endif
