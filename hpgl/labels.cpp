/* Labels, label direction and character size. */
#include "labels.h"

#include <math.h>

#include "entities.h"
#include "label_placement.h"
#include "reader.h"
#include "state.h"

#define CM_TO_MM 10.0

/* The label's every byte up to ETX (or the stream's end) becomes one TEXT
   entity. */
int draw_label(FILE *plot)
{
    ads_point where;
    struct resbuf *list;

    if (interpreter_state.true_drawing)
        return draw_placed_label(plot);
    read_label_rest(plot, interpreter_state.label_text, LABEL_CAPACITY);
    current_point(where);
    if (!point_is_finite(where) || !isfinite(interpreter_state.text_height))
        return 0;
    list = ads_buildlist(RTDXF0, "TEXT", 10, where, 40, interpreter_state.text_height, 1,
                         interpreter_state.label_text, 50, interpreter_state.text_angle, 0);
    ads_entmake(list);
    ads_relrb(list);
    return 0;
}

/* The angle keeps the quadrant that run and rise give; no direction at all
   gives angle 0. */
void set_direction(const char *format)
{
    sscanf(interpreter_state.instruction + parameter_start(), format, &interpreter_state.direction_run,
           &interpreter_state.direction_rise);
    if (interpreter_state.direction_run == 0.0 && interpreter_state.direction_rise == 0.0)
        interpreter_state.text_angle = 0.0;
    else
        interpreter_state.text_angle =
            atan2(interpreter_state.direction_rise, interpreter_state.direction_run);
}

/* The height is given in centimetres; a height of 0 would make labels the
   host refuses, so it keeps the last one. */
void set_char_size(const char *format)
{
    double width = 0.0;
    double height;
    sscanf(interpreter_state.instruction + parameter_start(), format, &width, &interpreter_state.char_height);
    if (isfinite(width) && width > 0.0)
        interpreter_state.char_width = width * CM_TO_MM;
    height = interpreter_state.char_height * CM_TO_MM;
    if (height != 0.0)
        interpreter_state.text_height = height;
}
