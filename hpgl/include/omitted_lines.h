/* The lines in which a run names the instructions it did not carry out, as
   the host's transcript shows them; plt2dxf reads them back from there.
   Each prefix is followed by the list and a newline; the texts are Latin-1. */
#ifndef HPGL_OMITTED_LINES_H
#define HPGL_OMITTED_LINES_H

/* "EA 45, FP 12, RO 1": each mnemonic with its count. */
#define OMITTED_PREFIX "Nicht umgesetzt: "
/* "EA, FP": those of them that each option would carry out. */
#define TRUE_DRAWING_HINT_PREFIX "Plottertreue Darstellung setzt um: "
#define TRUE_SCALE_HINT_PREFIX                                                                               \
    "Plottertreuer Ma\xDF"                                                                                   \
    "stab setzt um: "

/* The host variable (ads_putsym) that holds the counts of the last run
   that left something out: each mnemonic followed by its count. */
#define OMITTED_SYMBOL "TARVOK-NICHT-UMGESETZT"

#endif
