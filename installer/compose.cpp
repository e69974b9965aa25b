#include "compose.h"

#include <stdarg.h>
#include <stdio.h>

int compose(char *text, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int length = vsnprintf(text, size, format, args);
    va_end(args);
    return length < 0 || (size_t)length >= size ? -1 : 0;
}
