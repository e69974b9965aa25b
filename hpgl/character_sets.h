/* Character sets of labels drawn plotter-true: CS and CA choose the
   standard and alternate set, SS and SA (and shift out and in within a
   label) which of them is used; each label's bytes become the Latin-1
   bytes the host takes. */
#ifndef HPGL_CHARACTER_SETS_H
#define HPGL_CHARACTER_SETS_H

#include <stddef.h>

/* CS: the standard set. */
void designate_standard_set(const char *format);
/* CA: the alternate set. */
void designate_alternate_set(const char *format);
/* SS: the standard set is used. */
void select_standard_set(const char *format);
/* SA: the alternate set is used. */
void select_alternate_set(const char *format);

/* The label's bytes (`length` of them) in place as Latin-1, shift out and
   shift in taken out; the new length. */
size_t label_to_latin1(char *text, size_t length);

/* One byte of a set as Latin-1 ('?' where Latin-1 has no such character). */
unsigned char set_byte_to_latin1(int set, unsigned char byte);

/* Back to no set chosen: bytes as they are (run start). */
void reset_character_sets(void);

#endif
