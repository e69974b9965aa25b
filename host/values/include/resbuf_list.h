/* Building and walking result-buffer lists; shared by the client library and
   the in-process test host. */
#ifndef RESBUF_LIST_H
#define RESBUF_LIST_H

#include <stdarg.h>

#include "ads.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kind of value a type or group code carries; inline because every value
   of every message and list is asked. */
enum rb_value_kind { RB_NONE, RB_REAL, RB_POINT, RB_SHORT, RB_LONG, RB_STRING };
static inline enum rb_value_kind rb_kind(int code)
{
    switch (code) {
    case RTNONE: return RB_NONE;
    case RTREAL:
    case RTANG: return RB_REAL;
    case RTPOINT:
    case RT3DPOINT: return RB_POINT;
    case RTSHORT: return RB_SHORT;
    case RTLONG: return RB_LONG;
    case RTSTR:
    case RTDXF0: return RB_STRING;
    default: break;
    }
    /* DXF group codes of entity lists. */
    if (code >= 1 && code <= 9) return RB_STRING;
    if (code >= 10 && code <= 18) return RB_POINT;
    if (code >= 38 && code <= 59) return RB_REAL;
    if (code >= 60 && code <= 79) return RB_SHORT;
    if (code >= 90 && code <= 99) return RB_LONG;
    if (code >= 370 && code <= 379) return RB_SHORT; /* lineweights */
    return RB_NONE;
}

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
