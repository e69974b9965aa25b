/* Rewriting a text file safely: the new contents go to a temporary file
   beside it, which then replaces the original, so a failure never leaves
   the original half-written. */
#ifndef REWRITE_FILE_H
#define REWRITE_FILE_H

#include <stdio.h>

/* Extension of the temporary file, in place of the original's. */
#define TEMP_EXTENSION ".$$$"

/* Closes out (written to temp_path) and renames it over path; returns 0, or
   -1 after removing the temporary file when a write, the close or the
   rename failed. */
int finish_rewrite(FILE *out, const char *temp_path, const char *path);

#endif
