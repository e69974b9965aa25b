/* Pen moves: PU, PD, PA, PR and every other P mnemonic. */
#include "pen_moves.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>
#include <system_error>

#include "entities.h"
#include "freehand.h"
#include "label_placement.h"
#include "polygon_group.h"
#include "reader.h"
#include "scaling.h"
#include "settings.h"
#include "state.h"

#define EXACT_DIGITS 15 /* a whole number of this many digits is a double exactly */

/* A whole number of at most EXACT_DIGITS digits at p, not followed by a
   point, an exponent or the x of a hexadecimal number: its end, with the
   value that from_chars would give; NULL for any other number. Most numbers
   of a plot are such. */
static const char *scan_whole(const char *p, const char *limit, double *value)
{
    const char *digits = *p == '-' ? p + 1 : p;
    const char *q = digits;
    const char *digits_end = limit - digits < EXACT_DIGITS ? limit : digits + EXACT_DIGITS;
    long long whole = 0;
    while (q < digits_end && (unsigned char)(*q - '0') < 10)
        whole = whole * 10 + (*q++ - '0');
    if (q == digits || (q < limit && ((*q >= '0' && *q <= '9') || *q == '.' || *q == 'e' || *q == 'E' ||
                                      *q == 'x' || *q == 'X')))
        return NULL;
    *value = digits == p ? (double)whole : -(double)whole;
    return q;
}

/* One "%lf" conversion at p (the instruction ends at limit), as strtod makes
   it: the end of the number, or p when none converts. Plain decimals, nearly every number of a plot, go
   through from_chars, several times faster, whole ones faster still; blanks, a "+", hexadecimal,
   infinities and numbers out of range are left to strtod. */
static const char *scan_real(const char *p, const char *limit, double *value)
{
    const char *whole_end = scan_whole(p, limit, value);
    if (whole_end != NULL)
        return whole_end;
    const char *digits = *p == '-' ? p + 1 : p;
    int plain = (*digits >= '0' && *digits <= '9') || *digits == '.';
    int hexadecimal = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (plain && !hexadecimal) {
        std::from_chars_result r = std::from_chars(p, limit, *value);
        if (r.ec == std::errc())
            return r.ptr;
    }
    char *end;
    double converted = strtod(p, &end);
    if (end != p)
        *value = converted;
    return end;
}

/* The scan "%lf,%lf" at p: stores what converts and returns how many values
   did, with the end of the second in *y_end when both did. Done number by
   number, since sscanf measures the rest of a long instruction on every call;
   move_pen's format is that pair. */
static int scan_pair(const char *p, const char *limit, double *x, double *y, const char **y_end)
{
    const char *end = scan_real(p, limit, x);
    if (end == p)
        return 0;
    if (*end != ',')
        return 1;
    p = end + 1;
    *y_end = scan_real(p, limit, y);
    return *y_end == p ? 1 : 2;
}

/* Draws one LINE between two pen positions, the insertion offset added. */
static void straight_line(const double from[2], const double to[2])
{
    ads_point start, end;
    plot_to_drawing(from, start);
    plot_to_drawing(to, end);
    make_line(start, end);
}

void pen_line_to(const double to[2])
{
    struct interpreter_state_t *s = &interpreter_state;
    if (s->polygon_mode)
        polygon_pen_to(to, 0.0);
    else if (!s->pen_up) {
        /* The length only decides between the renderings of freehand mode. */
        if (s->render_mode != 0 && hypot(to[0] - s->pen_position[0], to[1] - s->pen_position[1]) >=
                                       importer_settings.min_line_length)
            freehand_segment(s->pen_position, to);
        else
            straight_line(s->pen_position, to);
    }
    s->pen_position[0] = to[0];
    s->pen_position[1] = to[1];
}

void pen_move_to(const double to[2])
{
    interpreter_state.pen_position[0] = to[0];
    interpreter_state.pen_position[1] = to[1];
}

void move_pen(const char *)
{
    struct interpreter_state_t *s = &interpreter_state;
    const char *instruction = s->instruction;
    switch (instruction[1]) {
    case 'U':
    case 'u': s->pen_up = 1; break;
    case 'D':
    case 'd': s->pen_up = 0; break;
    case 'A':
    case 'a': s->relative_mode = 0; break;
    case 'R':
    case 'r': s->relative_mode = 1; break;
    default: break;
    }
    size_t position = parameter_start();
    while (instruction[position] != '\0') {
        double x = 0.0, y = 0.0;
        const char *y_end = NULL;
        int converted =
            scan_pair(instruction + position, instruction + s->instruction_length, &x, &y, &y_end);
        if (converted >= 1)
            s->last_pair[0] = user_to_plotter(0, x, s->relative_mode) * s->scale_x;
        if (converted == 2) {
            s->last_pair[1] = user_to_plotter(1, y, s->relative_mode) * s->scale_y;
            double to[2] = {s->last_pair[0], s->last_pair[1]};
            if (s->relative_mode) {
                to[0] += s->pen_position[0];
                to[1] += s->pen_position[1];
            }
            pen_line_to(to);
            if (s->symbol != 0)
                draw_symbol_at_pen();
        }
        /* The next pair begins after the second comma from here: right after
           the pair when a comma or the end follows it, as it nearly always does. */
        if (converted == 2 && (*y_end == ',' || *y_end == '\0')) {
            position = (size_t)(y_end - instruction) + (*y_end == ',');
            continue;
        }
        for (int commas = 0; instruction[position] != '\0' && commas < 2; ++position)
            if (instruction[position] == ',')
                ++commas;
    }
}
