/* Labels placed as plotted: each line of a label becomes a TEXT whose
   alignment is LO's origin, with DR's direction, SL's slant and ES's extra
   space as the nearest width factor; the pen then moves past the label, or
   back to its start, as it does on the plotter. */
#include "label_placement.h"

#include <math.h>
#include <string.h>

#include "character_sets.h"
#include "configuration.h"
#include "entities.h"
#include "reader.h"
#include "state.h"

#define ETX 3
#define LINE_FEED 10
#define CARRIAGE_RETURN 13
#define PERCENT 100.0
/* Without SI's width a letter is three quarters as wide as high (HP's
   default of 0.285 by 0.375 cm, rounded); a character cell is 1.5 letter
   widths wide and 2 letter heights high. */
#define DEFAULT_WIDTH_PER_HEIGHT 0.75
#define CELL_WIDTHS 1.5
#define CELL_HEIGHTS 2.0
#define DEFAULT_RELATIVE_WIDTH 0.75
#define DEFAULT_RELATIVE_HEIGHT 1.5
#define LARGEST_OBLIQUE (85.0 * M_PI / 180.0) /* as far as the host slants text */
#define SMALLEST_WIDTH_FACTOR 0.01
#define WIDTH_STEPS 100.0 /* width factors in hundredths */
#define PROPORTION_TOLERANCE 0.1
#define OFFSET_ORIGINS 10 /* LO 11-19 are LO 1-9 moved off the pen */

/* DXF's TEXT justification (72, 73) of LO 1-9: left, centre, right by
   thirds; baseline, middle, top in each. */
static const int horizontal_of[3] = {0, 1, 2};
static const int vertical_of[3] = {0, 2, 3};

void reset_label_placement(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    s->label_origin = 1;
    s->slant = 0.0;
    s->extra_space[0] = s->extra_space[1] = 0.0;
    s->label_terminator = ETX;
    s->terminator_printed = 0;
    s->symbol = 0;
    s->buffered_length = 0;
}

static int scan(const char *format, double *a, double *b)
{
    return sscanf(interpreter_state.instruction + parameter_start(), format, a, b);
}

void set_label_origin(const char *format)
{
    double origin, unused;
    if (!interpreter_state.true_drawing)
        return;
    if (scan(format, &origin, &unused) < 1)
        origin = 1;
    if ((origin >= 1 && origin <= 9) || (origin >= 11 && origin <= 19))
        interpreter_state.label_origin = (int)origin;
    else if (origin == 21)
        interpreter_state.label_origin = 1; /* PCL's origin: the pen */
}

void set_relative_direction(const char *format)
{
    struct interpreter_state_t *s = &interpreter_state;
    double run = 1.0, rise = 0.0;
    if (!s->true_drawing)
        return;
    if (scan(format, &run, &rise) < 2)
        run = 1.0, rise = 0.0;
    run *= s->p2[0] - s->p1[0];
    rise *= s->p2[1] - s->p1[1];
    s->text_angle = run == 0.0 && rise == 0.0 ? 0.0 : atan2(rise, run);
}

void set_slant(const char *format)
{
    double tangent, unused;
    if (!interpreter_state.true_drawing)
        return;
    if (scan(format, &tangent, &unused) < 1 || !isfinite(tangent))
        tangent = 0.0;
    interpreter_state.slant = tangent;
}

void set_relative_size(const char *format)
{
    struct interpreter_state_t *s = &interpreter_state;
    double width = DEFAULT_RELATIVE_WIDTH, height = DEFAULT_RELATIVE_HEIGHT;
    if (!s->true_drawing)
        return;
    if (scan(format, &width, &height) < 2)
        width = DEFAULT_RELATIVE_WIDTH, height = DEFAULT_RELATIVE_HEIGHT;
    width *= fabs(s->p2[0] - s->p1[0]) * s->scale_x / PERCENT;
    height *= fabs(s->p2[1] - s->p1[1]) * s->scale_y / PERCENT;
    if (!(height > 0.0) || !isfinite(height) || !(width > 0.0) || !isfinite(width))
        return;
    s->text_height = height;
    s->char_width = width;
}

void set_extra_space(const char *format)
{
    double spaces = 0.0, lines = 0.0;
    if (!interpreter_state.true_drawing)
        return;
    int count = scan(format, &spaces, &lines);
    if (count < 1 || !isfinite(spaces))
        spaces = 0.0;
    if (count < 2 || !isfinite(lines))
        lines = 0.0;
    interpreter_state.extra_space[0] = spaces;
    interpreter_state.extra_space[1] = lines;
}

/* The letters' width in drawing units. */
static double letter_width(void)
{
    const struct interpreter_state_t *s = &interpreter_state;
    return s->char_width > 0.0 ? s->char_width : s->text_height * DEFAULT_WIDTH_PER_HEIGHT;
}

/* One character cell: across along the label, down to the next line. */
static double cell_across(void)
{
    return letter_width() * CELL_WIDTHS * (1.0 + interpreter_state.extra_space[0]);
}

static double cell_down(void)
{
    return interpreter_state.text_height * CELL_HEIGHTS * (1.0 + interpreter_state.extra_space[1]);
}

/* Moves the pen by a displacement along the label and across it (up). */
static void move_pen_in_label(double along, double up)
{
    struct interpreter_state_t *s = &interpreter_state;
    double c = cos(s->text_angle), n = sin(s->text_angle);
    double dx = along * c - up * n, dy = along * n + up * c;
    s->pen_position[0] += dx;
    s->pen_position[1] += dy;
    s->last_pair[0] = s->pen_position[0];
    s->last_pair[1] = s->pen_position[1];
}

void move_by_characters(const char *format)
{
    double across = 0.0, lines = 0.0;
    if (!interpreter_state.true_drawing)
        return;
    if (scan(format, &across, &lines) < 2) { /* CP alone: a carriage return and line feed */
        move_pen_in_label(0.0, -cell_down());
        return;
    }
    if (isfinite(across) && isfinite(lines))
        move_pen_in_label(across * cell_across(), lines * cell_down());
}

int set_label_terminator(FILE *plot)
{
    struct interpreter_state_t *s = &interpreter_state;
    int c;
    if (!s->true_drawing)
        return 0;
    s->pending_held = 0; /* the reader ended DT at its terminator character, which it has read */
    if (s->consumed_length == 0 || s->consumed[0] == ';') {
        s->label_terminator = ETX;
        s->terminator_printed = 0;
        return 0;
    }
    s->label_terminator = (unsigned char)s->consumed[0];
    s->terminator_printed = 0;
    /* ",0" or ",1" may follow: the mode; it ends with ";" or the next letter */
    if ((c = getc_unlocked(plot)) != ',') {
        if (c != EOF)
            ungetc(c, plot);
        return 0;
    }
    c = getc_unlocked(plot);
    if (c == '0')
        s->terminator_printed = 1;
    else if (c != '1' && c != EOF)
        ungetc(c, plot);
    return 0;
}

/* The label up to its terminator: what the reader read first, then the
   stream; carriage returns are kept, as they break the label's lines. */
static size_t read_until_terminator(FILE *plot, char *text, size_t capacity)
{
    struct interpreter_state_t *s = &interpreter_state;
    size_t length = 0;
    int ended = 0, c;
    for (size_t i = 0; i < s->consumed_length && !ended; ++i) {
        c = (unsigned char)s->consumed[i];
        ended = c == s->label_terminator;
        if ((!ended || s->terminator_printed) && length + 1 < capacity)
            text[length++] = (char)c;
    }
    while (!ended && (c = getc_unlocked(plot)) != EOF) {
        ended = c == s->label_terminator;
        if ((!ended || s->terminator_printed) && length + 1 < capacity)
            text[length++] = (char)c;
    }
    text[length] = '\0';
    s->pending_held = 0;
    return length;
}

/* LO's origin without the offset: 1-9. */
static int base_origin(void)
{
    int origin = interpreter_state.label_origin;
    return origin > OFFSET_ORIGINS ? origin - OFFSET_ORIGINS : origin;
}

/* One line's TEXT, its origin `down` lines below the label's start. */
static void draw_label_line(const char *text, double down)
{
    struct interpreter_state_t *s = &interpreter_state;
    int origin = base_origin();
    int column = (origin - 1) / 3, row = (origin - 1) % 3;
    double along = 0.0, up = -down * cell_down();
    double frame[2], angle, oblique, width_factor;
    ads_point where;
    struct entity_list list = {NULL, NULL, 0};
    if (text[0] == '\0')
        return;
    if (s->label_origin > OFFSET_ORIGINS) { /* half a letter off the pen, away from the label's side */
        along += column == 0 ? letter_width() / 2 : column == 2 ? -letter_width() / 2 : 0.0;
        up += row == 0 ? s->text_height / 2 : row == 2 ? -s->text_height / 2 : 0.0;
    }
    frame[0] = s->pen_position[0] + along * cos(s->text_angle) - up * sin(s->text_angle);
    frame[1] = s->pen_position[1] + along * sin(s->text_angle) + up * cos(s->text_angle);
    plot_to_drawing(frame, where);
    if (!point_is_finite(where) || !isfinite(s->text_height) || !in_window(where))
        return;
    angle = s->text_angle;
    if (s->rotation != 0)
        angle += paper_angle(0.0) * M_PI / 180.0;
    oblique = atan(s->slant);
    if (oblique > LARGEST_OBLIQUE)
        oblique = LARGEST_OBLIQUE;
    if (oblique < -LARGEST_OBLIQUE)
        oblique = -LARGEST_OBLIQUE;
    width_factor = letter_width() / (s->text_height * DEFAULT_WIDTH_PER_HEIGHT);
    /* Plot writers round SI's proportion their own way, and the host's font
       has its own: only a clearly other proportion widens or narrows. */
    if (fabs(width_factor - 1.0) <= PROPORTION_TOLERANCE)
        width_factor = 1.0;
    width_factor = round(width_factor * (1.0 + s->extra_space[0]) * WIDTH_STEPS) / WIDTH_STEPS;
    if (!(width_factor >= SMALLEST_WIDTH_FACTOR) || !isfinite(width_factor))
        width_factor = SMALLEST_WIDTH_FACTOR;
    add_to_list(&list, ads_buildlist(RTDXF0, "TEXT", 10, where, 40, s->text_height, 1, text, 50, angle, 0));
    if (horizontal_of[column] != 0 || vertical_of[row] != 0)
        add_to_list(&list, ads_buildlist(11, where, 72, horizontal_of[column], 73, vertical_of[row], 0));
    if (width_factor != 1.0)
        add_to_list(&list, ads_buildlist(41, width_factor, 0));
    if (oblique != 0.0)
        add_to_list(&list, ads_buildlist(51, oblique, 0));
    make_listed(&list);
}

/* Draws the label's lines (the text is cut at its line breaks) and moves
   the pen past it. */
static void draw_label_text(char *text, size_t length)
{
    double down = 0.0;
    length = label_to_latin1(text, length);
    size_t start = 0, last_line_start = 0;
    for (size_t i = 0; i <= length; ++i) {
        char c = text[i];
        if (i < length && c != LINE_FEED && c != CARRIAGE_RETURN)
            continue;
        text[i] = '\0';
        draw_label_line(text + start, down);
        if (i < length && c == LINE_FEED)
            down += 1.0, last_line_start = i + 1;
        else if (i < length)
            last_line_start = i + 1;
        start = i + 1;
    }
    /* The pen goes on after the last line's letters only where the next
       label would go on from them: origins at the label's start (LO 1-3,
       along the one text path drawn); after a centred or right-aligned
       label the plotter puts the pen back where the label began. */
    if (base_origin() <= 3)
        move_pen_in_label((double)(length - last_line_start) * cell_across(), -down * cell_down());
}

int draw_placed_label(FILE *plot)
{
    char *text = interpreter_state.label_text;
    draw_label_text(text, read_until_terminator(plot, text, LABEL_CAPACITY));
    return 0;
}

int buffer_label(FILE *plot)
{
    struct interpreter_state_t *s = &interpreter_state;
    if (!s->true_drawing)
        return 0;
    s->buffered_length = read_until_terminator(plot, s->buffered_label, LABEL_CAPACITY);
    return 0;
}

void print_buffered_label(const char *)
{
    struct interpreter_state_t *s = &interpreter_state;
    if (!s->true_drawing)
        return;
    memcpy(s->label_text, s->buffered_label, s->buffered_length + 1);
    draw_label_text(s->label_text, s->buffered_length);
}

int set_symbol_mode(FILE *)
{
    struct interpreter_state_t *s = &interpreter_state;
    if (!s->true_drawing)
        return 0;
    s->pending_held = 0; /* the reader ended SM at its character, which it has read */
    unsigned char c = s->consumed_length > 0 ? (unsigned char)s->consumed[0] : ';';
    s->symbol = c == ';' || c <= ' ' ? 0 : c;
    return 0;
}

void draw_symbol_at_pen(void)
{
    struct interpreter_state_t *s = &interpreter_state;
    char text[2] = {(char)s->symbol, '\0'};
    ads_point where;
    plot_to_drawing(s->pen_position, where);
    if (!point_is_finite(where) || !in_window(where))
        return;
    struct entity_list list = {NULL, NULL, 0};
    add_to_list(&list, ads_buildlist(RTDXF0, "TEXT", 10, where, 40, s->text_height, 1, text, 50,
                                     s->text_angle, 11, where, 72, 1, 73, 2, 0));
    make_listed(&list);
}
