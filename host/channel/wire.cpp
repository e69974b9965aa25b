#include "wire.h"

#include <string_view>

#include "resbuf_list.h"

namespace host {

namespace {

// Sets a value's text, which is often the one it held (each list reuses the
// values of the last and starts with its entity type): comparing is cheaper
// than copying.
void keep_text(std::string& text, std::string_view now)
{
    if (text != now) text.assign(now);
}

// Makes out a value of this type with nothing set yet (a string's text stays
// for keep_text) and says the type's kind.
rb_value_kind begin_value(Value& out, int type)
{
    out.type = type;
    out.real = 0;
    out.point = Point{};
    out.integer = 0;
    const rb_value_kind kind = rb_kind(type);
    if (kind != RB_STRING) out.text.clear();
    return kind;
}

}  // namespace

bool read_value(channel::Reader& in, Value& out)
{
    switch (begin_value(out, in.i32())) {
    case RB_REAL: out.real = in.f64(); break;
    case RB_POINT: in.f64_triple(out.point.x, out.point.y, out.point.z); break;
    case RB_SHORT: out.integer = in.i32(); break;
    case RB_LONG: {
        std::int64_t v = in.i64();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out.integer = static_cast<int>(v);
        break;
    }
    case RB_STRING: keep_text(out.text, in.bytes()); break;
    case RB_NONE: return false;
    }
    return in.ok();
}

bool read_values(channel::Reader& in, std::vector<Value>& out)
{
    std::uint32_t count = in.u32();
    if (!in.ok() || count > channel::buffer_size / sizeof(std::int32_t)) return false;
    out.resize(count);
    for (Value& v : out)
        if (!read_value(in, v)) return false;
    return true;
}

bool value_as_read(const struct resbuf& rb, Value& out)
{
    switch (begin_value(out, rb.restype)) {
    case RB_REAL: out.real = rb.resval.rreal; return true;
    case RB_POINT:
        out.point = Point{rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]};
        return true;
    case RB_SHORT: out.integer = rb.resval.rint; return true;
    case RB_LONG:
        if (rb.resval.rlong < INT32_MIN || rb.resval.rlong > INT32_MAX) return false;
        out.integer = static_cast<int>(rb.resval.rlong);
        return true;
    case RB_STRING: keep_text(out.text, rb.resval.rstring ? rb.resval.rstring : ""); return true;
    case RB_NONE: break;
    }
    return false;
}

void write_value(channel::Writer& out, const Value& v)
{
    out.i32(v.type);
    switch (rb_kind(v.type)) {
    case RB_REAL: out.f64(v.real); break;
    case RB_POINT: out.f64_triple(v.point.x, v.point.y, v.point.z); break;
    case RB_SHORT: out.i32(v.integer); break;
    case RB_LONG: out.i64(v.integer); break;
    case RB_STRING: out.bytes(v.text); break;
    case RB_NONE: break;
    }
}

}  // namespace host
