// The ads_* calls for host commands, entities, variables, files, input and
// output: each packs its arguments, makes one round trip and unpacks.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client.h"
#include "distance.h"
#include "entity_rule.h"
#include "resbuf_list.h"
#include "wire.h"

namespace {

// Packs the type/value pairs of an ads_command argument list up to RTNONE.
bool write_arguments(channel::Writer& out, int rtype, va_list ap)
{
    std::uint32_t count = 0;
    channel::Writer count_at = out;  // the count is patched in below
    out.u32(0);
    for (int type = rtype; type != RTNONE; type = va_arg(ap, int), ++count) {
        struct resbuf rb {};
        rb.restype = static_cast<short>(type);
        switch (rb_kind(type)) {
        case RB_REAL: rb.resval.rreal = va_arg(ap, double); break;
        case RB_POINT: {
            const double* p = va_arg(ap, const double*);
            for (int i = 0; i < 3; ++i) rb.resval.rpoint[i] = p[i];
            break;
        }
        case RB_SHORT: rb.resval.rint = static_cast<short>(va_arg(ap, int)); break;
        case RB_LONG: rb.resval.rlong = va_arg(ap, long); break;
        case RB_STRING: rb.resval.rstring = va_arg(ap, char*); break;
        case RB_NONE: return false;  // the size of its value is unknown
        }
        client::write_value(out, rb);
    }
    count_at.u32(count);
    return true;
}

int send_text(channel::Op op, const char* text)
{
    channel::Writer out = client::begin_call(op);
    out.bytes(text ? text : "");
    return client::call_result(out);
}

}  // namespace

extern "C" int ads_command(int rtype, ...)
{
    channel::Writer out = client::begin_call(channel::op_command);
    va_list ap;
    va_start(ap, rtype);
    bool known = write_arguments(out, rtype, ap);
    va_end(ap);
    return known ? client::call_result(out) : RTERROR;
}

// The host never answers an entity list on its own: it stores or refuses it
// by the rule applied here to the values as the host will read them, taken
// while the list is packed, so the result is known without waiting and the
// call travels in the batch area.
extern "C" int ads_entmake(const struct resbuf* ent)
{
    static std::vector<host::Value> list;  // reused call after call
    bool readable = true;                  // whether the host can read every value
    bool made = client::batch_call<channel::op_entmake>([ent, &readable](channel::Writer& out) {
        channel::Writer count_at = out;
        out.u32(0);
        std::uint32_t count = 0;
        readable = true;
        for (const struct resbuf* rb = ent; rb; rb = rb->rbnext, ++count) {
            if (count == list.size()) list.emplace_back();
            host::Value& value = list[count];
            // A value the host can read goes out as the host reads it (the
            // same bytes), the others as they stand, for the host to refuse.
            if (host::value_as_read(*rb, value))
                host::write_value(out, value);
            else if (client::write_value(out, *rb))
                readable = false;
            else
                return false;
        }
        list.resize(count);
        count_at.u32(count);
        return true;
    });
    if (!made || !readable) return RTERROR;
    static host::EntityGroups groups;  // reused as the list, as the groups' storage
    return host::check_entity(list, groups, nullptr) ? RTNORM : RTERROR;
}

extern "C" struct resbuf* ads_tblsearch(const char* tblname, const char* sym, int setnext)
{
    channel::Writer out = client::begin_call(channel::op_tblsearch);
    out.bytes(tblname ? tblname : "");
    out.bytes(sym ? sym : "");
    out.i32(setnext);
    channel::Reader in(nullptr, 0);
    if (client::call_result(out, &in) != RTNORM) return nullptr;
    std::uint32_t count = in.u32();
    struct resbuf* head = nullptr;
    struct resbuf** tail = &head;
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        struct resbuf* rb = client::read_value(in);
        if (!rb) {
            ads_relrb(head);
            return nullptr;
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

extern "C" ads_real ads_distance(const ads_point pt1, const ads_point pt2)
{
    return host::point_distance(pt1, pt2);
}

extern "C" int ads_getvar(const char* sym, struct resbuf* result)
{
    channel::Writer out = client::begin_call(channel::op_getvar);
    out.bytes(sym ? sym : "");
    channel::Reader in(nullptr, 0);
    int rc = client::call_result(out, &in);
    if (rc != RTNORM) return rc;
    struct resbuf value {};
    if (!client::read_value_into(in, value)) return RTERROR;
    value.rbnext = result->rbnext;
    *result = value;
    return RTNORM;
}

extern "C" int ads_setvar(const char* sym, const struct resbuf* val)
{
    channel::Writer out = client::begin_call(channel::op_setvar);
    out.bytes(sym ? sym : "");
    if (!val || !client::write_value(out, *val)) return RTERROR;
    return client::call_result(out);
}

extern "C" int ads_putsym(const char* sname, struct resbuf* value)
{
    channel::Writer out = client::begin_call(channel::op_putsym);
    out.bytes(sname ? sname : "");
    channel::Writer count_at = out;  // the count is patched in below
    out.u32(0);
    std::uint32_t count = 0;
    for (const struct resbuf* rb = value; rb; rb = rb->rbnext, ++count)
        if (!client::write_value(out, *rb)) return RTERROR;
    count_at.u32(count);
    return client::call_result(out);
}

extern "C" int ads_findfile(const char* fname, char* result)
{
    channel::Writer out = client::begin_call(channel::op_findfile);
    out.bytes(fname ? fname : "");
    return client::text_result(out, result, ADS_MAX_PATH - 1);
}

extern "C" int ads_getfiled(const char* title, const char* defawlt, const char* ext, int flags,
                            struct resbuf* result)
{
    channel::Writer out = client::begin_call(channel::op_getfiled);
    out.bytes(title ? title : "");
    out.bytes(defawlt ? defawlt : "");
    out.bytes(ext ? ext : "");
    out.i32(flags);
    channel::Reader in(nullptr, 0);
    int rc = client::call_result(out, &in);
    if (rc != RTNORM) return rc;
    std::string_view path = in.bytes();
    if (!in.ok()) return RTERROR;
    char* copy = strndup(path.data(), path.size());
    if (!copy) return RTERROR;
    result->restype = RTSTR;
    result->resval.rstring = copy;
    return RTNORM;
}

extern "C" int ads_getstring(int cronly, const char* prompt, char* result)
{
    channel::Writer out = client::begin_call(channel::op_getstring);
    out.i32(cronly);
    out.bytes(prompt ? prompt : "");
    channel::Reader in(nullptr, 0);
    int rc = client::call_result(out, &in);
    if (rc != RTNORM) return rc;
    return client::copy_text(in, result, ADS_MAX_STRING) ? RTNORM : RTERROR;
}

extern "C" int ads_getint(const char* prompt, int* result)
{
    channel::Writer out = client::begin_call(channel::op_getint);
    out.bytes(prompt ? prompt : "");
    channel::Reader in(nullptr, 0);
    int rc = client::call_result(out, &in);
    if (rc != RTNORM) return rc;
    int value = in.i32();
    if (!in.ok()) return RTERROR;
    *result = value;
    return RTNORM;
}

extern "C" int ads_getpoint(const ads_point pt, const char* prompt, ads_point result)
{
    channel::Writer out = client::begin_call(channel::op_getpoint);
    out.i32(pt != nullptr);
    for (int i = 0; i < 3; ++i) out.f64(pt ? pt[i] : 0.0);
    out.bytes(prompt ? prompt : "");
    channel::Reader in(nullptr, 0);
    int rc = client::call_result(out, &in);
    if (rc != RTNORM) return rc;
    ads_point p;
    for (double& v : p) v = in.f64();
    if (!in.ok()) return RTERROR;
    for (int i = 0; i < 3; ++i) result[i] = p[i];
    return RTNORM;
}

extern "C" int ads_printf(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    if (n < 0) {
        va_end(again);
        return RTERROR;
    }
    std::string text(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return send_text(channel::op_print, text.c_str());
}

extern "C" int ads_prompt(const char* str) { return send_text(channel::op_print, str); }

extern "C" int ads_alert(const char* str) { return send_text(channel::op_alert, str); }

extern "C" void ads_fail(const char* str) { send_text(channel::op_fail, str); }
