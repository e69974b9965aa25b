/* Encoded polylines (PE). */
#ifndef HPGL_ENCODED_H
#define HPGL_ENCODED_H

#include <stdint.h>
#include <stdio.h>

/* PE: reads the data on in the stream, decodes its pairs and draws them;
   0, or -1 when its buffer cannot be enlarged (the run ends). */
int draw_encoded_polyline(FILE *plot);

/* base to the power exponent in 32-bit arithmetic; 1 for exponents up to 0. */
int32_t int_power(int32_t base, int exponent);

/* Completes one decoded pair, its numbers as encoded: moves the pen from
   where it stands and draws the segment unless a "<" lifted it, bowed in
   freehand rendering. */
void emit_pe_point(uint32_t x, uint32_t y);

#endif
