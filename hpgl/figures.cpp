/* Circles, arcs, wedges and rectangles. */
#include "handlers.h"

void current_point(ads_point out) { (void)out; }

void draw_circle(void) {}

void draw_arc(void) {}

void draw_wedge(void) {}

void draw_rectangle(void) {}
