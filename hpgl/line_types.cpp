/* Line types drawn plotter-true: LT's patterns, in percent of the pattern
   length, become host linetypes in millimetres; UL replaces a pattern. */
#include "line_types.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "reader.h"
#include "state.h"

#define NAME_CAPACITY 64
#define PERCENT 100.0
#define MAX_DASHES 12 /* as many dashes as a linetype holds */
#define RELATIVE_MODE 0
#define ABSOLUTE_MODE 1
#define LINETYPE_ALIGNMENT 65 /* 'A': the one alignment linetypes have */

static const char LINETYPE_TABLE[] = "LTYPE";
static const char LINETYPE_NAME_FORMAT[] = "HP_%s%d_%sMM";
static const char FIXED_PREFIX[] = "LT";
static const char USER_PREFIX[] = "UL";
static const char DESCRIPTION_FORMAT[] = "HP-GL line type %d, %s mm";

/* The default patterns of line types 0-8: pen down and pen up in turn,
   percent of the pattern length; a down of 0 is a dot. Line type 0 dots
   the points: a dot in every pattern length. */
struct default_pattern {
    int count;
    double gaps[8];
};
static const struct default_pattern default_patterns[LINE_TYPE_COUNT + 1] = {
    {2, {0, 100}},
    {2, {0, 100}},
    {2, {50, 50}},
    {2, {70, 30}},
    {4, {80, 10, 0, 10}},
    {4, {70, 10, 10, 10}},
    {6, {50, 10, 10, 10, 10, 10}},
    {6, {70, 10, 0, 10, 0, 10}},
    {8, {50, 10, 0, 10, 10, 10, 0, 10}},
};

/* The run's numbers after the mnemonic, up to `capacity` of them; the
   count read. */
static int scan_numbers(double *values, int capacity)
{
    const char *at = interpreter_state.instruction + parameter_start();
    int count = 0;
    while (count < capacity) {
        char *end;
        double v = strtod(at, &end);
        if (end == at)
            break;
        values[count++] = v;
        at = end;
        if (*at != ',')
            break;
        ++at;
    }
    return count;
}

void define_user_line_type(const char *)
{
    double v[MAX_USER_GAPS + 1];
    double sum = 0.0;
    int count, index;
    if (!interpreter_state.true_drawing)
        return;
    count = scan_numbers(v, MAX_USER_GAPS + 1);
    if (count == 0) {
        memset(interpreter_state.user_gap_count, 0, sizeof interpreter_state.user_gap_count);
        return;
    }
    if (!(fabs(v[0]) >= 1.0 && fabs(v[0]) < LINE_TYPE_COUNT + 1.0))
        return;             /* before the conversion: a number past an int's range has none */
    index = abs((int)v[0]); /* UL-n is ULn */
    for (int i = 1; i < count; ++i) {
        if (!(v[i] >= 0.0) || !isfinite(v[i]))
            return; /* a gap below 0 voids the instruction */
        sum += v[i];
    }
    if (count > 1 && !(sum > 0.0))
        return;
    interpreter_state.user_gap_count[index - 1] = count - 1;
    for (int i = 1; i < count; ++i)
        interpreter_state.user_gaps[index - 1][i - 1] = v[i] / sum * PERCENT;
}

/* The length in millimetres as the name shows it: two decimals at most,
   no trailing zeros. */
static void length_text(double length_mm, char *text, size_t capacity)
{
    size_t n;
    snprintf(text, capacity, "%.2f", length_mm);
    n = strlen(text);
    while (n > 0 && text[n - 1] == '0')
        text[--n] = '\0';
    if (n > 0 && text[n - 1] == '.')
        text[--n] = '\0';
}

void line_pattern_name(int line_type, int user, double length_mm, char *name, int capacity)
{
    char length[32];
    length_text(length_mm, length, sizeof length);
    snprintf(name, (size_t)capacity, LINETYPE_NAME_FORMAT, user ? USER_PREFIX : FIXED_PREFIX, line_type,
             length);
}

/* The pattern's dashes in millimetres (down positive, up negative, a dot 0)
   from its gaps in percent: an up of 0 joins the downs on either side, and
   a last down joins the first one, since the pattern repeats. The count of
   dashes, 0 when the pattern draws solid or does not fit a linetype. */
static int pattern_dashes(const double *gaps, int count, double length_mm, double *dashes)
{
    double merged[MAX_USER_GAPS];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        double part = gaps[i] * length_mm / PERCENT;
        int down = i % 2 == 0;
        if (!down && part == 0.0)
            continue; /* no gap: the next down goes on from this one */
        if (down && n > 0 && merged[n - 1] >= 0.0)
            merged[n - 1] += part;
        else
            merged[n++] = down ? part : -part;
    }
    if (n > 1 && merged[n - 1] >= 0.0 && merged[0] >= 0.0) {
        merged[0] += merged[n - 1];
        --n;
    }
    if (n < 2 || n > MAX_DASHES)
        return 0;
    memcpy(dashes, merged, (size_t)n * sizeof merged[0]);
    return n;
}

/* The pattern length in millimetres from a length as LT gave it. */
static double length_in_mm(double length, int mode)
{
    const struct interpreter_state_t *s = &interpreter_state;
    if (mode == ABSOLUTE_MODE)
        return length;
    return hypot(s->p2[0] - s->p1[0], s->p2[1] - s->p1[1]) * s->scale_x * length / PERCENT;
}

/* Nonzero when the host's linetype of this name has exactly these dashes. */
static int linetype_matches(const char *name, const double *dashes, int count)
{
    struct resbuf *record = ads_tblsearch(LINETYPE_TABLE, name, 0);
    int found = 0, matches = record != NULL;
    for (struct resbuf *rb = record; rb != NULL; rb = rb->rbnext)
        if (rb->restype == 49) {
            if (found >= count || rb->resval.rreal != dashes[found])
                matches = 0;
            ++found;
        }
    if (record != NULL)
        ads_relrb(record);
    return matches && found == count;
}

/* Defines the linetype in the host unless it has it as it should be. */
static void make_linetype(const char *name, int line_type, double length_mm, const double *dashes, int count)
{
    char description[NAME_CAPACITY];
    char length[32];
    struct resbuf *list, *tail;
    double total = 0.0;
    if (linetype_matches(name, dashes, count))
        return;
    for (int i = 0; i < count; ++i)
        total += fabs(dashes[i]);
    length_text(length_mm, length, sizeof length);
    snprintf(description, sizeof description, DESCRIPTION_FORMAT, line_type, length);
    list = ads_buildlist(RTDXF0, LINETYPE_TABLE, 2, name, 70, 0, 3, description, 72, LINETYPE_ALIGNMENT, 73,
                         count, 40, total, 0);
    if (list == NULL)
        return;
    for (tail = list; tail->rbnext != NULL; tail = tail->rbnext)
        ;
    for (int i = 0; i < count; ++i) {
        tail->rbnext = ads_buildlist(49, dashes[i], 0);
        if (tail->rbnext == NULL)
            break;
        tail = tail->rbnext;
    }
    ads_entmake(list);
    ads_relrb(list);
}

void give_line_pattern(const char *layer, int line_type, int count, double length, int mode)
{
    struct interpreter_state_t *s = &interpreter_state;
    const double *gaps;
    double dashes[MAX_DASHES];
    double length_mm;
    char name[NAME_CAPACITY];
    int index, user, gap_count, dash_count;
    if (!s->true_drawing || line_type < -LINE_TYPE_COUNT || line_type > LINE_TYPE_COUNT)
        return;
    index = abs(line_type);
    /* A length of 0 or below, or a mode other than 0 and 1, voids both;
       a length or mode not given keeps the last one. */
    if (count >= 3 && (mode == RELATIVE_MODE || mode == ABSOLUTE_MODE) && length > 0.0 && isfinite(length)) {
        s->pattern_length = length;
        s->pattern_mode = mode;
    } else if (count == 2 && length > 0.0 && isfinite(length)) {
        s->pattern_length = length;
    }
    length_mm = length_in_mm(s->pattern_length, s->pattern_mode);
    user = index > 0 && s->user_gap_count[index - 1] > 0;
    gaps = user ? s->user_gaps[index - 1] : default_patterns[index].gaps;
    gap_count = user ? s->user_gap_count[index - 1] : default_patterns[index].count;
    dash_count =
        length_mm > 0.0 && isfinite(length_mm) ? pattern_dashes(gaps, gap_count, length_mm, dashes) : 0;
    if (dash_count == 0) {
        ads_command(RTSTR, "_.LAYER", RTSTR, "_LType", RTSTR, "CONTINUOUS", RTSTR, layer, RTSTR, "", RTNONE);
        return;
    }
    line_pattern_name(line_type, user, length_mm, name, sizeof name);
    make_linetype(name, line_type, length_mm, dashes, dash_count);
    ads_command(RTSTR, "_.LAYER", RTSTR, "_LType", RTSTR, name, RTSTR, layer, RTSTR, "", RTNONE);
}
