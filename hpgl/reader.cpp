/* The instruction reader: cuts the plot stream into instructions, knowing no
   mnemonics, only the class of every byte. */
#include "reader.h"

#include <string.h>

#include "buffers.h"
#include "omitted.h"
#include "state.h"

static const char TOO_LONG_ALERT[] = "Keine HPGL/HPGL II - Datei ! \n";

#define ETX 3
#define CARRIAGE_RETURN 13
#define ESCAPE 27

enum byte_class {
    CLASS_OTHER,      /* ends the instruction, not stored */
    CLASS_SEPARATOR,  /* stored as one comma per run, or dropped */
    CLASS_KEPT,       /* digit, "-" or "." */
    CLASS_LETTER,     /* kept, and counts for the letter-pair rule */
    CLASS_FLAG,       /* stored, then ends the instruction */
    CLASS_ETX,        /* end of text */
    CLASS_TERMINATOR, /* ";" */
    CLASS_LINE,       /* carriage return or line feed, after PE, LB and lb */
    CLASS_ESCAPE      /* starts a sequence of the PCL wrapper; ends the instruction */
};

struct byte_classes {
    unsigned char of[256];
};

/* The classes after the mnemonics whose handlers read on in the stream:
   there a line end, a tab or a "+" ends the instruction, and the handler
   takes the bytes from there as they stand. */
static constexpr struct byte_classes make_read_on_classes(void)
{
    struct byte_classes t = {};
    for (int c = 'A'; c <= 'Z'; ++c)
        t.of[c] = CLASS_LETTER;
    for (int c = 'a'; c <= 'z'; ++c)
        t.of[c] = CLASS_LETTER;
    for (int c = '0'; c <= '9'; ++c)
        t.of[c] = CLASS_KEPT;
    t.of[(unsigned char)'-'] = CLASS_KEPT;
    t.of[(unsigned char)'.'] = CLASS_KEPT;
    t.of[(unsigned char)' '] = CLASS_SEPARATOR;
    t.of[(unsigned char)','] = CLASS_SEPARATOR;
    t.of[(unsigned char)':'] = CLASS_FLAG;
    t.of[(unsigned char)'<'] = CLASS_FLAG;
    t.of[(unsigned char)'='] = CLASS_FLAG;
    t.of[(unsigned char)'>'] = CLASS_FLAG;
    t.of[3] = CLASS_ETX;
    t.of[(unsigned char)';'] = CLASS_TERMINATOR;
    t.of[13] = CLASS_LINE;
    t.of[10] = CLASS_LINE;
    return t;
}

/* The classes everywhere else: plot writers wrap long coordinate lists over
   lines, indent with tabs and sign numbers with "+", all of which separate
   parameters as a blank does. */
static constexpr struct byte_classes make_byte_classes(void)
{
    struct byte_classes t = make_read_on_classes();
    t.of[(unsigned char)'\t'] = CLASS_SEPARATOR;
    t.of[(unsigned char)'+'] = CLASS_SEPARATOR;
    t.of[13] = CLASS_SEPARATOR;
    t.of[10] = CLASS_SEPARATOR;
    t.of[ESCAPE] = CLASS_ESCAPE;
    return t;
}

static constexpr struct byte_classes classes = make_byte_classes();
static constexpr struct byte_classes read_on_classes = make_read_on_classes();

/* Nonzero for the mnemonics whose handlers read the stream on: PE, LB and lb. */
static int reads_on(const char *mnemonic)
{
    return (mnemonic[0] == 'P' && mnemonic[1] == 'E') || (mnemonic[0] == 'L' && mnemonic[1] == 'B') ||
           (mnemonic[0] == 'l' && mnemonic[1] == 'b');
}

/* The most the buffer ever holds: the pending letters, every byte read and
   the terminating zero. */
static const size_t largest_instruction = MAX_INSTRUCTION_BYTES + 3;

/* Makes room for at least `needed` bytes, doubling so that long
   instructions cost linear time; 0, or -1 with the alert shown. */
static int reserve_instruction(size_t needed)
{
    struct interpreter_state_t *s = &interpreter_state;
    if (needed <= s->instruction_capacity)
        return 0;
    size_t capacity = s->instruction_capacity ? s->instruction_capacity : INSTRUCTION_START_CAPACITY;
    while (capacity < needed)
        capacity *= 2;
    if (capacity > largest_instruction)
        capacity = largest_instruction;
    char *grown = (char *)grow_block(s->instruction, capacity);
    if (grown == NULL)
        return -1;
    s->instruction = grown;
    s->instruction_capacity = capacity;
    return 0;
}

/* Reads the rest of a PCL sequence "ESC p [g] value param ... VALUE PARAM"
   (p '!' to '/', the group g and the combined parameters '`' to '~', the
   last one '@' to '_'), skipping the binary data that its W (and raster's
   V, transparent data's X) carries, so that no byte of a raster row or a
   font reads as an instruction. ESC %#A hands the stream to the wrapper's
   PCL, ESC %#B back to HP-GL/2. Other sequences (ESC E, ESC .) are read on
   as before in the plot: a p that ends an instruction anyway is dropped, the
   rest stays; in the wrapper's PCL a two-character sequence is consumed. */
static void skip_pcl_sequence(FILE *plot)
{
    struct interpreter_state_t *s = &interpreter_state;
    int p = getc_unlocked(plot);
    if (p == 'E' || p == '%') /* a reset or a change of language ends a picture */
        s->pcl_raster_open = 0;
    if (p < '!' || p > '/' || classes.of[p] != CLASS_OTHER) {
        if (p != EOF && !(s->pcl_context && p >= '0' && p <= '~'))
            ungetc(p, plot);
        return;
    }
    int g = getc_unlocked(plot);
    if (g < '`' || g > '~') { /* a sequence without a group: ESC %0B, ESC (8U */
        if (g != EOF)
            ungetc(g, plot);
        g = 0;
    }
    for (;;) {
        long value = 0;
        int c = getc_unlocked(plot), negative = c == '-';
        if (c == '+' || c == '-')
            c = getc_unlocked(plot);
        for (; c >= '0' && c <= '9'; c = getc_unlocked(plot))
            value = value < 100000000L ? value * 10 + (c - '0') : value;
        if (c == '.')
            for (c = getc_unlocked(plot); c >= '0' && c <= '9'; c = getc_unlocked(plot))
                ;
        if (c < '@' || c > '~') {
            if (c != EOF)
                ungetc(c, plot);
            return;
        }
        const int param = c & ~0x20, last = c < '`';
        const int raster = p == '*' && g == 'r', row = p == '*' && g == 'b' && (param == 'W' || param == 'V');
        if ((raster && param == 'A') || (row && !s->pcl_raster_open))
            count_pcl_raster();
        if (raster && (param == 'B' || param == 'C'))
            s->pcl_raster_open = 0;
        if (row || (raster && param == 'A'))
            s->pcl_raster_open = 1;
        if (p == '*' && g == 'c' && param == 'P')
            count_pcl_rectangle();
        if (p == '%' && (param == 'A' || param == 'B'))
            s->pcl_context = param == 'A';
        if ((param == 'W' || row || (p == '&' && g == 'p' && param == 'X')) && !negative)
            for (long skipped = 0; skipped < value && getc_unlocked(plot) != EOF; ++skipped)
                ;
        if (last)
            return;
    }
}

/* Passes over the wrapper's PCL up to its ESC %#B or the end of the file:
   its sequences as above, and its text, each run of printable characters
   counted, since the plot's instructions stand only in HP-GL/2. */
static void skip_pcl_context(FILE *plot)
{
    int in_text = 0;
    while (interpreter_state.pcl_context) {
        int c = getc_unlocked(plot);
        if (c == EOF)
            return;
        if (c == ESCAPE) {
            skip_pcl_sequence(plot);
            in_text = 0;
            continue;
        }
        const int printable = c > ' ' && c != 0x7F;
        if (printable && !in_text)
            count_pcl_text();
        in_text = printable || (in_text && c == ' ');
    }
}

int is_letter(char c)
{
    return read_on_classes.of[(unsigned char)c] == CLASS_LETTER;
}

int read_instruction(FILE *plot)
{
    struct interpreter_state_t *s = &interpreter_state;
    if (reserve_instruction(INSTRUCTION_START_CAPACITY) != 0)
        return -1;
    size_t length = 0;
    s->etx_seen = 0;
    s->opened_by_pair = s->pending_held;
    if (s->pending_held) {
        s->instruction[0] = s->pending_mnemonic[0];
        s->instruction[1] = s->pending_mnemonic[1];
        length = 2;
        s->pending_held = 0;
    }
    if (s->pcl_context)
        skip_pcl_context(plot);
    /* The counts live in locals while the bytes are stored and go back to the
       state at the end: a store of a byte may change any of the state, as far
       as the compiler knows, so it would load each again after every byte. */
    size_t chars_read = 0, consumed_length = 0;
    int comma_allowed = 1, status = 0;
    char *buffer = s->instruction;
    size_t capacity = s->instruction_capacity;
    const unsigned char *class_of = length == 2 && reads_on(buffer) ? read_on_classes.of : classes.of;
    enum instruction_end end;
    for (;;) {
        int c = getc_unlocked(plot);
        if (c == EOF) {
            end = END_EOF;
            break;
        }
        if (++chars_read > MAX_INSTRUCTION_BYTES) {
            ads_alert(TOO_LONG_ALERT);
            status = -1;
            break;
        }
        /* Kept as read for a label, whose text the classes would change. */
        if (length >= 2 && consumed_length < LABEL_CAPACITY)
            s->consumed[consumed_length++] = (char)c;
        unsigned char kind = class_of[c];
        if (kind == CLASS_SEPARATOR) {
            if (!comma_allowed)
                continue;
            c = ',';
            comma_allowed = 0;
        } else if (kind == CLASS_KEPT || kind == CLASS_LETTER) {
            comma_allowed = 1;
        } else if (kind != CLASS_FLAG) {
            if (kind == CLASS_ESCAPE)
                skip_pcl_sequence(plot);
            end = kind == CLASS_ETX          ? END_ETX
                  : kind == CLASS_TERMINATOR ? END_TERMINATOR
                  : kind == CLASS_LINE       ? END_LINE
                                             : END_OTHER;
            s->etx_seen = kind == CLASS_ETX;
            break;
        }
        if (length + 2 > capacity) {
            if (reserve_instruction(length + 2) != 0) {
                status = -1;
                break;
            }
            buffer = s->instruction;
            capacity = s->instruction_capacity;
        }
        buffer[length++] = (char)c;
        if (length == 2 && reads_on(buffer))
            class_of = read_on_classes.of;
        if (kind == CLASS_FLAG) {
            end = END_FLAG;
            break;
        }
        if (kind == CLASS_LETTER && length >= 3 && is_letter(buffer[length - 2])) {
            s->pending_mnemonic[0] = buffer[length - 2];
            s->pending_mnemonic[1] = buffer[length - 1];
            s->pending_held = 1;
            end = END_LETTER_PAIR;
            break;
        }
    }
    s->chars_read = chars_read;
    s->consumed_length = consumed_length;
    s->comma_allowed = comma_allowed;
    buffer[length] = '\0';
    s->instruction_length = length;
    if (status == 0)
        s->ended_by = end;
    return status;
}

/* Appends one byte while the text has room; the rest is read and dropped. */
static void append_text_byte(char *text, size_t capacity, size_t *length, int c)
{
    if (c != CARRIAGE_RETURN && *length + 1 < capacity)
        text[(*length)++] = (char)c;
}

void read_label_rest(FILE *plot, char *text, size_t capacity)
{
    struct interpreter_state_t *s = &interpreter_state;
    size_t length = 0;
    for (size_t i = 0; i < s->consumed_length && s->consumed[i] != ETX; ++i)
        append_text_byte(text, capacity, &length, (unsigned char)s->consumed[i]);
    if (!s->etx_seen) {
        int c;
        while ((c = getc_unlocked(plot)) != EOF && c != ETX)
            append_text_byte(text, capacity, &length, c);
    }
    text[length] = '\0';
    /* Letters that ended the instruction belong to the label. */
    s->pending_held = 0;
}

size_t parameter_start(void)
{
    return interpreter_state.instruction_length > 2 && interpreter_state.instruction[2] == ',' ? 3 : 2;
}

int read_encoded_rest(FILE *plot)
{
    struct interpreter_state_t *s = &interpreter_state;
    /* Letters that ended the instruction belong to the data. */
    s->pending_held = 0;
    /* Plotter-true drawing takes the bytes as read, the one that ended the
       reader too (a digit such as 191 ends it): the stored text lost it. */
    const char *from = s->true_drawing ? s->consumed : s->instruction + 2;
    size_t copied = s->true_drawing ? s->consumed_length : s->instruction_length - 2;
    if (s->true_drawing && s->ended_by == END_TERMINATOR && copied > 0)
        --copied; /* the ";" */
    if (make_pe_room(copied) != 0)
        return -1;
    memcpy(s->pe_buffer, from, copied);
    s->pe_length = (int)copied;
    /* A ";" that ended the instruction ended its data too. */
    if (s->ended_by != END_TERMINATOR) {
        unsigned char *buffer = s->pe_buffer;
        int length = s->pe_length;
        int room_until = s->pe_capacity - PE_ROOM;
        int c;
        while ((c = getc_unlocked(plot)) != EOF && c != ';') {
            buffer[length++] = (unsigned char)c;
            if (length > room_until) {
                s->pe_length = length;
                if (make_pe_room((size_t)length) != 0)
                    return -1;
                buffer = s->pe_buffer;
                room_until = s->pe_capacity - PE_ROOM;
            }
        }
        s->pe_length = length;
    }
    s->pe_buffer[s->pe_length] = '\0';
    return 0;
}
