/* Instructions that can change a drawing but that a run did not carry out.
   Only mnemonics of HP-GL/2 and HP-GL that draw, or change what is drawn,
   are listed; set-up, queries, output and buffer control (IN, DF, BP, CO,
   VS, FS, OA, OI, ...) and text that only looks like a mnemonic are not. */
#include "omitted.h"

#include <stdio.h>
#include <string.h>

#include "reader.h"
#include "state.h"

/* Which option, if any, carries an instruction out. */
enum carried_out_by { BY_NONE, BY_TRUE_SCALE, BY_TRUE_DRAWING };

static const struct countable_instruction {
    char mnemonic[13]; /* two letters, or the name of what is no instruction */
    enum carried_out_by by;
} countable[] = {
    /* vector group */
    {"AR", BY_TRUE_DRAWING},
    {"AT", BY_TRUE_DRAWING},
    {"RT", BY_TRUE_DRAWING},
    {"BZ", BY_TRUE_DRAWING},
    {"BR", BY_TRUE_DRAWING},
    /* polygon group */
    {"EA", BY_TRUE_DRAWING},
    {"ER", BY_TRUE_DRAWING},
    {"EW", BY_TRUE_DRAWING},
    {"EP", BY_TRUE_DRAWING},
    {"FP", BY_TRUE_DRAWING},
    {"PM", BY_TRUE_DRAWING},
    {"RA", BY_TRUE_DRAWING},
    /* line and fill attributes */
    {"FT", BY_TRUE_DRAWING},
    {"LA", BY_NONE},
    {"PW", BY_TRUE_DRAWING},
    {"WU", BY_TRUE_DRAWING},
    {"PT", BY_NONE},
    {"RF", BY_NONE},
    {"UF", BY_NONE},
    {"UL", BY_TRUE_DRAWING},
    {"SV", BY_NONE},
    {"SM", BY_TRUE_DRAWING},
    {"XT", BY_NONE},
    {"YT", BY_NONE},
    {"TL", BY_NONE},
    /* characters and labels */
    {"CP", BY_TRUE_DRAWING},
    {"DR", BY_TRUE_DRAWING},
    {"DV", BY_NONE},
    {"ES", BY_TRUE_DRAWING},
    {"LO", BY_TRUE_DRAWING},
    {"SL", BY_TRUE_DRAWING},
    {"SR", BY_TRUE_DRAWING},
    {"SA", BY_TRUE_DRAWING},
    {"SS", BY_TRUE_DRAWING},
    {"CS", BY_TRUE_DRAWING},
    {"CA", BY_TRUE_DRAWING},
    {"SD", BY_NONE},
    {"AD", BY_NONE},
    {"DT", BY_TRUE_DRAWING},
    {"LM", BY_NONE},
    {"PB", BY_TRUE_DRAWING},
    {"BL", BY_TRUE_DRAWING},
    {"TD", BY_NONE},
    {"DL", BY_NONE},
    {"UC", BY_NONE},
    /* configuration */
    {"IP", BY_TRUE_SCALE},
    {"IR", BY_TRUE_SCALE},
    {"SC", BY_TRUE_SCALE},
    {"RO", BY_TRUE_DRAWING},
    {"IW", BY_TRUE_DRAWING},
    {"PG", BY_TRUE_DRAWING},
    {"FR", BY_TRUE_DRAWING},
    {"AF", BY_TRUE_DRAWING},
    {"AH", BY_NONE},
    /* pen colours */
    {"PC", BY_TRUE_DRAWING},
    {"NP", BY_TRUE_DRAWING},
    {"CR", BY_TRUE_DRAWING},
    {"TR", BY_NONE},
    {"MC", BY_NONE},
    /* the plot's PCL wrapper */
    {"PCL-Raster", BY_NONE},
    {"PCL-Text", BY_NONE},
    {"PCL-Rechteck", BY_NONE},
};

#define PCL_RASTER_ROW (COUNTABLE_ROWS - 3)
#define PCL_TEXT_ROW (COUNTABLE_ROWS - 2)
#define PCL_RECTANGLE_ROW (COUNTABLE_ROWS - 1)

#define COUNTABLE_ROWS ((int)(sizeof countable / sizeof countable[0]))

#define LIST_CAPACITY (COUNTABLE_ROWS * 32)

static long counts[COUNTABLE_ROWS];
static int first_seen[COUNTABLE_ROWS]; /* rows in the order the run met them */
static int seen_rows;
static int glued_before; /* the last instruction was a bare mnemonic ended by the next one's letters */
static int across_glue;  /* the current one is made of the letters of two */

static char upper(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

int omitted_row(const char mnemonic[2])
{
    const char first = upper(mnemonic[0]), second = upper(mnemonic[1]);
    for (int row = 0; row < COUNTABLE_ROWS; ++row)
        if (countable[row].mnemonic[0] == first && countable[row].mnemonic[1] == second &&
            countable[row].mnemonic[2] == '\0')
            return row;
    return NOT_COUNTED;
}

static int carried_out(int row)
{
    switch (countable[row].by) {
    case BY_TRUE_SCALE: return interpreter_state.true_scale;
    case BY_TRUE_DRAWING: return interpreter_state.true_drawing;
    case BY_NONE: break;
    }
    return 0;
}

void follow_instruction(void)
{
    const struct interpreter_state_t *s = &interpreter_state;
    /* A label or encoded data that took the letters opens nothing. */
    across_glue = glued_before && s->opened_by_pair;
    /* A separator before the letters (",DR" at a line's start) makes no bare mnemonic. */
    glued_before = !across_glue && s->instruction_length == 3 && s->ended_by == END_LETTER_PAIR &&
                   is_letter(s->instruction[0]);
}

static void count_row(int row)
{
    if (counts[row]++ == 0)
        first_seen[seen_rows++] = row;
}

int made_across_mnemonics(void)
{
    return across_glue;
}

void count_omitted(int row)
{
    if (!across_glue && !carried_out(row))
        count_row(row);
}

void count_pcl_raster(void)
{
    count_row(PCL_RASTER_ROW);
}

void count_pcl_text(void)
{
    count_row(PCL_TEXT_ROW);
}

void count_pcl_rectangle(void)
{
    count_row(PCL_RECTANGLE_ROW);
}

void reset_omitted(void)
{
    memset(counts, 0, sizeof counts);
    seen_rows = 0;
    glued_before = across_glue = 0;
}

/* Appends text while the list has room; the list is never cut mid-entry
   because its room holds every row. */
static void append(char *list, const char *text)
{
    size_t length = strlen(list);
    snprintf(list + length, LIST_CAPACITY - length, "%s", text);
}

/* The rows seen, most frequent first; rows of equal count in the order met. */
static void order_by_count(int rows[COUNTABLE_ROWS])
{
    memcpy(rows, first_seen, sizeof first_seen[0] * (size_t)seen_rows);
    for (int i = 1; i < seen_rows; ++i)
        for (int j = i; j > 0 && counts[rows[j]] > counts[rows[j - 1]]; --j) {
            int row = rows[j];
            rows[j] = rows[j - 1];
            rows[j - 1] = row;
        }
}

/* The line naming the seen rows that the option would carry out. */
static void print_hint(const int rows[COUNTABLE_ROWS], enum carried_out_by by, const char *prefix)
{
    char list[LIST_CAPACITY] = "";
    for (int i = 0; i < seen_rows; ++i) {
        if (countable[rows[i]].by != by)
            continue;
        if (list[0] != '\0')
            append(list, ", ");
        append(list, countable[rows[i]].mnemonic);
    }
    if (list[0] != '\0')
        ads_printf("%s%s\n", prefix, list);
}

/* Sets the host's variable of the counts to the rows seen, in the line's
   order, as a list of mnemonic and count; a run with none removes what an
   earlier run set. */
static void publish_counts(const int rows[COUNTABLE_ROWS])
{
    struct resbuf *list = NULL, **tail = &list;
    for (int i = 0; i < seen_rows; ++i) {
        *tail = ads_buildlist(RTSTR, countable[rows[i]].mnemonic, RTLONG, counts[rows[i]], 0);
        if (*tail == NULL) {
            ads_relrb(list);
            return;
        }
        tail = &(*tail)->rbnext->rbnext;
    }
    ads_putsym(OMITTED_SYMBOL, list);
    ads_relrb(list);
    interpreter_state.omitted_published = seen_rows > 0;
}

void report_omitted(void)
{
    int rows[COUNTABLE_ROWS];
    char list[LIST_CAPACITY] = "";
    order_by_count(rows);
    if (seen_rows == 0) {
        if (interpreter_state.omitted_published)
            publish_counts(rows);
        return;
    }
    for (int i = 0; i < seen_rows; ++i) {
        char entry[48];
        snprintf(entry, sizeof entry, "%s%s %ld", i ? ", " : "", countable[rows[i]].mnemonic,
                 counts[rows[i]]);
        append(list, entry);
    }
    ads_printf("%s%s\n", OMITTED_PREFIX, list);
    print_hint(rows, BY_TRUE_DRAWING, TRUE_DRAWING_HINT_PREFIX);
    print_hint(rows, BY_TRUE_SCALE, TRUE_SCALE_HINT_PREFIX);
    publish_counts(rows);
}
