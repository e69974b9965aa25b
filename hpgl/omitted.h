/* Instructions that can change a drawing but that a run did not carry out:
   counted per mnemonic and named in one line at the run's end. */
#ifndef HPGL_OMITTED_H
#define HPGL_OMITTED_H

#include "omitted_lines.h"

/* No instruction of this mnemonic is counted. */
#define NOT_COUNTED (-1)

/* The row of the table of countable instructions for a mnemonic (either
   case), or NOT_COUNTED for one that cannot change a drawing or that every
   run carries out. */
int omitted_row(const char mnemonic[2]);

/* Counts the current instruction of the row (not NOT_COUNTED), unless the
   run's options carry it out or it is no instruction of the plot: the
   letters of two mnemonics written together without parameters ("LTLT")
   give every other instruction a mnemonic made of one letter of each. */
void count_omitted(int row);

/* Count what the plot's PCL wrapper draws and no option does: a raster
   picture, a run of text, a filled rectangle. */
void count_pcl_raster(void);
void count_pcl_text(void);
void count_pcl_rectangle(void);

/* Follows every instruction the reader stored, so that those letters are
   told apart; called for each one before count_omitted. */
void follow_instruction(void);

/* Forgets the counts; every run starts with none. */
void reset_omitted(void);

/* Prints the line of the instructions not carried out, most frequent first,
   and for each option that would carry some of them out a line naming
   them; nothing when every instruction was carried out. The host's variable
   OMITTED_SYMBOL gets the same counts (ads_putsym), so that its listing of
   the drawing holds them too. */
void report_omitted(void);

#endif
