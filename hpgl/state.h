/* The interpreter's state: one record for the life of the loaded program. */
#ifndef HPGL_STATE_H
#define HPGL_STATE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "ads.h"
#include "outline.h"

/* Bytes read for one instruction before the reader gives up (the fuzz
   build sets a smaller one). */
#ifndef MAX_INSTRUCTION_BYTES
#define MAX_INSTRUCTION_BYTES (16u * 1024u * 1024u)
#endif
/* First size of the instruction buffer; it grows as an instruction needs. */
#define INSTRUCTION_START_CAPACITY 512u

#define PE_START_CAPACITY 8192
#define PE_GROW_STEP 2048

#define LABEL_CAPACITY 512

/* Line types 1-8 (and -1 to -8) and the gaps of UL's patterns. */
#define LINE_TYPE_COUNT 8
#define MAX_USER_GAPS 20
/* Pens 0-255 may be given a colour by PC; others keep their layer's colour. */
#define PEN_COLOUR_CAPACITY 256
#define NO_PEN_COLOUR (-1)

/* Fill types of FT that are drawn apart; every other one fills solid. */
#define FILL_SOLID 1
#define FILL_HATCH 3
#define FILL_CROSS_HATCH 4

/* What ended the last instruction the reader stored. */
enum instruction_end {
    END_TERMINATOR,  /* ";" */
    END_LINE,        /* carriage return or line feed, after PE, LB or lb */
    END_FLAG,        /* ":", "<", "=" or ">" (stored) */
    END_LETTER_PAIR, /* two letters opened the next instruction */
    END_ETX,         /* end of text, code 3 */
    END_OTHER,       /* any other byte that is no separator */
    END_EOF          /* end of the file */
};

struct interpreter_state_t {
    /* reader */
    char *instruction;           /* mnemonic at 0 and 1, parameters from 2, zero-terminated */
    size_t instruction_capacity; /* bytes allocated for instruction */
    size_t instruction_length;
    size_t chars_read;
    int comma_allowed;
    char pending_mnemonic[2];
    int pending_held;
    int opened_by_pair; /* the mnemonic is the letter pair that ended the instruction before */
    int etx_seen;
    enum instruction_end ended_by;
    /* the first bytes read since the mnemonic, as read: a label's text */
    char consumed[LABEL_CAPACITY];
    size_t consumed_length;

    /* pen moves */
    double pen_position[2];
    double last_pair[2];
    int pen_up;
    int relative_mode;
    double scale_x, scale_y;
    int pen_number;
    int render_mode;

    /* freehand */
    double deviation;
    double jitter_x, jitter_y; /* the factors drawn last; an absolute encoded pair reuses them */
    double stroke_q;           /* q of the last absolute freehand segment, which relative ones reuse */

    /* encoded polylines */
    unsigned char *pe_buffer;
    int pe_capacity;
    int pe_length;
    int pe_base;
    int pe_pen_up;
    int pe_relative;
    int pe_fraction_bits; /* from ">": coordinates divided by 2^n (n may be negative) */

    /* pens and plot size */
    uint32_t plot_size_x, plot_size_y;

    /* plotter-true scale, with the option only; plotter units throughout */
    int true_scale;
    double page[2];                  /* upper corner of the hard-clip limits; the lower is 0, 0 */
    int page_from_ps;                /* PS gave the page: P1/P2 default to its corners */
    double p1[2], p2[2];             /* the scaling points */
    int scale_type;                  /* SC's type; NO_SCALING without SC */
    double scale_window[4];          /* SC's first four values as given */
    double scale_left, scale_bottom; /* isotropic: percent of the unused space left and below */
    int user_scaling;                /* nonzero while user units are mapped */
    double user_factor[2];           /* plotter units per user unit */
    double user_origin[2];           /* where the user origin lies */

    /* plotter-true drawing, with the option only */
    int true_drawing;
    int pen_away;           /* plotter-true drawing after SP0: the pen moves, nothing is drawn */
    int polygon_mode;       /* PM0 until PM2: moves go into the polygon buffer */
    struct outline polygon; /* the polygon buffer; freed at the end of each run */
    int subpolygon_pending; /* after PM1: the next move starts a subpolygon */
    int fill_type;          /* FT's type */
    double fill_spacing;    /* FT 3 and 4: between the lines, plotter units (0: the default) */
    double fill_angle;      /* FT 3 and 4: the lines' angle, degrees */
    int rotation;           /* RO: 0, 90, 180 or 270 */
    double page_offset;     /* where the current page lies right of the first, drawing units */
    double page_right;      /* the rightmost point drawn so far, drawing units */
    int page_drawn;         /* something was drawn on the current page */
    int placed;             /* rotation or page_offset moves points on the paper */
    int window_set;         /* IW gave a window */
    double window_frame[4]; /* its corners as given, drawing units without the offset */
    double window[4];       /* where it lies in the drawing: x min, y min, x max, y max */
    int entity_lineweight;  /* 370 of the entities drawn now, or NO_LINEWEIGHT (their layer's) */
    int pcl_raster_open;    /* the PCL wrapper's rows go to a picture already counted */
    int pcl_context;        /* the wrapper's PCL holds the stream (after ESC %#A) */
    int omitted_published;  /* kept: the host's variable holds counts of an earlier run */

    /* line types and pen colours, with plotter-true drawing only */
    double pattern_length;               /* LT's last valid pattern length */
    int pattern_mode;                    /* 0: percent of the P1-P2 diagonal, 1: millimetres */
    int user_gap_count[LINE_TYPE_COUNT]; /* UL's gaps per line type; 0: the default pattern */
    double user_gaps[LINE_TYPE_COUNT][MAX_USER_GAPS];
    double colour_range[6];              /* CR: black and white reference of red, green, blue */
    int palette_size;                    /* NP */
    int pen_colour[PEN_COLOUR_CAPACITY]; /* 0xRRGGBB by pen, or NO_PEN_COLOUR */

    /* figures */
    double circle_radius;
    double wedge_radius;
    double rect_size_x, rect_size_y;

    /* labels */
    double text_height;
    double text_angle;
    double char_height;
    double char_width; /* SI's width in drawing units; 0 before any */
    double direction_run, direction_rise;
    char label_text[LABEL_CAPACITY];
    /* labels placed as plotted, with plotter-true drawing only */
    int label_origin;                    /* LO */
    double slant;                        /* SL: the tangent of the slant */
    double extra_space[2];               /* ES: in character widths and heights */
    int label_terminator;                /* DT */
    int terminator_printed;              /* DT's mode 0 */
    int symbol;                          /* SM's character, 0 for none */
    char buffered_label[LABEL_CAPACITY]; /* BL's label, which PB draws */
    size_t buffered_length;
    int standard_set, alternate_set; /* CS and CA; -1: the bytes as they are */
    int alternate_in_use;            /* SA (or shift out) rather than SS */
};

extern struct interpreter_state_t interpreter_state;

/* The record as it stands when the program has been loaded (no buffers);
   tests start from it too. */
struct interpreter_state_t loaded_interpreter_state(void);

/* Resets the fields that every run starts with afresh; the others are kept.
   The interpreter calls it at the start of each run, tests before a
   handler. */
void reset_run(int render_mode, int deviation_percent);

#endif
