/* Labels, label direction and character size. */
#include "handlers.h"

void draw_label(FILE *plot) { (void)plot; }

void set_direction(void) {}

void set_char_size(void) {}
