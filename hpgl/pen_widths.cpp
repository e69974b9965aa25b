/* Pen widths with plotter-true drawing, as DXF lineweights: the nearest of
   the standard ones. */
#include "pen_widths.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "buffers.h"
#include "reader.h"
#include "state.h"

#define PEN_SLOTS 256          /* pens with a width of their own; higher ones share the common width */
#define LAYER_NAME_CAPACITY 16 /* a pen number or "LT_" and four digits */
#define DEFAULT_WIDTH_MM 0.35
#define DEFAULT_WIDTH_PERCENT 0.1
#define NOT_SET (-1.0)
#define MM_PER_PLOTTER_UNIT 0.025

static const short standard_lineweights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                             53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
#define STANDARD_LINEWEIGHTS ((int)(sizeof standard_lineweights / sizeof standard_lineweights[0]))

/* The lineweight each layer of the run was given. */
struct layer_lineweight {
    char name[LAYER_NAME_CAPACITY];
    short lineweight;
};

static double common_width = NOT_SET; /* mm, from PW without a pen */
static double pen_width[PEN_SLOTS];   /* mm, NOT_SET where the common one holds */
static int relative_unit;
static struct layer_lineweight *layers;
static int layer_count, layer_capacity;
static char current_layer[LAYER_NAME_CAPACITY] = "";

void reset_pen_widths(void)
{
    common_width = NOT_SET;
    for (int i = 0; i < PEN_SLOTS; ++i)
        pen_width[i] = NOT_SET;
    relative_unit = 0;
    layer_count = 0;
    current_layer[0] = '\0';
    interpreter_state.entity_lineweight = NO_LINEWEIGHT;
}

/* The nearest standard lineweight of a width in millimetres. */
static short nearest_lineweight(double mm)
{
    short best = standard_lineweights[0];
    for (int i = 1; i < STANDARD_LINEWEIGHTS; ++i)
        if (fabs(standard_lineweights[i] - mm * 100.0) < fabs(best - mm * 100.0))
            best = standard_lineweights[i];
    return best;
}

static double current_pen_width(void)
{
    int pen = interpreter_state.pen_number;
    if (pen >= 0 && pen < PEN_SLOTS && pen_width[pen] != NOT_SET)
        return pen_width[pen];
    return common_width;
}

/* The record of the named layer, made when missing; NULL without room. */
static struct layer_lineweight *layer_record(const char *name)
{
    for (int i = 0; i < layer_count; ++i)
        if (strcmp(layers[i].name, name) == 0)
            return &layers[i];
    if (layer_count == layer_capacity) {
        int capacity = layer_capacity ? layer_capacity * 2 : 16;
        void *grown = grow_block(layers, (size_t)capacity * sizeof layers[0]);
        if (grown == NULL)
            return NULL;
        layers = (struct layer_lineweight *)grown;
        layer_capacity = capacity;
    }
    struct layer_lineweight *record = &layers[layer_count++];
    snprintf(record->name, sizeof record->name, "%s", name);
    record->lineweight = NO_LINEWEIGHT;
    return record;
}

/* Sets the current layer's lineweight if it has none and the pen has a
   width; the entities carry the pen's lineweight where it is not the layer's. */
static void refresh_lineweight(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    double width = current_pen_width();
    s->entity_lineweight = NO_LINEWEIGHT;
    if (!s->true_drawing || width == NOT_SET || current_layer[0] == '\0')
        return;
    short lineweight = nearest_lineweight(width);
    struct layer_lineweight *layer = layer_record(current_layer);
    if (layer == NULL)
        return;
    if (layer->lineweight == NO_LINEWEIGHT) {
        /* "" names the current layer. */
        ads_command(RTSTR, "_.LAYER", RTSTR, "_LWeight", RTREAL, lineweight / 100.0, RTSTR, "", RTSTR, "",
                    RTNONE);
        layer->lineweight = lineweight;
    }
    if (layer->lineweight != lineweight)
        s->entity_lineweight = lineweight;
}

void pen_layer_changed(const char *name)
{
    snprintf(current_layer, sizeof current_layer, "%s", name);
    refresh_lineweight();
}

void set_pen_width(const char *format)
{
    struct interpreter_state_t *s = &interpreter_state;
    double width = relative_unit ? DEFAULT_WIDTH_PERCENT : DEFAULT_WIDTH_MM;
    double pen = -1.0;
    if (!s->true_drawing)
        return;
    int count = sscanf(s->instruction + parameter_start(), format, &width, &pen);
    if (relative_unit)
        width = width / 100.0 * hypot(s->p2[0] - s->p1[0], s->p2[1] - s->p1[1]) * MM_PER_PLOTTER_UNIT;
    if (!isfinite(width) || width < 0.0)
        return;
    if (count >= 2 && pen >= 0.0 && pen < PEN_SLOTS) {
        pen_width[(int)pen] = width;
    } else if (count < 2) {
        common_width = width;
        for (int i = 0; i < PEN_SLOTS; ++i)
            pen_width[i] = NOT_SET;
    }
    refresh_lineweight();
}

void set_width_unit(const char *format)
{
    int unit = 0;
    if (!interpreter_state.true_drawing)
        return;
    sscanf(interpreter_state.instruction + parameter_start(), format, &unit);
    relative_unit = unit == 1;
}
