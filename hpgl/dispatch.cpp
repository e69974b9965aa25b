/* The interpreter run: the reset at its start, the dispatch table and the
   loop that hands every instruction to the handler of its mnemonic. */
#include <stdio.h>

#include "handlers.h"
#include "hpgl.h"
#include "settings.h"

#define ANY_SECOND '*' /* a spelling whose second letter may be anything */

/* One row of the dispatch table. At most one handler is set; a row with none
   accepts its instruction without effect. The parameter format is the scan
   that the row's handler applies. */
struct dispatch_row {
    const char *spellings[2];
    const char *parameters;
    void (*handler)(void);
    void (*label_handler)(FILE *plot);
    int (*stream_handler)(FILE *plot);
};

/* Tested in this order; the first row that matches takes the instruction. */
static const struct dispatch_row dispatch_table[] = {
    {{"SP", "sp"}, "%u", select_pen, NULL, NULL},
    {{"PS", "ps"}, "%u,%u", set_plot_size, NULL, NULL},
    {{"CI", NULL}, "%lf", draw_circle, NULL, NULL},
    {{"AA", NULL}, "%lf,%lf,%lf,%lf", draw_arc, NULL, NULL},
    {{"LT", NULL}, "%d,%d,%d", select_line_type, NULL, NULL},
    {{"WG", NULL}, "%lf,%lf,%lf", draw_wedge, NULL, NULL},
    {{"RR", NULL}, "%lf,%lf", draw_rectangle, NULL, NULL},
    {{"LB", "lb"}, "label text, then the stream", NULL, draw_label, NULL},
    {{"DR", "dr"}, "%lf,%lf", NULL, NULL, NULL},
    {{"PW", "pw"}, "%lf", NULL, NULL, NULL},
    {{"PC", "pc"}, "%d,%d,%d,%d", NULL, NULL, NULL},
    {{"DI", "di"}, "%lf,%lf", set_direction, NULL, NULL},
    {{"SI", "si"}, "%lf,%lf", set_char_size, NULL, NULL},
    {{"SL", "sl"}, "%lf", NULL, NULL, NULL},
    {{"PE", NULL}, "encoded data, then the stream up to \";\"", NULL, NULL, draw_encoded_polyline},
    {{"P*", "p*"}, "%lf,%lf pairs", move_pen, NULL, NULL},
};

#define DISPATCH_ROWS (sizeof dispatch_table / sizeof dispatch_table[0])

static int spelling_matches(const char *spelling, const char *mnemonic)
{
    return spelling != NULL && spelling[0] == mnemonic[0] &&
           (spelling[1] == ANY_SECOND || spelling[1] == mnemonic[1]);
}

/* The row that takes the current instruction, or NULL when none does (an
   instruction shorter than a mnemonic is never taken). */
static const struct dispatch_row *find_row(void)
{
    if (interpreter_state.instruction_length < 2)
        return NULL;
    for (size_t i = 0; i < DISPATCH_ROWS; ++i) {
        const struct dispatch_row *row = &dispatch_table[i];
        if (spelling_matches(row->spellings[0], interpreter_state.instruction) ||
            spelling_matches(row->spellings[1], interpreter_state.instruction))
            return row;
    }
    return NULL;
}

/* Runs the current instruction's handler; -1 when the run must end. */
static int dispatch_instruction(FILE *plot)
{
    const struct dispatch_row *row = find_row();
    if (row == NULL)
        return 0;
    if (row->handler != NULL)
        row->handler();
    else if (row->label_handler != NULL)
        row->label_handler(plot);
    else if (row->stream_handler != NULL)
        return row->stream_handler(plot);
    return 0;
}

/* The fields that every run starts with afresh; the others are kept. */
static void reset_run(int render_mode, int deviation_percent)
{
    struct interpreter_state_t *s = &interpreter_state;
    s->pending_held = 0;
    s->pen_position[0] = s->pen_position[1] = 0.0;
    s->last_pair[0] = s->last_pair[1] = 0.0;
    s->pen_up = 1;
    s->relative_mode = 0;
    s->scale_x = s->scale_y = 0.025;
    s->render_mode = render_mode;
    s->deviation = deviation_percent * 0.001;
    s->pe_length = 0;
    /* The encoded pen starts lifted at the insertion point in every run, so
       no import draws a stray line from where the previous one stopped. */
    s->pe_pen_up = 1;
    s->pe_position[0] = importer_settings.insertion_point[0];
    s->pe_position[1] = importer_settings.insertion_point[1];
    s->plot_size_x = s->plot_size_y = 8000;
    s->circle_radius = s->wedge_radius = 0.0;
    s->rect_size_x = s->rect_size_y = 0.0;
    s->text_height = 2.5;
    s->text_angle = 0.0;
    s->char_height = 0.0;
    s->direction_run = s->direction_rise = 0.0;
}

void interpret_plot_file(FILE *plot, int render_mode, int deviation_percent)
{
    reset_run(render_mode, deviation_percent);
    if (interpreter_state.pe_capacity == 0 && grow_pe_buffer(PE_START_CAPACITY) != 0)
        return;
    interpreter_state.pe_buffer[0] = '\0';
    /* A read error ends the run like the end of the file; without this test
       the loop would never end. */
    while (!feof(plot) && !ferror(plot)) {
        if (read_instruction(plot) != 0)
            return;
        if (dispatch_instruction(plot) != 0)
            return;
    }
    ads_retvoid();
}
