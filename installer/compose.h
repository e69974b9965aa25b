/* Texts composed into fixed buffers. */
#ifndef COMPOSE_H
#define COMPOSE_H

#include <stddef.h>

/* Formats into text of size bytes; 0, or -1 when the result does not fit
   (text then holds the part that fits). */
int compose(char *text, size_t size, const char *format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 3, 4)))
#endif
    ;

#endif
