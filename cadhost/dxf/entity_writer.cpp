/*
 * Writes entities as DXF groups, either in R2000's form or in R12's, where some of them become
 * polylines, solids and lines instead. Handles are counted before anything is written: handles_of
 * says how many an entity will use, and an EntityWriter started at the resulting handle uses one
 * per call of begin. The two must agree exactly, or handles repeat between writers that share out
 * a drawing. In R12 a run of joined wide lines becomes a single POLYLINE, which may pass from one
 * writer to the next, so each writer is given the entity before its own and finish the one after.
 */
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

// Gives the width shared by both ends of every vertex, or 0 for no vertices. On false, width still
// holds the first vertex's start width, so callers must not use it then.
bool constant_width(const PolylineData& p, double& width)
{
    width = p.vertices.empty() ? 0 : p.vertices.front().start_width;
    for (const Vertex& v : p.vertices)
        if (v.start_width != width || v.end_width != width) return false;
    return true;
}

}  // namespace

// With 2 layers, 1 style and 1 linetype the tables add 4: entities start at 64 + 4 = 68, and the
// second value is 1 + 15 + 4 = 20 in R2000, 0 in R12.
Layout layout_of(std::size_t layers, std::size_t styles, std::size_t linetypes, bool r2000)
{
    const Handle tables = layers + styles + linetypes;
    return {fixed_handles + tables, r2000 ? first_handle + tables_before_records + tables : 0};
}

bool is_standard(const std::string& style) { return style.empty() || same_name(style, standard_style); }

void note_style(const Drawing& data, const Entity& e, std::vector<std::string>& styles)
{
    if (e.kind != EntityKind::Text) return;
    const std::string& style = data.text(e).style;
    if (is_standard(style)) return;
    // Names are collected and compared as encoded, because that is how text() writes them in group
    // 7; a name differing only in case is not added twice.
    std::string name = encode_name(style);
    for (const auto& s : styles)
        if (same_name(s, name)) return;
    styles.push_back(std::move(name));
}

// The kinds whose number of R12 pieces is known only once their form has been built, so
// make_r12_forms must run before handles_of counts them.
bool form_made_first(const Entity& e) { return e.kind == EntityKind::Hatch || e.kind == EntityKind::Spline; }

// Whether e carries on the R12 polyline that the line before it began or extended. The ends must
// match exactly in x and y, without tolerance; z is not compared, as wide_line writes 0 for it.
// handles_of, write and finish all rely on this one test, so that counting and writing join the
// same lines.
bool continues_polyline(const Drawing& data, const Entity& before, const Entity& e)
{
    return e.kind == EntityKind::Line && before.kind == EntityKind::Line && e.layer == before.layer &&
           e.a.x == before.b.x && e.a.y == before.b.y &&
           data.effective_lineweight(e) == data.effective_lineweight(before) && needs_r12_form(data, before);
}

Handle handles_of(const Drawing& data, bool r2000, const Entity& e, const Entity* before, std::size_t index,
                  const R12Forms* forms)
{
    if (r2000) return 1;
    if (needs_r12_form(data, e)) {
        // a VERTEX; or POLYLINE, 2 VERTEXes and SEQEND
        if (e.kind == EntityKind::Line) return before && continues_polyline(data, *before, e) ? 1 : 4;
        if (!form_made_first(e)) return weighted_form_handles(data, e);
        // Requires forms to be given and to hold this index. The sum mirrors r12(): one handle for
        // each solid and line, and two more than its vertices for each polyline.
        const R12Form& form = forms->at(index);
        std::size_t n = form.solids.size() + form.lines.size();
        for (const PolylineData& p : form.polylines) n += p.vertices.size() + 2;
        return n;
    }
    if (e.kind == EntityKind::Polyline)
        return data.polyline(e).vertices.size() + 2;  // POLYLINE, VERTEXes, SEQEND
    return 1;
}

R12Forms make_r12_forms(const Drawing& data)
{
    R12Forms forms;
    // Passing over the runs of compact lines loses nothing, since hatches and splines are kept
    // whole. The key is the entity's index in the drawing, the same one that write() must be
    // given.
    data.entities().for_each_whole([&](std::size_t i, const Entity& e) {
        if (form_made_first(e)) forms.emplace(i, r12_form(data, e));
    });
    return forms;
}

// One of the processors this process may run on is left for the calling thread: 4 give 3
// formatters, 2 give 1, and a single one, or a failed query, gives 0.
unsigned formatters_available()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    const unsigned cpus = static_cast<unsigned>(CPU_COUNT(&set));
    return cpus > 1 ? std::min(max_formatters, cpus - 1) : 0;
}

EntityWriter::EntityWriter(const EntityContext& c, GroupWriter& out, Handle first, const Entity* before)
    : c_(c), out_(out), next_(first)
{
    // Only remembered, with open_ still false: this is how write() recognises a polyline begun by
    // the writer before.
    if (before) last_ = *before;
}

// Call after the last entity, with the one that follows it in the drawing or null at the end. If
// that one continues the polyline, the SEQEND is left to the writer that takes it.
void EntityWriter::finish(const Entity* next)
{
    if (open_ && !(next && continues_polyline(c_.data, *last_, *next)))
        begin("SEQEND", last_->layer, nullptr);
    open_ = false;
}

void EntityWriter::write(const Entity& e, std::size_t index)
{
    if (c_.r2000) {
        write_as_is(e, index);
        return;
    }
    // A polyline of width ends before the first entity that does not
    // continue it (also one the writer before this one began).
    const bool continues = last_ && continues_polyline(c_.data, *last_, e);
    if (open_ && !continues) begin("SEQEND", last_->layer, nullptr);
    // The handles counted for the polyline's start take in its SEQEND, which
    // comes only after the vertices written here.
    if (continues && !open_) --next_;
    open_ = false;
    last_ = e;
    if (e.kind == EntityKind::Line && needs_r12_form(c_.data, e)) {
        wide_line(e, continues);
        return;
    }
    write_as_is(e, index);
}

void EntityWriter::write_as_is(const Entity& e, std::size_t index)
{
    if (!c_.r2000 && needs_r12_form(c_.data, e)) {
        // A form already made for the count is reused, which also keeps the pieces written equal
        // to those counted; without one it is built here.
        if (c_.forms && form_made_first(e))
            r12(c_.forms->at(index), e);
        else
            r12(r12_form(c_.data, e), e);
        return;
    }
    switch (e.kind) {
    case EntityKind::Line: line(e); break;
    case EntityKind::Circle: circle(e, false); break;
    case EntityKind::Arc: circle(e, true); break;
    case EntityKind::Text: text(e); break;
    case EntityKind::Polyline:
        if (c_.r2000)
            lwpolyline(e);
        else
            polyline(c_.data.polyline(e), e.layer);
        break;
    case EntityKind::Hatch: hatch(e); break;
    case EntityKind::Spline: spline(e); break;
    }
}

// Starts an entity or sub-entity and takes the next handle, so any added call needs a matching
// change in handles_of. Owner, subclass markers and lineweight go out in R2000 only, with the
// common groups before the subclass's own.
void EntityWriter::begin(const char* type, std::uint32_t layer, const char* subclass, int lineweight)
{
    out_.text(0, type);
    out_.handle(5, next_++);
    if (c_.r2000) {
        out_.handle(330, c_.model_space_record);
        out_.text(100, "AcDbEntity");
    }
    out_.text(8, c_.layer_names[layer]);
    if (c_.r2000 && lineweight != host::lineweight_by_layer) out_.integer(370, lineweight);
    if (c_.r2000 && subclass) out_.text(100, subclass);
}

void EntityWriter::line(const Entity& e)
{
    begin("LINE", e.layer, "AcDbLine", e.lineweight);
    out_.point(10, e.a.x, e.a.y, e.a.z);
    out_.point(11, e.b.x, e.b.y, e.b.z);
}

void EntityWriter::circle(const Entity& e, bool arc)
{
    begin(arc ? "ARC" : "CIRCLE", e.layer, "AcDbCircle", e.lineweight);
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
    if (t.width != 1) out_.real(41, t.width);
    if (t.oblique != 0) out_.real(51, t.oblique);
    if (!is_standard(t.style)) out_.text(7, encode_name(t.style));
    if (t.halign != 0) out_.integer(72, t.halign);
    // A justified text is placed by its alignment point.
    if (t.halign != 0 || t.valign != 0) out_.point(11, e.a.x, e.a.y, e.a.z);
    // R2000 divides a TEXT into two AcDbText parts, and the vertical justification belongs to the
    // second, so group 73 has to follow this marker.
    if (c_.r2000) out_.text(100, "AcDbText");
    if (t.valign != 0) out_.integer(73, t.valign);
}

void EntityWriter::lwpolyline(const Entity& e)
{
    const PolylineData& p = c_.data.polyline(e);
    begin("LWPOLYLINE", e.layer, "AcDbPolyline", e.lineweight);
    out_.integer(90, static_cast<long>(p.vertices.size()));
    out_.integer(70, p.closed ? 1 : 0);
    double width = 0;
    // One group 43 stands for all the widths when they are equal; otherwise every vertex carries
    // its own pair.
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

void EntityWriter::polyline(const PolylineData& p, std::uint32_t layer)
{
    double width = 0;
    bool constant = constant_width(p, width);
    // Varying widths leave the header without a width, and each VERTEX then states its own.
    polyline_header(layer, p.closed, constant ? width : 0);
    for (const Vertex& v : p.vertices) {
        begin("VERTEX", layer, nullptr);
        out_.point(10, v.x, v.y, 0);
        if (!constant) {
            out_.real(40, v.start_width);
            out_.real(41, v.end_width);
        }
        if (v.bulge != 0) out_.real(42, v.bulge);
    }
    begin("SEQEND", layer, nullptr);
}

void EntityWriter::polyline_header(std::uint32_t layer, bool closed, double constant_width)
{
    begin("POLYLINE", layer, nullptr);
    // Group 66 announces that VERTEX entities follow, up to a SEQEND; the point after it is a
    // placeholder.
    out_.integer(66, 1);
    out_.point(10, 0, 0, 0);
    out_.integer(70, closed ? 1 : 0);
    if (constant_width != 0) {
        out_.real(40, constant_width);
        out_.real(41, constant_width);
    }
}

void EntityWriter::wide_line(const Entity& e, bool continues)
{
    // A continuing line adds only its end, because its start is the VERTEX already written. The
    // SEQEND waits for write() or finish(), which know whether another line joins on.
    if (!continues) {
        polyline_header(e.layer, false, lineweight_width(c_.data, e));
        begin("VERTEX", e.layer, nullptr);
        out_.point(10, e.a.x, e.a.y, 0);
    }
    begin("VERTEX", e.layer, nullptr);
    out_.point(10, e.b.x, e.b.y, 0);
    open_ = true;
}

void EntityWriter::hatch(const Entity& e)
{
    const HatchData& h = c_.data.hatch(e);
    begin("HATCH", e.layer, "AcDbHatch", e.lineweight);
    out_.point(10, h.elevation.x, h.elevation.y, h.elevation.z);
    out_.point(210, 0, 0, 1);
    out_.text(2, encode_name(h.pattern));
    out_.integer(70, h.solid ? 1 : 0);
    out_.integer(71, 0);
    out_.integer(91, static_cast<long>(h.paths.size()));
    for (const HatchPath& path : h.paths) {
        // The flag in group 72 holds for the whole path: if one vertex has a bulge, group 42 is
        // written for all of them, zeros included.
        bool bulges = false;
        for (const Vertex& v : path.vertices) bulges = bulges || v.bulge != 0;
        out_.integer(92, path.flags);
        out_.integer(72, bulges ? 1 : 0);
        out_.integer(73, 1);
        out_.integer(93, static_cast<long>(path.vertices.size()));
        for (const Vertex& v : path.vertices) {
            out_.real(10, v.x);
            out_.real(20, v.y);
            if (bulges) out_.real(42, v.bulge);
        }
        out_.integer(97, 0);
    }
    out_.integer(75, h.style);
    out_.integer(76, h.pattern_type);
    if (!h.solid) {
        out_.real(52, h.angle);
        out_.real(41, h.scale);
        out_.integer(77, h.cross ? 1 : 0);
        out_.integer(78, static_cast<long>(h.lines.size()));
        for (const PatternLine& l : h.lines) {
            out_.real(53, l.angle);
            out_.real(43, l.base_x);
            out_.real(44, l.base_y);
            out_.real(45, l.offset_x);
            out_.real(46, l.offset_y);
            out_.integer(79, 0);
        }
    }
    out_.integer(98, 0);
}

void EntityWriter::spline(const Entity& e)
{
    const SplineData& s = c_.data.spline(e);
    begin("SPLINE", e.layer, "AcDbSpline", e.lineweight);
    out_.point(210, 0, 0, 1);
    out_.integer(70, s.flags);
    out_.integer(71, s.degree);
    // The counts come ahead of the lists they describe and must equal the number of 40 and 10
    // groups written below; group 74 says there are no fit points.
    out_.integer(72, static_cast<long>(s.knots.size()));
    out_.integer(73, static_cast<long>(s.control.size()));
    out_.integer(74, 0);
    for (double k : s.knots) out_.real(40, k);
    for (const Point& p : s.control) out_.point(10, p.x, p.y, p.z);
}

void EntityWriter::r12(const R12Form& form, const Entity& e)
{
    // Solids and lines lie at the hatch's elevation; the pieces of other kinds lie at 0.
    const double z = e.kind == EntityKind::Hatch ? c_.data.hatch(e).elevation.z : 0;
    for (const PolylineData& p : form.polylines) polyline(p, e.layer);
    for (const auto& q : form.solids) {
        begin("SOLID", e.layer, nullptr);
        // A SOLID's third and fourth corners lie across from its first two.
        out_.point(10, q[0].x, q[0].y, z);
        out_.point(11, q[1].x, q[1].y, z);
        out_.point(12, q[3].x, q[3].y, z);
        out_.point(13, q[2].x, q[2].y, z);
    }
    for (const Segment& s : form.lines) {
        begin("LINE", e.layer, nullptr);
        out_.point(10, s.a.x, s.a.y, z);
        out_.point(11, s.b.x, s.b.y, z);
    }
}

}  // namespace cadhost::dxf
