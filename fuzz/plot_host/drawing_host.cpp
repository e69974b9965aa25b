#include "drawing_host.h"

#include <cstdarg>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <vector>

#include "ads.h"
#include "commands.h"
#include "distance.h"
#include "dump.h"
#include "extents.h"
#include "resbuf_list.h"

namespace fuzz {
namespace {

cadhost::Drawing drawing;
std::vector<host::Value> values;  // reused call after call

// The values of a list as the host decodes them from the channel; false for
// a code the host would not take.
bool to_values(const resbuf* list, std::vector<host::Value>& out)
{
    out.clear();
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
        host::Value v;
        v.type = rb->restype;
        switch (rb_kind(rb->restype)) {
        case RB_REAL: v.real = rb->resval.rreal; break;
        case RB_POINT: v.point = {rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]}; break;
        case RB_SHORT: v.integer = rb->resval.rint; break;
        case RB_LONG: v.integer = static_cast<int>(rb->resval.rlong); break;
        case RB_STRING: v.text = rb->resval.rstring ? rb->resval.rstring : ""; break;
        case RB_NONE: return false;
        }
        out.push_back(std::move(v));
    }
    return true;
}

// Takes the listing and keeps nothing.
struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

void finish_drawing()
{
    cadhost::drawing_extents(drawing);
    Discard discard;
    std::ostream out(&discard);
    cadhost::write_dump(drawing, out);
    // Everything the run allocated is freed within it, or libFuzzer runs the
    // input again to look for a leak.
    drawing = cadhost::Drawing();
    values = std::vector<host::Value>();
}

}  // namespace fuzz

extern "C" {

int ads_entmake(const resbuf* ent)
{
    if (!fuzz::to_values(ent, fuzz::values)) return RTERROR;
    return cadhost::make_entity(fuzz::drawing, fuzz::values).ok ? RTNORM : RTERROR;
}

int ads_command(int rtype, ...)
{
    va_list ap;
    va_start(ap, rtype);
    resbuf* list = rb_vbuild(rtype, ap, RTNONE);
    va_end(ap);
    bool known = fuzz::to_values(list, fuzz::values);
    ads_relrb(list);
    // What the host does with the rest (OSNAP, REDRAW) does not touch the drawing.
    if (!known || fuzz::values.empty() || fuzz::values[0].type != RTSTR ||
        !cadhost::is_drawing_command(fuzz::values[0].text))
        return RTNORM;
    return cadhost::run_drawing_command(fuzz::drawing, fuzz::values).ok ? RTNORM : RTERROR;
}

resbuf* ads_tblsearch(const char* tblname, const char* sym, int)
{
    std::optional<std::vector<host::Value>> record =
        cadhost::table_search(fuzz::drawing, tblname ? tblname : "", sym ? sym : "");
    if (!record) return nullptr;
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const host::Value& v : *record) {
        resbuf* rb = rb_new(v.type);
        if (!rb) break;
        switch (rb_kind(v.type)) {
        case RB_REAL: rb->resval.rreal = v.real; break;
        case RB_POINT:
            rb->resval.rpoint[0] = v.point.x, rb->resval.rpoint[1] = v.point.y,
            rb->resval.rpoint[2] = v.point.z;
            break;
        case RB_SHORT: rb->resval.rint = static_cast<short>(v.integer); break;
        case RB_LONG: rb->resval.rlong = v.integer; break;
        case RB_STRING: rb->resval.rstring = ::strdup(v.text.c_str()); break;
        case RB_NONE: break;
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

int ads_putsym(const char* sname, resbuf* value)
{
    if (!fuzz::to_values(value, fuzz::values)) return RTERROR;
    return fuzz::drawing.set_symbol(sname ? sname : "", fuzz::values) ? RTNORM : RTERROR;
}

ads_real ads_distance(const ads_point a, const ads_point b) { return host::point_distance(a, b); }
int ads_retvoid(void) { return RTNORM; }
int ads_alert(const char*) { return RTNORM; }
int ads_printf(const char*, ...) { return RTNORM; }

}  // extern "C"
