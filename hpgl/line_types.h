/* Line types drawn plotter-true: the pattern of LT (or of UL's user
   pattern) becomes a host linetype, which the line-type layer is given. */
#ifndef HPGL_LINE_TYPES_H
#define HPGL_LINE_TYPES_H

/* UL: a user pattern for a line type (and its adaptive twin); UL with an
   index only, or none, brings back the default patterns. */
void define_user_line_type(const char *format);

/* Gives the layer the linetype of line type `line_type` with the pattern
   length and mode LT gave (`count` values read in all); with plotter-true
   drawing only. */
void give_line_pattern(const char *layer, int line_type, int count, double length, int mode);

/* The linetype's name for a pattern length in millimetres, e.g.
   HP_LT3_4.5MM, or HP_UL3_4.5MM for a user pattern. */
void line_pattern_name(int line_type, int user, double length_mm, char *name, int capacity);

#endif
