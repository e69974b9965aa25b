/* Pen colours drawn plotter-true: PC, NP and CR. */
#include "pen_colours.h"

#include <math.h>
#include <stdio.h>

#include "reader.h"
#include "state.h"

#define DEFAULT_PALETTE 8
#define LARGEST_PALETTE 32768
#define FULL_BYTE 255.0

/* The default colours of pens 0-7: white, black, red, green, yellow, blue,
   magenta, cyan; larger palettes repeat them. */
static const int default_colours[DEFAULT_PALETTE] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00,
                                                     0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF};
static const double default_range[6] = {0, 255, 0, 255, 0, 255};

void reset_pen_colours(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    for (int i = 0; i < PEN_COLOUR_CAPACITY; ++i)
        s->pen_colour[i] = NO_PEN_COLOUR;
    for (int i = 0; i < 6; ++i)
        s->colour_range[i] = default_range[i];
    s->palette_size = DEFAULT_PALETTE;
}

/* One of red, green and blue as a byte: its place between the black and
   the white reference, clamped. */
static int colour_byte(double value, int channel)
{
    double black = interpreter_state.colour_range[2 * channel];
    double white = interpreter_state.colour_range[2 * channel + 1];
    double byte = (value - black) / (white - black) * FULL_BYTE;
    if (!(byte > 0.0))
        return 0; /* NaN too */
    if (byte > FULL_BYTE)
        return 255;
    return (int)lround(byte);
}

/* Sends the colour to the layer, if the host has it. */
static void send_layer_colour(const char *layer, int rgb)
{
    char text[16];
    struct resbuf *record = ads_tblsearch("LAYER", layer, 0);
    if (record == NULL)
        return;
    ads_relrb(record);
    snprintf(text, sizeof text, "%d,%d,%d", rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF);
    ads_command(RTSTR, "_.LAYER", RTSTR, "_col", RTSTR, "_T", RTSTR, text, RTSTR, layer, RTSTR, "", RTNONE);
}

/* The pen gets the colour (its layer at once, if it has one). Pen 0 has
   no layer of its own: SP0 selects pen 1, and layer 0 is the drawing's. */
static void give_pen_colour(int pen, int rgb)
{
    char name[16];
    interpreter_state.pen_colour[pen] = rgb;
    if (pen == 0)
        return;
    snprintf(name, sizeof name, "%d", pen);
    send_layer_colour(name, rgb);
}

void set_pen_colour(const char *format)
{
    double pen, red, green, blue;
    int count;
    if (!interpreter_state.true_drawing)
        return;
    count = sscanf(interpreter_state.instruction + parameter_start(), format, &pen, &red, &green, &blue);
    if (count < 1) {
        for (int i = 0; i < PEN_COLOUR_CAPACITY; ++i)
            give_pen_colour(i, default_colours[i % interpreter_state.palette_size % DEFAULT_PALETTE]);
        return;
    }
    if (!(pen >= 0.0 && pen < PEN_COLOUR_CAPACITY))
        return;
    if (count == 1)
        give_pen_colour((int)pen,
                        default_colours[(int)pen % interpreter_state.palette_size % DEFAULT_PALETTE]);
    else if (count == 4)
        give_pen_colour((int)pen,
                        colour_byte(red, 0) << 16 | colour_byte(green, 1) << 8 | colour_byte(blue, 2));
}

void set_palette_size(const char *format)
{
    double size;
    if (!interpreter_state.true_drawing)
        return;
    if (sscanf(interpreter_state.instruction + parameter_start(), format, &size) < 1)
        size = DEFAULT_PALETTE;
    if (size >= 1.0 && size <= LARGEST_PALETTE)
        interpreter_state.palette_size = (int)size;
}

void set_colour_range(const char *format)
{
    double v[6];
    struct interpreter_state_t *s = &interpreter_state;
    if (!s->true_drawing)
        return;
    if (sscanf(s->instruction + parameter_start(), format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) < 6) {
        for (int i = 0; i < 6; ++i)
            s->colour_range[i] = default_range[i];
        return;
    }
    /* A reference pair of one value (or not a number) would divide by 0. */
    for (int i = 0; i < 6; i += 2)
        if (!(v[i] != v[i + 1]) || !isfinite(v[i]) || !isfinite(v[i + 1]))
            return;
    for (int i = 0; i < 6; ++i)
        s->colour_range[i] = v[i];
}

void colour_layer_of_pen(const char *layer, int pen)
{
    if (!interpreter_state.true_drawing || pen < 0 || pen >= PEN_COLOUR_CAPACITY ||
        interpreter_state.pen_colour[pen] == NO_PEN_COLOUR)
        return;
    send_layer_colour(layer, interpreter_state.pen_colour[pen]);
}
