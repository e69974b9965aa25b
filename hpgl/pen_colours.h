/* Pen colours drawn plotter-true: PC's colour (in CR's range) becomes the
   true colour of the pen's layer, which the host also gives the nearest
   colour index. */
#ifndef HPGL_PEN_COLOURS_H
#define HPGL_PEN_COLOURS_H

/* PC: a pen's colour; PC with a pen only gives it its default colour,
   PC alone every pen. */
void set_pen_colour(const char *format);
/* NP: the palette's size, which the default colours repeat in. */
void set_palette_size(const char *format);
/* CR: the black and white references of red, green and blue. */
void set_colour_range(const char *format);

/* A layer just made for a pen (or for a line type drawn with it) takes the
   pen's colour, where PC gave it one. */
void colour_layer_of_pen(const char *layer, int pen);

/* Back to no colours given and the default range (run start and IN). */
void reset_pen_colours(void);

#endif
