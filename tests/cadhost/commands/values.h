// Token builders and a short text form of a drawing, for the command tests.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ads.h"
#include "commands.h"
#include "dump.h"

namespace test_values {

using cadhost::Value;

inline Value S(const std::string& text)
{
    Value v;
    v.type = RTSTR;
    v.text = text;
    return v;
}

inline Value Short(int n)
{
    Value v;
    v.type = RTSHORT;
    v.integer = n;
    return v;
}

inline Value Real(double r)
{
    Value v;
    v.type = RTREAL;
    v.real = r;
    return v;
}

inline Value Pt(double x, double y, double z = 0)
{
    Value v;
    v.type = RTPOINT;
    v.point = {x, y, z};
    return v;
}

// A group of an entity list.
inline Value Group(int code, double real)
{
    Value v;
    v.type = code;
    v.real = real;
    return v;
}

inline Value GroupPt(int code, double x, double y, double z = 0)
{
    Value v;
    v.type = code;
    v.point = {x, y, z};
    return v;
}

inline Value GroupText(int code, const std::string& text)
{
    Value v;
    v.type = code;
    v.text = text;
    return v;
}

inline Value GroupInt(int code, int n)
{
    Value v;
    v.type = code;
    v.integer = n;
    return v;
}

inline Value Type(const std::string& name) { return GroupText(RTDXF0, name); }

inline std::string num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// "layers 0:7,1:1 current 1 | PLINE@1 open (0,1.25 w1.25-1.25 b0) ..."
inline std::string summary(const cadhost::Drawing& d)
{
    using cadhost::EntityKind;
    std::string out = "layers ";
    for (std::size_t i = 0; i < d.layers().size(); ++i)
        out += (i ? "," : "") + d.layers()[i].name + ":" + std::to_string(d.layers()[i].colour) +
               (d.layers()[i].lineweight != host::lineweight_default
                    ? "/" + std::to_string(d.layers()[i].lineweight)
                    : "");
    out += " current " + d.layers()[d.current_layer()].name;
    out += " lim " + num(d.limmax().x) + "," + num(d.limmax().y);
    for (const auto& e : d.entities()) {
        std::string layer = "@" + d.layers()[e.layer].name;
        switch (e.kind) {
        case EntityKind::Line:
            out += " | LINE" + layer + " " + num(e.a.x) + "," + num(e.a.y) + "," + num(e.a.z) + " " +
                   num(e.b.x) + "," + num(e.b.y) + "," + num(e.b.z);
            break;
        case EntityKind::Circle:
            out += " | CIRCLE" + layer + " " + num(e.a.x) + "," + num(e.a.y) + " r" + num(e.r);
            break;
        case EntityKind::Arc:
            out += " | ARC" + layer + " " + num(e.a.x) + "," + num(e.a.y) + " r" + num(e.r) + " " +
                   num(e.start_angle()) + ".." + num(e.end_angle());
            break;
        case EntityKind::Text:
            out += " | TEXT" + layer + " " + num(e.a.x) + "," + num(e.a.y) + " h" + num(e.r) + " a" +
                   num(e.rotation()) + " '" + d.text(e).text + "'";
            break;
        case EntityKind::Polyline: {
            const auto& p = d.polyline(e);
            out += " | PLINE" + layer + (p.closed ? " closed" : " open");
            for (const auto& v : p.vertices)
                out += " (" + num(v.x) + "," + num(v.y) + " w" + num(v.start_width) + "-" + num(v.end_width) +
                       " b" + num(v.bulge) + ")";
            break;
        }
        case EntityKind::Hatch:
            out += " | HATCH" + layer + " " + d.hatch(e).pattern + " paths " +
                   std::to_string(d.hatch(e).paths.size());
            break;
        case EntityKind::Spline:
            out += " | SPLINE" + layer + " control " + std::to_string(d.spline(e).control.size());
            break;
        }
        if (e.lineweight != host::lineweight_by_layer) out += " lw" + std::to_string(e.lineweight);
    }
    return out;
}

inline std::string dump_of(const cadhost::Drawing& d)
{
    std::ostringstream s;
    cadhost::write_dump(d, s);
    return s.str();
}

}  // namespace test_values
