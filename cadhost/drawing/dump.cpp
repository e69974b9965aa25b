#include "dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "ads.h"

namespace cadhost {

namespace {

void number(std::ostream& out, double v)
{
    if (!std::isfinite(v)) {
        out << "null";
        return;
    }
    char buf[512];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    std::string text(buf, ec == std::errc() ? end : buf);
    if (text == "-0.000000") text.erase(0, 1);  // -0 and tiny negatives print as 0
    out << text;
}

void string(std::ostream& out, const std::string& latin1)
{
    static const char hex[] = "0123456789abcdef";
    out << '"';
    for (char ch : latin1) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out << '\\' << ch;
        } else if (c < 0x20) {
            out << "\\u00" << hex[c >> 4] << hex[c & 15];
        } else if (c >= 0x80) {  // Latin-1 code point to UTF-8
            out << static_cast<char>(0xC0 | (c >> 6)) << static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out << ch;
        }
    }
    out << '"';
}

void xy(std::ostream& out, double x, double y)
{
    out << '[';
    number(out, x);
    out << ',';
    number(out, y);
    out << ']';
}

void xyz(std::ostream& out, const Point& p)
{
    out << '[';
    number(out, p.x);
    out << ',';
    number(out, p.y);
    out << ',';
    number(out, p.z);
    out << ']';
}

// Numbers in brackets, separated by commas.
void numbers(std::ostream& out, std::initializer_list<double> values)
{
    out << '[';
    bool first = true;
    for (double v : values) {
        if (!first) out << ',';
        number(out, v);
        first = false;
    }
    out << ']';
}

void hatch(std::ostream& out, const HatchData& h)
{
    out << ",\"pattern\":";
    string(out, h.pattern);
    out << ",\"solid\":" << (h.solid ? "true" : "false") << ",\"elevation\":";
    xyz(out, h.elevation);
    out << ",\"style\":" << h.style << ",\"pattern_type\":" << h.pattern_type;
    if (!h.solid) {
        out << ",\"angle\":";
        number(out, h.angle);
        out << ",\"scale\":";
        number(out, h.scale);
        out << ",\"double\":" << (h.cross ? "true" : "false") << ",\"lines\":[";
        for (std::size_t i = 0; i < h.lines.size(); ++i) {
            const PatternLine& l = h.lines[i];
            if (i) out << ',';
            numbers(out, {l.angle, l.base_x, l.base_y, l.offset_x, l.offset_y});
        }
        out << ']';
    }
    out << ",\"paths\":[";
    for (std::size_t i = 0; i < h.paths.size(); ++i) {
        const HatchPath& p = h.paths[i];
        out << (i ? "," : "") << "{\"flags\":" << p.flags << ",\"vertices\":[";
        for (std::size_t k = 0; k < p.vertices.size(); ++k) {
            if (k) out << ',';
            numbers(out, {p.vertices[k].x, p.vertices[k].y, p.vertices[k].bulge});
        }
        out << "]}";
    }
    out << ']';
}

void spline(std::ostream& out, const SplineData& s)
{
    out << ",\"flags\":" << s.flags << ",\"degree\":" << s.degree << ",\"knots\":[";
    for (std::size_t i = 0; i < s.knots.size(); ++i) {
        if (i) out << ',';
        number(out, s.knots[i]);
    }
    out << "],\"control\":[";
    for (std::size_t i = 0; i < s.control.size(); ++i) {
        if (i) out << ',';
        xyz(out, s.control[i]);
    }
    out << ']';
}

void entity(std::ostream& out, const Drawing& d, const Entity& e)
{
    static const char* const type_names[] = {"LINE",       "CIRCLE", "ARC",   "TEXT",
                                             "LWPOLYLINE", "HATCH",  "SPLINE"};
    out << "{\"type\":\"" << type_names[static_cast<int>(e.kind)] << "\",\"layer\":";
    string(out, d.layers()[e.layer].name);
    if (e.lineweight != host::lineweight_by_layer) out << ",\"lineweight\":" << e.lineweight;
    switch (e.kind) {
    case EntityKind::Line:
        out << ",\"start\":";
        xyz(out, e.a);
        out << ",\"end\":";
        xyz(out, e.b);
        break;
    case EntityKind::Circle:
    case EntityKind::Arc:
        out << ",\"centre\":";
        xyz(out, e.a);
        out << ",\"radius\":";
        number(out, e.r);
        if (e.kind == EntityKind::Arc) {
            out << ",\"start_angle\":";
            number(out, e.start_angle());
            out << ",\"end_angle\":";
            number(out, e.end_angle());
        }
        break;
    case EntityKind::Text: {
        const TextData& t = d.text(e);
        out << ",\"at\":";
        xyz(out, e.a);
        out << ",\"height\":";
        number(out, e.r);
        out << ",\"rotation\":";
        number(out, radians_from_degrees(e.rotation()));
        out << ",\"text\":";
        string(out, t.text);
        if (!t.style.empty()) {
            out << ",\"style\":";
            string(out, t.style);
        }
        if (t.halign != 0) out << ",\"halign\":" << t.halign;
        if (t.valign != 0) out << ",\"valign\":" << t.valign;
        if (t.width != 1) {
            out << ",\"width\":";
            number(out, t.width);
        }
        if (t.oblique != 0) {
            out << ",\"oblique\":";
            number(out, radians_from_degrees(t.oblique));
        }
        break;
    }
    case EntityKind::Polyline: {
        const PolylineData& p = d.polyline(e);
        out << ",\"closed\":" << (p.closed ? "true" : "false") << ",\"vertices\":[";
        for (std::size_t i = 0; i < p.vertices.size(); ++i) {
            const Vertex& v = p.vertices[i];
            out << (i ? ",[" : "[");
            const double values[] = {v.x, v.y, v.start_width, v.end_width, v.bulge};
            for (std::size_t k = 0; k < 5; ++k) {
                if (k) out << ',';
                number(out, values[k]);
            }
            out << ']';
        }
        out << ']';
        break;
    }
    case EntityKind::Hatch: hatch(out, d.hatch(e)); break;
    case EntityKind::Spline: spline(out, d.spline(e)); break;
    }
    out << '}';
}

// The applications' variables, where any are set.
void symbols(std::ostream& out, const Drawing& d)
{
    if (d.symbols().empty()) return;
    out << ",\n\"symbols\":[";
    bool first = true;
    for (const auto& [name, values] : d.symbols()) {
        out << (first ? "{\"name\":" : ",{\"name\":");
        string(out, name);
        out << ",\"value\":[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) out << ',';
            if (values[i].type == RTSTR)
                string(out, values[i].text);
            else if (values[i].type == RTREAL)
                number(out, values[i].real);
            else
                out << values[i].integer;
        }
        out << "]}";
        first = false;
    }
    out << ']';
}

}  // namespace

void write_dump(const Drawing& drawing, std::ostream& out)
{
    out << "{\"layers\":[";
    const auto& layers = drawing.layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        out << (i ? ",{\"name\":" : "{\"name\":");
        string(out, layers[i].name);
        out << ",\"colour\":" << layers[i].colour;
        if (layers[i].lineweight != host::lineweight_default)
            out << ",\"lineweight\":" << layers[i].lineweight;
        if (layers[i].true_colour != Layer::no_true_colour) {
            char rgb[16];
            std::snprintf(rgb, sizeof rgb, "#%06x", static_cast<unsigned>(layers[i].true_colour));
            out << ",\"true_colour\":\"" << rgb << '"';
        }
        if (layers[i].linetype != Layer::continuous) {
            out << ",\"linetype\":";
            string(out, drawing.linetypes()[static_cast<std::size_t>(layers[i].linetype)].name);
        }
        out << '}';
    }
    out << ']';
    // Only a drawing with linetypes of its own lists them, so that older
    // listings stay as they were.
    if (!drawing.linetypes().empty()) {
        out << ",\n\"linetypes\":[";
        for (std::size_t i = 0; i < drawing.linetypes().size(); ++i) {
            const LinetypeData& lt = drawing.linetypes()[i];
            out << (i ? ",{\"name\":" : "{\"name\":");
            string(out, lt.name);
            out << ",\"description\":";
            string(out, lt.description);
            out << ",\"pattern\":[";
            for (std::size_t k = 0; k < lt.pattern.size(); ++k) {
                if (k) out << ',';
                number(out, lt.pattern[k]);
            }
            out << "]}";
        }
        out << ']';
    }
    out << ",\n\"current_layer\":";
    string(out, layers[drawing.current_layer()].name);
    out << ",\n\"limits\":{\"min\":";
    xy(out, drawing.limmin().x, drawing.limmin().y);
    out << ",\"max\":";
    xy(out, drawing.limmax().x, drawing.limmax().y);
    out << '}';
    symbols(out, drawing);
    out << ",\n\"entities\":[";
    bool first = true;
    for (const Entity& e : drawing.entities()) {
        out << (first ? "\n" : ",\n");
        entity(out, drawing, e);
        first = false;
    }
    out << "\n]}\n";
}

}  // namespace cadhost
