/* The interpreter run: the dispatch table and the loop that hands every
   instruction to the handler of its mnemonic. */
#include "dispatch.h"

#include "buffers.h"
#include "encoded.h"
#include "figures.h"
#include "hpgl.h"
#include "labels.h"
#include "pen_moves.h"
#include "pens.h"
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
    {{"LT", NULL}, "%d,%d,%d", select_line_type, NULL},
    {{"WG", NULL}, "%lf,%lf,%lf", draw_wedge, NULL},
    {{"RR", NULL}, "%lf,%lf", draw_rectangle, NULL},
    {{"LB", "lb"}, NULL, NULL, draw_label},  /* the text from 2, then the stream up to ETX */
    {{"DR", "dr"}, "%lf,%lf", NULL, NULL},
    {{"PW", "pw"}, "%lf", NULL, NULL},
    {{"PC", "pc"}, "%d,%d,%d,%d", NULL, NULL},
    {{"DI", "di"}, "%lf,%lf", set_direction, NULL},
    {{"SI", "si"}, "%lf,%lf", set_char_size, NULL},
    {{"SL", "sl"}, "%lf", NULL, NULL},
    {{"IN", "in"}, "", initialize_plotter, NULL},  /* these five act with plotter-true scale only */
    {{"DF", "df"}, "", set_default_values, NULL},
    {{"IP", "ip"}, "%lf,%lf,%lf,%lf", input_scaling_points, NULL},
    {{"IR", "ir"}, "%lf,%lf,%lf,%lf", input_relative_points, NULL},
    {{"SC", "sc"}, "%lf,%lf,%lf,%lf,%lf,%lf,%lf", set_scale, NULL},
    {{"PE", NULL}, NULL, NULL, draw_encoded_polyline},  /* data from 2, then the stream up to ";" */
    {{"P*", "p*"}, "%lf,%lf", move_pen, NULL},  /* pair after pair */
};

#define DISPATCH_ROWS (sizeof dispatch_table / sizeof dispatch_table[0])

static int spelling_matches(const char *spelling, const char *mnemonic)
{
    return spelling != NULL && spelling[0] == mnemonic[0] &&
           (spelling[1] == ANY_SECOND || spelling[1] == mnemonic[1]);
}

#define LETTERS 52 /* A-Z, then a-z */

/* A letter's place among LETTERS, or -1 for any other byte. */
static int letter_index(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return 26 + (c - 'a');
    return -1;
}

/* The row of the table that takes a mnemonic, or NULL when none does. */
static const struct dispatch_row *search_row(const char *mnemonic)
{
    for (size_t i = 0; i < DISPATCH_ROWS; ++i) {
        const struct dispatch_row *row = &dispatch_table[i];
        if (spelling_matches(row->spellings[0], mnemonic) || spelling_matches(row->spellings[1], mnemonic))
            return row;
    }
    return NULL;
}

/* The row that takes the current instruction, or NULL when none does (an
   instruction shorter than a mnemonic is never taken). */
static const struct dispatch_row *find_row(void)
{
    /* The row depends on the two letters only, and plots use a few
       mnemonics over and over (PU, PA, PD, PA ...): the search's answer for
       each pair of letters is kept the first time it is made. */
    static short known[LETTERS][LETTERS]; /* 0: not searched yet; else the row's index + 1, or -1 for none */
    const char *mnemonic = interpreter_state.instruction;
    if (interpreter_state.instruction_length < 2)
        return NULL;
    int first = letter_index(mnemonic[0]), second = letter_index(mnemonic[1]);
    if (first < 0 || second < 0)
        return search_row(mnemonic);
    short *answer = &known[first][second];
    if (*answer == 0) {
        const struct dispatch_row *row = search_row(mnemonic);
        *answer = row != NULL ? (short)(row - dispatch_table + 1) : -1;
    }
    return *answer > 0 ? &dispatch_table[*answer - 1] : NULL;
}

int dispatch_instruction(FILE *plot)
{
    const struct dispatch_row *row = find_row();
    if (row == NULL)
        return 0;
    if (row->handler != NULL)
        row->handler(row->format);
    else if (row->reads_on != NULL)
        return row->reads_on(plot);
    return 0;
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
