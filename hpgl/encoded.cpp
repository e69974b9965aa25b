/* Encoded polylines (PE): the data gathered into a growing buffer, its flags
   read, its base-64 or base-32 numbers decoded into pairs and drawn. */
#include "encoded.h"

#include <math.h>

#include "configuration.h"
#include "entities.h"
#include "freehand.h"
#include "pens.h"
#include "polygon_group.h"
#include "reader.h"
#include "scaling.h"
#include "state.h"

#define FIRST_DIGIT 63         /* the bytes of encoded numbers start here */
#define FRACTION_BITS_MAX 1100 /* past this every value is 0 or infinite anyway */

int32_t int_power(int32_t base, int exponent)
{
    uint32_t result = 1;
    uint32_t factor = (uint32_t)base;
    while (exponent > 0) {
        if (exponent & 1)
            result *= factor;
        factor *= factor;
        exponent >>= 1;
    }
    return (int32_t)result;
}

/* An encoded number with its sign taken out of its lowest bit. */
static int64_t signed_number(uint32_t n)
{
    /* Without a branch: the sign bit of real data is as good as random. */
    int64_t negative = -(int64_t)(n & 1);
    return (((int64_t)(n >> 1)) ^ negative) - negative;
}

/* An encoded coordinate as the value it stands for, scaled down by the
   fractional bits of this PE. */
static double encoded_value(uint32_t n)
{
    double value = (double)signed_number(n);
    if (interpreter_state.pe_fraction_bits == 0)
        return value;
    return ldexp(value, -interpreter_state.pe_fraction_bits);
}

void emit_pe_point(uint32_t x, uint32_t y)
{
    struct interpreter_state_t *s = &interpreter_state;
    const int freehand = s->render_mode != 0;
    const double d[2] = {user_to_plotter(0, encoded_value(x), s->pe_relative) * s->scale_x,
                         user_to_plotter(1, encoded_value(y), s->pe_relative) * s->scale_y};
    ads_point start, end;
    current_point(start);
    if (!s->pe_relative) {
        /* An absolute pair in freehand takes the factors drawn last, no new draw. */
        if (freehand)
            jitter_point(d, last_jitter(), end);
        else
            plot_to_drawing(d, end);
        s->pe_relative = 1;
    } else {
        double step[2] = {d[0], d[1]};
        if (s->placed)
            frame_vector_to_paper(step);
        end[0] = start[0] + step[0];
        end[1] = start[1] + step[1];
        end[2] = 0.0;
    }
    /* The pen of PE is the pen of the pen moves: it ends where this pair
       leaves it (bowed in freehand), up after a move, down after a line. */
    s->pen_up = s->pe_pen_up;
    if (s->polygon_mode) {
        double to[2];
        drawing_to_plot(end, to);
        polygon_pen_to(to, 0.0);
    } else if (!s->pe_pen_up) {
        if (freehand)
            bow_segment(start, end);
        make_line(start, end);
    }
    s->pe_pen_up = 0;
    drawing_to_plot(end, s->pen_position);
}

/* What a flag of encoded data does. */
enum pe_flag_effect {
    FLAG_BASE_32,    /* numbers in base 32 */
    FLAG_PEN_UP,     /* the next pair moves without drawing */
    FLAG_ABSOLUTE,   /* the next pair is absolute */
    FLAG_PEN_NUMBER, /* the number that follows selects a pen */
    FLAG_FRACTION    /* the number that follows counts fractional bits */
};

/* The flags of encoded data. "7" counts among the leading flags only; the
   others act between pairs too, as HP-GL/2 allows and plot writers do (a
   "<" before every move that must not draw, one PE for many strokes). */
static const struct pe_flag {
    unsigned char byte;
    enum pe_flag_effect effect;
    int between_pairs;
} pe_flags[] = {
    {'7', FLAG_BASE_32, 0},    {'<', FLAG_PEN_UP, 1},   {'=', FLAG_ABSOLUTE, 1},
    {':', FLAG_PEN_NUMBER, 1}, {'>', FLAG_FRACTION, 1},
};

#define PE_FLAG_COUNT (sizeof pe_flags / sizeof pe_flags[0])

/* The flag the byte stands for, or NULL. */
static const struct pe_flag *find_flag(unsigned c)
{
    for (size_t i = 0; i < PE_FLAG_COUNT; ++i)
        if (pe_flags[i].byte == c)
            return &pe_flags[i];
    return NULL;
}

/* Acts on a flag; a flag with a number only announces it. */
static void take_flag(const struct pe_flag *flag, const struct pe_flag **number_flag)
{
    struct interpreter_state_t *s = &interpreter_state;
    switch (flag->effect) {
    case FLAG_BASE_32: s->pe_base = 32; break;
    case FLAG_PEN_UP: s->pe_pen_up = 1; break;
    case FLAG_ABSOLUTE: s->pe_relative = 0; break;
    case FLAG_PEN_NUMBER:
    case FLAG_FRACTION: *number_flag = flag; break;
    }
}

/* The number after ":" selects a pen, the number after ">" makes the
   following coordinates of this PE fractional; both are signed as
   coordinates are. */
static void apply_flag_number(const struct pe_flag *flag, uint32_t n)
{
    int64_t value = signed_number(n);
    if (flag->effect == FLAG_PEN_NUMBER)
        select_pen_number((int32_t)value);
    else if (value > FRACTION_BITS_MAX)
        interpreter_state.pe_fraction_bits = FRACTION_BITS_MAX;
    else if (value < -FRACTION_BITS_MAX)
        interpreter_state.pe_fraction_bits = -FRACTION_BITS_MAX;
    else
        interpreter_state.pe_fraction_bits = (int)value;
}

/* Decodes the data from `start` and draws every complete pair; a pair whose
   y never gets its last digit is not drawn. The power of a coordinate's next
   digit is carried from digit to digit, the value int_power gives without
   its loop per digit. */
static void decode_pe_data(int start, const struct pe_flag *pending_flag)
{
    struct interpreter_state_t *s = &interpreter_state;
    const uint32_t base = (uint32_t)s->pe_base;
    const unsigned last_digit_from = base == 32 ? 95 : 191;
    uint32_t number = 0, power = 1, x = 0;
    int reading_y = 0;
    uint32_t flag_value = 0;
    int flag_digit_index = 0;
    const unsigned char *data = s->pe_buffer;
    const int length = s->pe_length;
    for (int i = start; i < length; ++i) {
        unsigned c = data[i];
        if (c < FIRST_DIGIT) {
            const struct pe_flag *flag = find_flag(c);
            if (flag != NULL && flag->between_pairs)
                take_flag(flag, &pending_flag);
            continue;
        }
        int last = c >= last_digit_from;
        uint32_t digit = last ? c - last_digit_from : c - FIRST_DIGIT;
        if (pending_flag) {
            flag_value += digit * (uint32_t)int_power((int32_t)base, flag_digit_index++);
            if (last) {
                apply_flag_number(pending_flag, flag_value);
                pending_flag = NULL;
                flag_value = 0;
                flag_digit_index = 0;
            }
            continue;
        }
        number += digit * power;
        power *= base;
        if (!last)
            continue;
        if (!reading_y) {
            x = number;
            reading_y = 1;
        } else {
            emit_pe_point(x, number);
            reading_y = 0;
        }
        number = 0;
        power = 1;
    }
}

int draw_encoded_polyline(FILE *plot)
{
    struct interpreter_state_t *s = &interpreter_state;
    /* At the end of the file the data read so far is decoded. */
    if (read_encoded_rest(plot) != 0)
        return -1;
    s->pe_base = 64;
    s->pe_relative = 1;
    s->pe_fraction_bits = 0;
    const struct pe_flag *pending_flag = NULL;
    int i = 0;
    if (s->true_drawing) {
        /* As a plotter reads it: the flags and what is no digit before the
           first digit, which starts the first number. */
        for (; i < s->pe_length && s->pe_buffer[i] < FIRST_DIGIT; ++i) {
            const struct pe_flag *flag = find_flag(s->pe_buffer[i]);
            if (flag != NULL)
                take_flag(flag, &pending_flag);
        }
    } else if (s->pe_length > 0) {
        /* The first byte is stepped over whether or not it is a flag. */
        do {
            const struct pe_flag *flag = find_flag(s->pe_buffer[i++]);
            if (flag != NULL)
                take_flag(flag, &pending_flag);
        } while (i < s->pe_length && find_flag(s->pe_buffer[i]) != NULL);
    }
    decode_pe_data(i, pending_flag);
    return 0;
}
