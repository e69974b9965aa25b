/* Pen moves (PU, PD, PA, PR and every other P mnemonic) and the one maker of
   LINE entities. */
#include <math.h>
#include <stdlib.h>

#include "handlers.h"
#include "settings.h"

/* The scan "%lf,%lf" at p: stores what converts and returns how many values
   did. Done with strtod, which, unlike sscanf, does not measure the rest of
   a long instruction on every call. */
static int scan_pair(const char *p, double *x, double *y)
{
    char *end;
    double value = strtod(p, &end);
    if (end == p)
        return 0;
    *x = value;
    if (*end != ',')
        return 1;
    p = end + 1;
    value = strtod(p, &end);
    if (end == p)
        return 1;
    *y = value;
    return 2;
}

/* Moves the pen from pen_position to `to`, drawing when the pen is down. */
static void handle_segment(const double to[2])
{
    struct interpreter_state_t *s = &interpreter_state;
    if (!s->pen_up) {
        double length = hypot(to[0] - s->pen_position[0], to[1] - s->pen_position[1]);
        if (s->render_mode != 0 && length >= importer_settings.min_line_length)
            freehand_segment(s->pen_position, to);
        else
            straight_line(s->pen_position, to);
    }
    s->pen_position[0] = to[0];
    s->pen_position[1] = to[1];
}

void move_pen(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    const char *instruction = s->instruction;
    switch (instruction[1]) {
    case 'U': case 'u': s->pen_up = 1; break;
    case 'D': case 'd': s->pen_up = 0; break;
    case 'A': case 'a': s->relative_mode = 0; break;
    case 'R': case 'r': s->relative_mode = 1; break;
    default: break;
    }
    size_t position = parameter_start();
    while (instruction[position] != '\0') {
        double x = 0.0, y = 0.0;
        int converted = scan_pair(instruction + position, &x, &y);
        if (converted >= 1)
            s->last_pair[0] = x * s->scale_x;
        if (converted == 2) {
            s->last_pair[1] = y * s->scale_y;
            double to[2] = {s->last_pair[0], s->last_pair[1]};
            if (s->relative_mode) {
                to[0] += s->pen_position[0];
                to[1] += s->pen_position[1];
            }
            handle_segment(to);
        }
        for (int commas = 0; instruction[position] != '\0' && commas < 2; ++position)
            if (instruction[position] == ',')
                ++commas;
    }
}

void straight_line(const double from[2], const double to[2])
{
    struct interpreter_state_t *s = &interpreter_state;
    s->line_start[0] = from[0] + importer_settings.insertion_point[0];
    s->line_start[1] = from[1] + importer_settings.insertion_point[1];
    s->line_start[2] = 0.0;
    s->line_end[0] = to[0] + importer_settings.insertion_point[0];
    s->line_end[1] = to[1] + importer_settings.insertion_point[1];
    s->line_end[2] = 0.0;
    make_line();
}

void make_line(void)
{
    struct resbuf *line = ads_buildlist(RTDXF0, "LINE", 10, interpreter_state.line_start, 11,
                                        interpreter_state.line_end, 0);
    if (line == NULL)
        return;
    ads_entmake(line);
    ads_relrb(line);
}
