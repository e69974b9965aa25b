/* The interpreter run: the dispatch table and the loop that hands every
   instruction to the handler of its mnemonic. */
#include "dispatch.h"

#include "arcs.h"
#include "beziers.h"
#include "buffers.h"
#include "character_sets.h"
#include "configuration.h"
#include "encoded.h"
#include "figures.h"
#include "hpgl.h"
#include "label_placement.h"
#include "labels.h"
#include "line_types.h"
#include "omitted.h"
#include "pen_colours.h"
#include "pen_moves.h"
#include "pen_widths.h"
#include "pens.h"
#include "polygon_group.h"
#include "reader.h"
#include "scaling.h"
#include "state.h"

#define ANY_SECOND '*' /* a spelling whose second letter may be anything */

/* One row of the dispatch table. At most one handler is set; a row with none
   accepts its instruction without effect. A handler of parameters is given
   the row's format, the one place where each row's scan is written. */
struct dispatch_row {
    const char *spellings[2];
    const char *format;                  /* the parameters' scan from 2 or 3; NULL: read on */
    void (*handler)(const char *format); /* takes the instruction's parameters */
    int (*reads_on)(FILE *plot);         /* reads on in the stream; -1 ends the run */
};

/* Tested in this order; the first row that matches takes the instruction. */
static const struct dispatch_row dispatch_table[] = {
    {{"SP", "sp"}, "%lld", select_pen, NULL},
    {{"PS", "ps"}, "%u,%u", set_plot_size, NULL},
    {{"CI", NULL}, "%lf", draw_circle, NULL},
    {{"AA", NULL}, "%lf,%lf,%lf,%lf", draw_arc, NULL},
    {{"LT", NULL}, "%d,%lf,%d", select_line_type, NULL},
    {{"WG", NULL}, "%lf,%lf,%lf", draw_wedge, NULL},
    {{"RR", NULL}, "%lf,%lf", draw_rectangle, NULL},
    {{"LB", "lb"}, NULL, NULL, draw_label},                  /* the text from 2, then the stream up to ETX */
    {{"DR", "dr"}, "%lf,%lf", set_relative_direction, NULL}, /* with plotter-true drawing only */
    {{"PW", "pw"}, "%lf,%lf", set_pen_width, NULL},          /* acts with plotter-true drawing only */
    {{"PC", "pc"}, "%lf,%lf,%lf,%lf", set_pen_colour, NULL}, /* with plotter-true drawing only */
    {{"DI", "di"}, "%lf,%lf", set_direction, NULL},
    {{"SI", "si"}, "%lf,%lf", set_char_size, NULL},
    {{"SL", "sl"}, "%lf", set_slant, NULL},       /* with plotter-true drawing only */
    {{"IN", "in"}, "", initialize_plotter, NULL}, /* these five act with plotter-true scale only */
    {{"DF", "df"}, "", set_default_values, NULL},
    {{"IP", "ip"}, "%lf,%lf,%lf,%lf", input_scaling_points, NULL},
    {{"IR", "ir"}, "%lf,%lf,%lf,%lf", input_relative_points, NULL},
    {{"SC", "sc"}, "%lf,%lf,%lf,%lf,%lf,%lf,%lf", set_scale, NULL},
    {{"AR", "ar"}, "%lf,%lf,%lf,%lf", draw_relative_arc, NULL}, /* these act with plotter-true drawing only */
    {{"AT", "at"}, "%lf,%lf,%lf,%lf,%lf", draw_three_point_arc, NULL},
    {{"RT", "rt"}, "%lf,%lf,%lf,%lf,%lf", draw_relative_three_point_arc, NULL},
    {{"BZ", "bz"}, "%lf", draw_bezier_absolute, NULL}, /* curve after curve */
    {{"BR", "br"}, "%lf", draw_bezier_relative, NULL},
    {{"WU", "wu"}, "%d", set_width_unit, NULL},
    {{"RO", "ro"}, "%lf", rotate_plot, NULL},
    {{"IW", "iw"}, "%lf,%lf,%lf,%lf", set_window, NULL},
    {{"PG", "pg"}, "%lf,%lf", advance_page, NULL}, /* without the option a pen move */
    {{"FR", "fr"}, "", advance_page, NULL},
    {{"AF", "af"}, "", advance_page, NULL},
    {{"PM", "pm"}, "%d", set_polygon_mode, NULL}, /* without the option a pen move */
    {{"EP", "ep"}, "", edge_polygon, NULL},
    {{"FP", "fp"}, "%d", fill_polygon, NULL},
    {{"FT", "ft"}, "%lf,%lf,%lf", set_fill_type, NULL},
    {{"EA", "ea"}, "%lf,%lf", edge_rectangle_absolute, NULL},
    {{"ER", "er"}, "%lf,%lf", edge_rectangle_relative, NULL},
    {{"RA", "ra"}, "%lf,%lf", fill_rectangle_absolute, NULL},
    {{"EW", "ew"}, "%lf,%lf,%lf", edge_wedge, NULL},
    {{"LO", "lo"}, "%lf", set_label_origin, NULL},
    {{"SR", "sr"}, "%lf,%lf", set_relative_size, NULL},
    {{"ES", "es"}, "%lf,%lf", set_extra_space, NULL},
    {{"CP", "cp"}, "%lf,%lf", move_by_characters, NULL},
    {{"DT", "dt"}, NULL, NULL, set_label_terminator}, /* its terminator character, then the mode */
    {{"SM", "sm"}, NULL, NULL, set_symbol_mode},      /* its character */
    {{"BL", "bl"}, NULL, NULL, buffer_label},         /* the label up to its terminator */
    {{"PB", "pb"}, "", print_buffered_label, NULL},
    {{"CS", "cs"}, "%d", designate_standard_set, NULL},
    {{"CA", "ca"}, "%d", designate_alternate_set, NULL},
    {{"SS", "ss"}, "", select_standard_set, NULL},
    {{"SA", "sa"}, "", select_alternate_set, NULL},
    {{"UL", "ul"},
     "",
     define_user_line_type,
     NULL}, /* its index and up to twenty gaps, read by the handler */
    {{"NP", "np"}, "%lf", set_palette_size, NULL},
    {{"CR", "cr"}, "%lf,%lf,%lf,%lf,%lf,%lf", set_colour_range, NULL},
    {{"PE", NULL}, NULL, NULL, draw_encoded_polyline}, /* data from 2, then the stream up to ";" */
    {{"P*", "p*"}, "%lf,%lf", move_pen, NULL},         /* pair after pair */
};

#define DISPATCH_ROWS (sizeof dispatch_table / sizeof dispatch_table[0])

static int spelling_matches(const char *spelling, const char *mnemonic)
{
    return spelling != NULL && spelling[0] == mnemonic[0] &&
           (spelling[1] == ANY_SECOND || spelling[1] == mnemonic[1]);
}

/* The row the loop over the table finds for the mnemonic, or NULL. */
static const struct dispatch_row *search_table(const char *mnemonic)
{
    for (size_t i = 0; i < DISPATCH_ROWS; ++i) {
        const struct dispatch_row *row = &dispatch_table[i];
        if (spelling_matches(row->spellings[0], mnemonic) || spelling_matches(row->spellings[1], mnemonic))
            return row;
    }
    return NULL;
}

/* The answers of the table for a mnemonic of two ASCII bytes, once found. */
struct found_rows {
    unsigned char known; /* 0 until looked up */
    unsigned char row;   /* index in dispatch_table + 1, 0 for none */
    short counted_row;   /* the row among the counted instructions */
};

#define ASCII 128

/* The row that takes the current instruction, or NULL when none does (an
   instruction shorter than a mnemonic is never taken); *counted_row is the
   mnemonic's row among the instructions counted when not carried out. */
static const struct dispatch_row *find_row(int *counted_row)
{
    /* Plots alternate a few mnemonics for long runs (PU, PA, PD), and the
       rows depend on the two letters only: each answer is kept. */
    static struct found_rows found[ASCII][ASCII];
    const char *mnemonic = interpreter_state.instruction;
    *counted_row = NOT_COUNTED;
    if (interpreter_state.instruction_length < 2)
        return NULL;
    unsigned char first = (unsigned char)mnemonic[0], second = (unsigned char)mnemonic[1];
    if (first >= ASCII || second >= ASCII) {
        *counted_row = omitted_row(mnemonic);
        return search_table(mnemonic);
    }
    struct found_rows *f = &found[first][second];
    if (!f->known) {
        const struct dispatch_row *row = search_table(mnemonic);
        f->row = row != NULL ? (unsigned char)(row - dispatch_table + 1) : 0;
        f->counted_row = (short)omitted_row(mnemonic);
        f->known = 1;
    }
    *counted_row = f->counted_row;
    return f->row != 0 ? &dispatch_table[f->row - 1] : NULL;
}

int dispatch_instruction(FILE *plot)
{
    int counted_row;
    const struct dispatch_row *row = find_row(&counted_row);
    follow_instruction();
    if (counted_row != NOT_COUNTED)
        count_omitted(counted_row);
    /* Plotter-true drawing has handlers for most mnemonics, which the
       letters of two mnemonics written together would reach; the classic
       rendering keeps the reader's rule as it always was. */
    if (row == NULL || (interpreter_state.true_drawing && made_across_mnemonics()))
        return 0;
    if (row->handler != NULL)
        row->handler(row->format);
    else if (row->reads_on != NULL)
        return row->reads_on(plot);
    return 0;
}

/* The run's instructions until the end of the file: 0, or -1 when the run
   had to end early (alert shown). */
static int interpret_instructions(FILE *plot)
{
    if (interpreter_state.pe_capacity == 0 && grow_pe_buffer(PE_START_CAPACITY) != 0)
        return -1;
    interpreter_state.pe_buffer[0] = '\0';
    /* A read error ends the run like the end of the file; without this test
       the loop would never end. */
    while (!feof(plot) && !ferror(plot)) {
        if (read_instruction(plot) != 0)
            return -1;
        if (dispatch_instruction(plot) != 0)
            return -1;
    }
    return 0;
}

void interpret_plot_file(FILE *plot, int render_mode, int deviation_percent)
{
    reset_run(render_mode, deviation_percent);
    int status = interpret_instructions(plot);
    /* Also a run that ended early names what it left out so far. */
    report_omitted();
    outline_free(&interpreter_state.polygon);
    if (status == 0)
        ads_retvoid();
}
