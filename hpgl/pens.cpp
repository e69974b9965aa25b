/* Pens, line types and plot size: every pen and every line type gets a host
   layer of its own, and PS sets the drawing limits. */
#include "pens.h"

#include <stdio.h>
#include <string.h>

#include "line_types.h"
#include "pen_colours.h"
#include "pen_widths.h"
#include "reader.h"
#include "scaling.h"
#include "state.h"

#define LARGEST_SHORT 32767
#define SMALLEST_SHORT (-32768)
#define LINE_TYPE_NAME_CAPACITY 8 /* "LT_", four characters, terminator */
#define LINE_TYPE_PREFIX "LT_"
#define LINE_TYPE_DIGITS 4
#define PLOT_UNIT 0.025 /* PS converts with the plotter unit itself */

static const char LAYER_TABLE[] = "LAYER";
static const char LIMITS_MESSAGE[] = "Limiten an Plotbereich angepasst. Limiten jetzt 0,0,%.2f,%.2f.\n";

/* The host carries pen numbers as short integers; others cannot be sent. */
static int pen_fits_short(int pen)
{
    return pen >= SMALLEST_SHORT && pen <= LARGEST_SHORT;
}

/* Nonzero when the host's layer table holds the named layer. */
static int layer_exists(const char *name)
{
    struct resbuf *record = ads_tblsearch(LAYER_TABLE, name, 0);
    if (record == NULL)
        return 0;
    ads_relrb(record);
    return 1;
}

/* The current pen's layer becomes the host's current layer. */
static void set_pen_layer_current(void)
{
    char name[16];
    ads_command(RTSTR, "_.LAYER", RTSTR, "_SET", RTSHORT, interpreter_state.pen_number, RTSTR, "", RTNONE);
    snprintf(name, sizeof name, "%d", interpreter_state.pen_number);
    pen_layer_changed(name);
}

void select_pen(const char *format)
{
    long long pen;
    if (sscanf(interpreter_state.instruction + parameter_start(), format, &pen) != 1)
        pen = 0;
    /* Pen numbers are signed 32-bit; one past them saturates, as the scan
       does past its own range, and so gets no layer either. */
    if (pen > INT32_MAX)
        pen = INT32_MAX;
    if (pen < INT32_MIN)
        pen = INT32_MIN;
    select_pen_number((int)pen);
}

void select_pen_number(int pen)
{
    char name[16];
    /* A plotter puts its pen away at pen 0 and draws nothing until the
       next pen (plot writers move by an unseen label so); the classic
       rendering takes pen 1. */
    interpreter_state.pen_away = interpreter_state.true_drawing && pen == 0;
    if (interpreter_state.pen_away)
        return;
    if (pen == 0)
        pen = 1;
    interpreter_state.pen_number = pen;
    if (!pen_fits_short(pen))
        return;
    snprintf(name, sizeof name, "%d", pen);
    if (!layer_exists(name)) {
        ads_command(RTSTR, "_.LAYER", RTSTR, "_MA", RTSHORT, pen, RTSTR, "_col", RTSTR, name, RTSHORT, pen,
                    RTSTR, "", RTNONE);
        colour_layer_of_pen(name, pen);
    }
    set_pen_layer_current();
}

/* "LT_" and at most the first four characters of the number, so that the
   name never outgrows its buffer (line type 12345 gets LT_1234). */
static void line_type_name(int line_type, char name[LINE_TYPE_NAME_CAPACITY])
{
    char digits[16];
    size_t prefix = strlen(LINE_TYPE_PREFIX);
    size_t count;
    snprintf(digits, sizeof digits, "%d", line_type);
    count = strlen(digits);
    if (count > LINE_TYPE_DIGITS)
        count = LINE_TYPE_DIGITS;
    memcpy(name, LINE_TYPE_PREFIX, prefix);
    memcpy(name + prefix, digits, count);
    name[prefix + count] = '\0';
}

/* The line type's layer is made in the pen's colour. */
void select_line_type(const char *format)
{
    int line_type, mode;
    double pattern_length;
    char name[LINE_TYPE_NAME_CAPACITY];
    int count =
        sscanf(interpreter_state.instruction + parameter_start(), format, &line_type, &pattern_length, &mode);
    int pen_sendable = pen_fits_short(interpreter_state.pen_number);
    /* Real files write LT2; as often as LT2,4,1;: any number selects the line type. */
    if (count < 1) {
        if (pen_sendable)
            set_pen_layer_current();
        return;
    }
    line_type_name(line_type, name);
    if (!layer_exists(name)) {
        if (!pen_sendable)
            return; /* the new layer's colour cannot be sent */
        ads_command(RTSTR, "_.LAYER", RTSTR, "_MA", RTSTR, name, RTSTR, "_col", RTSHORT,
                    interpreter_state.pen_number, RTSTR, name, RTSTR, "", RTNONE);
        colour_layer_of_pen(name, interpreter_state.pen_number);
    }
    ads_command(RTSTR, "_.LAYER", RTSTR, "_SET", RTSTR, name, RTSTR, "", RTNONE);
    give_line_pattern(name, line_type, count, pattern_length, mode);
    pen_layer_changed(name);
}

void set_plot_size(const char *format)
{
    ads_point limit;
    sscanf(interpreter_state.instruction + parameter_start(), format, &interpreter_state.plot_size_x,
           &interpreter_state.plot_size_y);
    limit[0] = (int32_t)interpreter_state.plot_size_x * PLOT_UNIT;
    limit[1] = (int32_t)interpreter_state.plot_size_y * PLOT_UNIT;
    limit[2] = 0.0;
    ads_command(RTSTR, "_.LIMMAX", RTPOINT, limit, RTNONE);
    ads_printf(LIMITS_MESSAGE, limit[0], limit[1]);
    set_scaling_page((int32_t)interpreter_state.plot_size_x, (int32_t)interpreter_state.plot_size_y);
}
