#include "resbuf_list.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// Released nodes and string blocks kept for the next lists: an importer makes
// and releases one small list per line, and malloc/free per node would cost
// more than the rest of the line's work. Everything kept is a plain malloc
// block, so a node or string given out is still one the caller may free().
// Applications are single-threaded, as the host's interface is.
constexpr int kept_max = 64;

struct Kept {
    void *blocks[kept_max];
    int count = 0;

    void *take() { return count > 0 ? blocks[--count] : nullptr; }
    void give(void *block)
    {
        if (count < kept_max)
            blocks[count++] = block;
        else
            std::free(block);
    }
};

Kept kept_nodes;
Kept kept_strings;

// A malloc'd copy of s, in a kept block when the last one kept is big enough.
char *copy_string(const char *s)
{
    std::size_t n = std::strlen(s) + 1;
    void *block = kept_strings.take();
    if (block && malloc_usable_size(block) < n) {
        std::free(block);
        block = nullptr;
    }
    if (!block) block = std::malloc(n);
    if (block) std::memcpy(block, s, n);
    return static_cast<char *>(block);
}

// A node, kept or new, with only its link and code set: a list maker fills
// the value itself.
struct resbuf *take_node(int code)
{
    struct resbuf *rb = static_cast<struct resbuf *>(kept_nodes.take());
    if (!rb) rb = static_cast<struct resbuf *>(std::malloc(sizeof(struct resbuf)));
    if (rb) {
        rb->rbnext = nullptr;
        rb->restype = static_cast<short>(code);
    }
    return rb;
}

}  // namespace

struct resbuf *rb_new(int code)
{
    struct resbuf *rb = take_node(code);
    if (rb) std::memset(&rb->resval, 0, sizeof rb->resval);
    return rb;
}

struct resbuf *rb_vbuild(int rtype, va_list ap, int end_code)
{
    struct resbuf *head = nullptr;
    struct resbuf **tail = &head;
    for (int code = rtype; code != end_code; code = va_arg(ap, int)) {
        struct resbuf *rb = take_node(code);
        if (!rb) {
            ads_relrb(head);
            return nullptr;
        }
        *tail = rb;
        tail = &rb->rbnext;
        switch (rb_kind(code)) {
        case RB_REAL: rb->resval.rreal = va_arg(ap, double); break;
        case RB_POINT: {
            const double *p = va_arg(ap, const double *);
            for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i];
            break;
        }
        case RB_SHORT: rb->resval.rint = static_cast<short>(va_arg(ap, int)); break;
        case RB_LONG: rb->resval.rlong = va_arg(ap, long); break;
        case RB_STRING: {
            const char *s = va_arg(ap, const char *);
            rb->resval.rstring = copy_string(s ? s : "");
            if (!rb->resval.rstring) {
                ads_relrb(head);
                return nullptr;
            }
            break;
        }
        case RB_NONE:  // unknown code: the value's size is unknown, stop here
            ads_relrb(head);
            return nullptr;
        }
    }
    return head;
}

extern "C" struct resbuf *ads_buildlist(int rtype, ...)
{
    va_list ap;
    va_start(ap, rtype);
    struct resbuf *list = rb_vbuild(rtype, ap, 0);
    va_end(ap);
    return list;
}

extern "C" int ads_relrb(struct resbuf *rb)
{
    while (rb) {
        struct resbuf *next = rb->rbnext;
        if (rb_kind(rb->restype) == RB_STRING && rb->resval.rstring) kept_strings.give(rb->resval.rstring);
        kept_nodes.give(rb);
        rb = next;
    }
    return RTNORM;
}
