/* Labels, label direction and character size. */
#include <math.h>
#include <stdio.h>

#include "handlers.h"

#define ETX 3
#define CARRIAGE_RETURN 13
#define CM_TO_MM 10.0

/* Appends one byte while the label has room; the rest of a long label is
   read and dropped. */
static void append_label_byte(size_t *length, char c)
{
    if (*length < LABEL_CAPACITY - 1)
        interpreter_state.label_text[(*length)++] = c;
}

/* LB: the label text as the reader stored it, then on from the stream up to
   ETX (or the stream's end), drawn as one TEXT entity at the pen. */
void draw_label(FILE *plot)
{
    size_t length = 0;
    size_t i;
    ads_point where;
    struct resbuf *list;

    for (i = 2; i < interpreter_state.instruction_length; ++i) {
        char c = interpreter_state.instruction[i];
        if (c == ',') {
            if (i == 2)
                continue; /* the separator after the mnemonic */
            c = ' ';
        }
        append_label_byte(&length, c);
    }
    if (!interpreter_state.etx_seen) {
        int c;
        while ((c = fgetc(plot)) != EOF && c != ETX)
            if (c != CARRIAGE_RETURN)
                append_label_byte(&length, (char)c);
    }
    interpreter_state.label_text[length] = '\0';
    /* Letters that ended the reader's instruction belong to the label. */
    interpreter_state.pending_held = 0;

    current_point(where);
    if (!point_is_finite(where) || !isfinite(interpreter_state.text_height))
        return;
    list = ads_buildlist(RTDXF0, "TEXT", 10, where, 40, interpreter_state.text_height, 1,
                         interpreter_state.label_text, 50, interpreter_state.text_angle, 0);
    ads_entmake(list);
    ads_relrb(list);
}

/* DI: the direction of the following labels, in the quadrant that run and
   rise give; no direction at all gives angle 0. */
void set_direction(void)
{
    sscanf(interpreter_state.instruction + parameter_start(), "%lf,%lf",
           &interpreter_state.direction_run, &interpreter_state.direction_rise);
    if (interpreter_state.direction_run == 0.0 && interpreter_state.direction_rise == 0.0)
        interpreter_state.text_angle = 0.0;
    else
        interpreter_state.text_angle =
            atan2(interpreter_state.direction_rise, interpreter_state.direction_run);
}

/* SI: the height of the following labels from the height in centimetres; a
   height of 0 would make labels the host refuses, so it keeps the last one. */
void set_char_size(void)
{
    double width;
    double height;
    sscanf(interpreter_state.instruction + parameter_start(), "%lf,%lf", &width,
           &interpreter_state.char_height);
    height = interpreter_state.char_height * CM_TO_MM;
    if (height != 0.0)
        interpreter_state.text_height = height;
}
