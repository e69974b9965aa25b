#include "entity_writer.h"

#include <sched.h>

#include <algorithm>

#include "text_codec.h"

namespace cadhost::dxf {
namespace {

constexpr unsigned max_formatters = 3;

// Handles of the tables whatever the drawing holds, as writer.cpp takes
// them: each table its own, VPORT, APPID and DIMSTYLE one entry each, LTYPE
// three in R2000 (BYBLOCK and BYLAYER too); then the first entity stands
// above a reserve for all of them, the blocks and the objects.
constexpr Handle first_handle = 1;
constexpr Handle tables_before_records = 15;  // with the BLOCK_RECORD table's own handle
constexpr Handle fixed_handles = 64;

bool constant_width(const PolylineData& p, double& width)
{
    width = p.vertices.empty() ? 0 : p.vertices.front().start_width;
    for (const Vertex& v : p.vertices)
        if (v.start_width != width || v.end_width != width) return false;
    return true;
}

}  // namespace

Layout layout_of(std::size_t layers, std::size_t styles, bool r2000)
{
    return {fixed_handles + layers + styles,
            r2000 ? first_handle + tables_before_records + layers + styles : 0};
}

bool is_standard(const std::string& style) { return style.empty() || same_name(style, standard_style); }

void note_style(const Drawing& data, const Entity& e, std::vector<std::string>& styles)
{
    if (e.kind != EntityKind::Text) return;
    const std::string& style = data.text(e).style;
    if (is_standard(style)) return;
    std::string name = encode_name(style);
    for (const auto& s : styles)
        if (same_name(s, name)) return;
    styles.push_back(std::move(name));
}

Handle handles_of(const Drawing& data, bool r2000, const Entity& e)
{
    if (e.kind == EntityKind::Polyline && !r2000)
        return data.polyline(e).vertices.size() + 2;  // POLYLINE, VERTEXes, SEQEND
    return 1;
}

unsigned formatters_available()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    const unsigned cpus = static_cast<unsigned>(CPU_COUNT(&set));
    return cpus > 1 ? std::min(max_formatters, cpus - 1) : 0;
}

void EntityWriter::write(const Entity& e)
{
    switch (e.kind) {
    case EntityKind::Line: line(e); break;
    case EntityKind::Circle: circle(e, false); break;
    case EntityKind::Arc: circle(e, true); break;
    case EntityKind::Text: text(e); break;
    case EntityKind::Polyline:
        if (c_.r2000)
            lwpolyline(e);
        else
            polyline(e);
        break;
    }
}

void EntityWriter::begin(const char* type, std::uint32_t layer, const char* subclass)
{
    out_.text(0, type);
    out_.handle(5, next_++);
    if (c_.r2000) {
        out_.handle(330, c_.model_space_record);
        out_.text(100, "AcDbEntity");
    }
    out_.text(8, c_.layer_names[layer]);
    if (c_.r2000 && subclass) out_.text(100, subclass);
}

void EntityWriter::line(const Entity& e)
{
    begin("LINE", e.layer, "AcDbLine");
    out_.point(10, e.a.x, e.a.y, e.a.z);
    out_.point(11, e.b.x, e.b.y, e.b.z);
}

void EntityWriter::circle(const Entity& e, bool arc)
{
    begin(arc ? "ARC" : "CIRCLE", e.layer, "AcDbCircle");
    out_.point(10, e.a.x, e.a.y, e.a.z);
    out_.real(40, e.r);
    if (!arc) return;
    if (c_.r2000) out_.text(100, "AcDbArc");
    out_.real(50, e.start_angle());
    out_.real(51, e.end_angle());
}

void EntityWriter::text(const Entity& e)
{
    const TextData& t = c_.data.text(e);
    begin("TEXT", e.layer, "AcDbText");
    out_.point(10, e.a.x, e.a.y, e.a.z);
    out_.real(40, e.r);
    out_.text(1, encode_text(t.text));
    if (e.rotation() != 0) out_.real(50, e.rotation());
    if (!is_standard(t.style)) out_.text(7, encode_name(t.style));
    if (t.halign != 0) out_.integer(72, t.halign);
    // A justified text is placed by its alignment point.
    if (t.halign != 0 || t.valign != 0) out_.point(11, e.a.x, e.a.y, e.a.z);
    if (c_.r2000) out_.text(100, "AcDbText");
    if (t.valign != 0) out_.integer(73, t.valign);
}

void EntityWriter::lwpolyline(const Entity& e)
{
    const PolylineData& p = c_.data.polyline(e);
    begin("LWPOLYLINE", e.layer, "AcDbPolyline");
    out_.integer(90, static_cast<long>(p.vertices.size()));
    out_.integer(70, p.closed ? 1 : 0);
    double width = 0;
    bool constant = constant_width(p, width);
    if (constant) out_.real(43, width);
    for (const Vertex& v : p.vertices) {
        out_.real(10, v.x);
        out_.real(20, v.y);
        if (!constant) {
            out_.real(40, v.start_width);
            out_.real(41, v.end_width);
        }
        if (v.bulge != 0) out_.real(42, v.bulge);
    }
}

void EntityWriter::polyline(const Entity& e)
{
    const PolylineData& p = c_.data.polyline(e);
    begin("POLYLINE", e.layer, nullptr);
    out_.integer(66, 1);
    out_.point(10, 0, 0, 0);
    out_.integer(70, p.closed ? 1 : 0);
    double width = 0;
    bool constant = constant_width(p, width);
    if (constant && width != 0) {
        out_.real(40, width);
        out_.real(41, width);
    }
    for (const Vertex& v : p.vertices) {
        begin("VERTEX", e.layer, nullptr);
        out_.point(10, v.x, v.y, 0);
        if (!constant) {
            out_.real(40, v.start_width);
            out_.real(41, v.end_width);
        }
        if (v.bulge != 0) out_.real(42, v.bulge);
    }
    begin("SEQEND", e.layer, nullptr);
}

}  // namespace cadhost::dxf
