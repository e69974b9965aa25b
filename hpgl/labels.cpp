/* Labels, label direction and character size. */
#include "labels.h"

#include <math.h>

#include "configuration.h"
#include "entities.h"
#include "pen_moves.h"
#include "reader.h"
#include "state.h"

#define CM_TO_MM 10.0
/* A character cell is half a character wider than the character, and a
   line twice the character's height (HP's stick font); without SI's width
   a character is three quarters as wide as high. */
#define CELL_PER_WIDTH 1.5
#define LINE_PER_HEIGHT 2.0
#define WIDTH_PER_HEIGHT 0.75
#define LINE_FEED 10

/* With plotter-true drawing: the pen after the label's last character cell,
   a line down for every line feed, as the plotter leaves it. */
static void move_past_label(const char *text)
{
    struct interpreter_state_t *s = &interpreter_state;
    double width = s->char_width > 0.0 ? s->char_width : s->text_height * WIDTH_PER_HEIGHT;
    double cells = 0.0, lines = 0.0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c == LINE_FEED) {
            ++lines;
            cells = 0.0;
        } else {
            ++cells;
        }
    }
    const double along = cells * width * CELL_PER_WIDTH, down = lines * s->text_height * LINE_PER_HEIGHT;
    const double c = cos(s->text_angle), n = sin(s->text_angle);
    const double to[2] = {s->pen_position[0] + along * c + down * n, s->pen_position[1] + along * n - down * c};
    if (isfinite(to[0]) && isfinite(to[1]))
        pen_move_to(to);
}

/* The label's every byte up to ETX (or the stream's end) becomes one TEXT
   entity. */
int draw_label(FILE *plot)
{
    ads_point where;
    struct resbuf *list;

    read_label_rest(plot, interpreter_state.label_text, LABEL_CAPACITY);
    current_point(where);
    if (interpreter_state.true_drawing)
        move_past_label(interpreter_state.label_text);
    if (!point_is_finite(where) || !isfinite(interpreter_state.text_height) || !in_window(where))
        return 0;
    double angle = interpreter_state.text_angle;
    if (interpreter_state.rotation != 0)
        angle += paper_angle(0.0) * M_PI / 180.0;
    list = ads_buildlist(RTDXF0, "TEXT", 10, where, 40, interpreter_state.text_height, 1,
                         interpreter_state.label_text, 50, angle, 0);
    ads_entmake(list);
    ads_relrb(list);
    return 0;
}

/* The angle keeps the quadrant that run and rise give; no direction at all
   gives angle 0. */
void set_direction(const char *format)
{
    sscanf(interpreter_state.instruction + parameter_start(), format,
           &interpreter_state.direction_run, &interpreter_state.direction_rise);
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
    sscanf(interpreter_state.instruction + parameter_start(), format, &width,
           &interpreter_state.char_height);
    if (isfinite(width) && width > 0.0)
        interpreter_state.char_width = width * CM_TO_MM;
    height = interpreter_state.char_height * CM_TO_MM;
    if (height != 0.0)
        interpreter_state.text_height = height;
}
