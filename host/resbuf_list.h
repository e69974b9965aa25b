/* Building and walking result-buffer lists; shared by the client library and
   the in-process test host. */
#ifndef RESBUF_LIST_H
#define RESBUF_LIST_H

#include <stdarg.h>

#include "ads.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kind of value a type or group code carries. */
enum rb_value_kind { RB_NONE, RB_REAL, RB_POINT, RB_SHORT, RB_LONG, RB_STRING };
enum rb_value_kind rb_kind(int code);

/* Builds a list from type/value pairs until the code end_code (0 for entity
   lists, RTNONE for host commands). NULL for an empty list, or when an
   allocation fails or a code is unknown (nothing is leaked). */
struct resbuf *rb_vbuild(int rtype, va_list ap, int end_code);

/* One new node of the given code with a zeroed value; NULL when out of memory. */
struct resbuf *rb_new(int code);

#ifdef __cplusplus
}
#endif

#endif
