/* Reading a decimal number the way the configuration file and the dialog's
   edit boxes are read. */
#ifndef IMPORTER_DECIMAL_H
#define IMPORTER_DECIMAL_H

#include <stddef.h>

/* The value of the text's first len characters: leading white space skipped,
   an optional sign, then decimal digits up to the first other character; 0
   without digits. Values beyond the 32-bit range stop at its bounds. */
int decimal_value(const char *text, size_t len);

#endif
