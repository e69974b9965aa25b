/* The instruction reader: cuts the plot stream into instructions and reads
   the rest of a label or of encoded data, which run past the instruction. */
#ifndef HPGL_READER_H
#define HPGL_READER_H

#include <stddef.h>
#include <stdio.h>

/* Reads the next instruction into interpreter_state; returns 0 when an
   instruction is ready, -1 at the length limit or when the buffer cannot
   grow (alert shown). */
int read_instruction(FILE *plot);

/* Whether c is an ASCII letter, of which mnemonics are made. */
int is_letter(char c);

/* Where a handler's parameter scan starts: 3 when position 2 holds the
   separator comma, else 2. */
size_t parameter_start(void);

/* The text of the label whose mnemonic the reader stored: every byte after
   the mnemonic up to ETX or the end of the file, carriage returns dropped,
   the first capacity - 1 kept and a zero after them. */
void read_label_rest(FILE *plot, char *text, size_t capacity);

/* The data of the encoded polyline whose mnemonic the reader stored: what
   the reader stored after the mnemonic, then the stream up to ";" (not kept)
   or the end of the file, in pe_buffer with a zero after it; 0, or -1 when
   the buffer cannot grow (alert shown). */
int read_encoded_rest(FILE *plot);

#endif
