/* Pen widths with plotter-true drawing: PW and WU give each pen a width,
   which the drawing holds as lineweights: on the pen's layer the first
   width drawn there, on the entity a width that differs from its layer's. */
#ifndef HPGL_PEN_WIDTHS_H
#define HPGL_PEN_WIDTHS_H

/* No lineweight group on the entity: it draws in its layer's. */
#define NO_LINEWEIGHT (-1)

/* PW: the width of one pen, or of all pens without a pen number (none at
   all: the unit's default); `format` scans width and pen. */
void set_pen_width(const char *format);

/* WU: widths in millimetres (0, or none) or relative (1: percent of the
   P1-P2 diagonal); `format` scans the unit. */
void set_width_unit(const char *format);

/* The current layer became `name`: its lineweight is set when the pen has
   a width and the layer none yet, and the entities' lineweight follows. */
void pen_layer_changed(const char *name);

/* Forgets every width and layer lineweight as a run starts. */
void reset_pen_widths(void);

#endif
