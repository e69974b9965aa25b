// The DXF writer: HEADER, TABLES, BLOCKS, ENTITIES and (R2000) OBJECTS.
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dxf.h"
#include "extents.h"
#include "group_writer.h"
#include "r12_forms.h"
#include "text_codec.h"

namespace cadhost::dxf {
namespace {

constexpr char standard_style[] = "STANDARD";
constexpr char continuous[] = "CONTINUOUS";
constexpr double empty_extent = 1e20;  // what CAD programs store for "no entities"
constexpr double max_view_height = 1e300;

using Handle = std::uint64_t;

// Handles of the fixed objects, given out in the order they are written.
struct Handles {
    Handle next = 1;
    Handle take() { return next++; }
};

struct Context {
    const Drawing& drawing;
    GroupWriter& out;
    bool r2000;
    Extents extents;
    Handles handles;
    Handle model_space_record = 0;  // owner of every model-space entity (R2000)
    std::vector<std::string> layer_names;  // encoded, by layer index
    std::vector<std::string> styles;       // encoded text style names in use
    // The R12 forms of hatches and splines, made before the header needs
    // their handles; read by the formatter threads.
    std::unordered_map<const Entity*, R12Form> forms;
};

std::size_t handles_of(const R12Form& form)
{
    std::size_t n = form.solids.size() + form.lines.size();
    for (const PolylineData& p : form.polylines) n += p.vertices.size() + 2;
    return n;
}

void make_r12_forms(Context& c)
{
    for (const Entity& e : c.drawing.entities())
        if (e.kind == EntityKind::Hatch || e.kind == EntityKind::Spline) c.forms.emplace(&e, r12_form(c.drawing, e));
}

bool is_standard(const std::string& style)
{
    return style.empty() || same_name(style, standard_style);
}

void collect_styles(Context& c)
{
    c.styles.push_back(standard_style);
    for (const Entity& e : c.drawing.entities()) {
        if (e.kind != EntityKind::Text) continue;
        const std::string& style = c.drawing.text(e).style;
        if (is_standard(style)) continue;
        std::string name = encode_name(style);
        bool known = false;
        for (const auto& s : c.styles) known = known || same_name(s, name);
        if (!known) c.styles.push_back(name);
    }
}

// Whether the entity is a line of a lineweight written to R12, where it is
// a polyline of that width.
bool wide_r12_line(const Context& c, const Entity& e)
{
    return !c.r2000 && e.kind == EntityKind::Line && needs_r12_form(c.drawing, e);
}

// Whether entity i, a wide R12 line, goes on the polyline of the line before
// it: one of the same layer and lineweight that ends where it starts. So a
// wide pen's strokes cost a vertex a line, not a polyline each.
bool continues_polyline(const Context& c, std::size_t i)
{
    if (i == 0) return false;
    const Entity& e = c.drawing.entities()[i];
    const Entity& before = c.drawing.entities()[i - 1];
    return e.kind == EntityKind::Line && before.kind == EntityKind::Line && e.layer == before.layer &&
           e.a.x == before.b.x &&
           e.a.y == before.b.y && c.drawing.effective_lineweight(e) == c.drawing.effective_lineweight(before) &&
           wide_r12_line(c, before);
}

// Handles entity i takes.
Handle handles_of(const Context& c, std::size_t i)
{
    if (c.r2000) return 1;
    const Entity& e = c.drawing.entities()[i];
    if (wide_r12_line(c, e)) return continues_polyline(c, i) ? 1 : 4;  // a VERTEX; or POLYLINE, 2 VERTEXes, SEQEND
    if (needs_r12_form(c.drawing, e)) {
        auto made = c.forms.find(&e);
        return made != c.forms.end() ? handles_of(made->second) : weighted_form_handles(c.drawing, e);
    }
    if (e.kind == EntityKind::Polyline) return c.drawing.polyline(e).vertices.size() + 2;  // POLYLINE, VERTEXes, SEQEND
    return 1;
}

// Handles every entity will take, so that $HANDSEED can be written first.
Handle entity_handle_count(const Context& c)
{
    Handle n = 0;
    for (std::size_t i = 0; i < c.drawing.entities().size(); ++i) n += handles_of(c, i);
    return n;
}

void header_point(GroupWriter& out, const char* name, double x, double y, double z, bool with_z)
{
    out.text(9, name);
    out.real(10, x);
    out.real(20, y);
    if (with_z) out.real(30, z);
}

// Whether any layer or entity has a lineweight of its own.
bool has_lineweights(const Drawing& d)
{
    for (const Layer& l : d.layers())
        if (l.lineweight != host::lineweight_default) return true;
    for (const Entity& e : d.entities())
        if (e.lineweight != host::lineweight_by_layer) return true;
    return false;
}

void write_header(Context& c, Handle seed)
{
    GroupWriter& out = c.out;
    const Extents& box = c.extents;
    double min_x = box.empty ? empty_extent : box.min_x, min_y = box.empty ? empty_extent : box.min_y;
    double max_x = box.empty ? -empty_extent : box.max_x, max_y = box.empty ? -empty_extent : box.max_y;
    out.text(0, "SECTION");
    out.text(2, "HEADER");
    out.text(9, "$ACADVER");
    out.text(1, c.r2000 ? "AC1015" : "AC1009");
    out.text(9, "$DWGCODEPAGE");
    out.text(3, "ANSI_1252");
    header_point(out, "$INSBASE", 0, 0, 0, true);
    header_point(out, "$EXTMIN", min_x, min_y, box.empty ? empty_extent : 0, true);
    header_point(out, "$EXTMAX", max_x, max_y, box.empty ? -empty_extent : 0, true);
    header_point(out, "$LIMMIN", c.drawing.limmin().x, c.drawing.limmin().y, 0, false);
    header_point(out, "$LIMMAX", c.drawing.limmax().x, c.drawing.limmax().y, 0, false);
    out.text(9, "$CLAYER");
    out.text(8, c.layer_names[c.drawing.current_layer()]);
    if (c.r2000 && has_lineweights(c.drawing)) {  // so that CAD programs show them
        out.text(9, "$LWDISPLAY");
        out.integer(290, 1);
    }
    if (!c.r2000) {
        out.text(9, "$HANDLING");
        out.integer(70, 1);
    }
    out.text(9, "$HANDSEED");
    out.handle(5, seed);
    out.text(0, "ENDSEC");
}

// Starts a table; the table's own handle owns its entries in R2000.
Handle begin_table(Context& c, const char* name, long count)
{
    Handle h = c.handles.take();
    c.out.text(0, "TABLE");
    c.out.text(2, name);
    if (c.r2000) {
        c.out.handle(5, h);
        c.out.handle(330, 0);
        c.out.text(100, "AcDbSymbolTable");
    }
    c.out.integer(70, count);
    return h;
}

void begin_entry(Context& c, const char* type, Handle table, const char* subclass, int handle_code = 5)
{
    c.out.text(0, type);
    c.out.handle(handle_code, c.handles.take());
    if (c.r2000) {
        c.out.handle(330, table);
        c.out.text(100, "AcDbSymbolTableRecord");
        c.out.text(100, subclass);
    }
}

void end_table(Context& c) { c.out.text(0, "ENDTAB"); }

void write_vport(Context& c)
{
    const Extents& box = c.extents;
    Point lo = c.drawing.limmin(), hi = c.drawing.limmax();
    double x0 = box.empty ? lo.x : box.min_x, y0 = box.empty ? lo.y : box.min_y;
    double x1 = box.empty ? hi.x : box.max_x, y1 = box.empty ? hi.y : box.max_y;
    // Halves first: coordinates near the largest double must not overflow.
    double height = 2 * std::max(y1 / 2 - y0 / 2, (x1 / 2 - x0 / 2) * 0.75);
    if (!(height > 0) || !std::isfinite(height)) height = height > 0 ? max_view_height : 1;
    GroupWriter& out = c.out;
    Handle table = begin_table(c, "VPORT", 1);
    begin_entry(c, "VPORT", table, "AcDbViewportTableRecord");
    out.text(2, "*ACTIVE");
    out.integer(70, 0);
    out.real(10, 0);
    out.real(20, 0);
    out.real(11, 1);
    out.real(21, 1);
    out.real(12, x0 / 2 + x1 / 2);
    out.real(22, y0 / 2 + y1 / 2);
    out.real(13, 0);
    out.real(23, 0);
    out.real(14, 10);
    out.real(24, 10);
    out.real(15, 10);
    out.real(25, 10);
    out.point(16, 0, 0, 1);
    out.point(17, 0, 0, 0);
    out.real(40, std::min(height * 1.1, max_view_height));
    out.real(41, 4.0 / 3.0);
    out.real(42, 50);
    out.real(43, 0);
    out.real(44, 0);
    out.real(50, 0);
    out.real(51, 0);
    out.integer(71, 0);
    out.integer(72, 100);
    out.integer(73, 1);
    out.integer(74, 3);
    out.integer(75, 0);
    out.integer(76, 0);
    out.integer(77, 0);
    out.integer(78, 0);
    end_table(c);
}

void write_ltypes(Context& c)
{
    // R2000 programs expect BYBLOCK and BYLAYER beside CONTINUOUS.
    std::vector<std::pair<const char*, const char*>> types;
    if (c.r2000) {
        types.emplace_back("BYBLOCK", "");
        types.emplace_back("BYLAYER", "");
    }
    types.emplace_back(continuous, "Solid line");
    const auto& defined = c.drawing.linetypes();
    Handle table = begin_table(c, "LTYPE", static_cast<long>(types.size() + defined.size()));
    for (const auto& [name, description] : types) {
        begin_entry(c, "LTYPE", table, "AcDbLinetypeTableRecord");
        c.out.text(2, name);
        c.out.integer(70, 0);
        c.out.text(3, description);
        c.out.integer(72, 65);
        c.out.integer(73, 0);
        c.out.real(40, 0);
    }
    for (const host::LinetypeData& lt : defined) {
        begin_entry(c, "LTYPE", table, "AcDbLinetypeTableRecord");
        c.out.text(2, encode_name(lt.name));
        c.out.integer(70, 0);
        c.out.text(3, encode_text(lt.description));
        c.out.integer(72, 65);
        c.out.integer(73, static_cast<int>(lt.pattern.size()));
        double length = 0;
        for (double d : lt.pattern) length += std::fabs(d);
        c.out.real(40, length);
        for (double d : lt.pattern) {
            c.out.real(49, d);
            if (c.r2000) c.out.integer(74, 0);  // a plain dash: no shape or text in it
        }
    }
    end_table(c);
}

void write_layers(Context& c)
{
    const auto& layers = c.drawing.layers();
    Handle table = begin_table(c, "LAYER", static_cast<long>(layers.size()));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        begin_entry(c, "LAYER", table, "AcDbLayerTableRecord");
        c.out.text(2, c.layer_names[i]);
        c.out.integer(70, 0);
        c.out.integer(62, layers[i].colour);
        // R2000 (AC1015) has no true colour for layers (group 420 came with
        // R2004): a true colour is written as its nearest colour index.
        int linetype = layers[i].linetype;
        if (linetype == Layer::continuous) c.out.text(6, continuous);
        else c.out.text(6, encode_name(c.drawing.linetypes()[static_cast<std::size_t>(linetype)].name));
        if (c.r2000 && layers[i].lineweight != host::lineweight_default) c.out.integer(370, layers[i].lineweight);
    }
    end_table(c);
}

void write_styles(Context& c)
{
    Handle table = begin_table(c, "STYLE", static_cast<long>(c.styles.size()));
    for (const auto& name : c.styles) {
        begin_entry(c, "STYLE", table, "AcDbTextStyleTableRecord");
        c.out.text(2, name);
        c.out.integer(70, 0);
        c.out.real(40, 0);
        c.out.real(41, 1);
        c.out.real(50, 0);
        c.out.integer(71, 0);
        c.out.real(42, 2.5);
        c.out.text(3, "txt");
        c.out.text(4, "");
    }
    end_table(c);
}

void write_empty_table(Context& c, const char* name)
{
    begin_table(c, name, 0);
    end_table(c);
}

void write_appid(Context& c)
{
    Handle table = begin_table(c, "APPID", 1);
    begin_entry(c, "APPID", table, "AcDbRegAppTableRecord");
    c.out.text(2, "ACAD");
    c.out.integer(70, 0);
    end_table(c);
}

void write_dimstyle(Context& c)
{
    Handle table = begin_table(c, "DIMSTYLE", 1);
    if (c.r2000) c.out.text(100, "AcDbDimStyleTable");
    begin_entry(c, "DIMSTYLE", table, "AcDbDimStyleTableRecord", 105);
    c.out.text(2, standard_style);
    c.out.integer(70, 0);
    end_table(c);
}

// Returns the handles of the model and paper space block records.
std::pair<Handle, Handle> write_block_records(Context& c)
{
    Handle table = begin_table(c, "BLOCK_RECORD", 2);
    Handle model = c.handles.next;
    begin_entry(c, "BLOCK_RECORD", table, "AcDbBlockTableRecord");
    c.out.text(2, "*Model_Space");
    Handle paper = c.handles.next;
    begin_entry(c, "BLOCK_RECORD", table, "AcDbBlockTableRecord");
    c.out.text(2, "*Paper_Space");
    end_table(c);
    return {model, paper};
}

void write_tables(Context& c, std::pair<Handle, Handle>& records)
{
    c.out.text(0, "SECTION");
    c.out.text(2, "TABLES");
    write_vport(c);
    write_ltypes(c);
    write_layers(c);
    write_styles(c);
    write_empty_table(c, "VIEW");
    write_empty_table(c, "UCS");
    write_appid(c);
    write_dimstyle(c);
    if (c.r2000) records = write_block_records(c);
    c.out.text(0, "ENDSEC");
}

void write_block(Context& c, const char* name, Handle record, bool paper)
{
    GroupWriter& out = c.out;
    // BLOCK and ENDBLK open alike: type, handle, owner, layer 0, subclass.
    auto head = [&](const char* type, const char* subclass) {
        out.text(0, type);
        out.handle(5, c.handles.take());
        out.handle(330, record);
        out.text(100, "AcDbEntity");
        if (paper) out.integer(67, 1);
        out.text(8, "0");
        out.text(100, subclass);
    };
    head("BLOCK", "AcDbBlockBegin");
    out.text(2, name);
    out.integer(70, 0);
    out.point(10, 0, 0, 0);
    out.text(3, name);
    out.text(1, "");
    head("ENDBLK", "AcDbBlockEnd");
}

void write_blocks(Context& c, std::pair<Handle, Handle> records)
{
    c.out.text(0, "SECTION");
    c.out.text(2, "BLOCKS");
    if (c.r2000) {
        write_block(c, "*Model_Space", records.first, false);
        write_block(c, "*Paper_Space", records.second, true);
    }
    c.out.text(0, "ENDSEC");
}

void write_objects(Context& c)
{
    GroupWriter& out = c.out;
    Handle root = c.handles.take();
    Handle groups = c.handles.take();
    out.text(0, "SECTION");
    out.text(2, "OBJECTS");
    out.text(0, "DICTIONARY");
    out.handle(5, root);
    out.handle(330, 0);
    out.text(100, "AcDbDictionary");
    out.integer(281, 1);
    out.text(3, "ACAD_GROUP");
    out.handle(350, groups);
    out.text(0, "DICTIONARY");
    out.handle(5, groups);
    out.handle(330, root);
    out.text(100, "AcDbDictionary");
    out.integer(281, 1);
    out.text(0, "ENDSEC");
}

// Entities ------------------------------------------------------------------

class EntityWriter {
public:
    EntityWriter(const Context& c, GroupWriter& out, Handle first) : c_(c), out_(out), next_(first) {}

    void write(std::size_t i)
    {
        const Entity& e = c_.drawing.entities()[i];
        if (wide_r12_line(c_, e)) {
            wide_line(i);
            return;
        }
        if (!c_.r2000 && needs_r12_form(c_.drawing, e)) {
            auto made = c_.forms.find(&e);
            r12(made != c_.forms.end() ? made->second : r12_form(c_.drawing, e), e);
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
                polyline(c_.drawing.polyline(e), e.layer);
            break;
        case EntityKind::Hatch: hatch(e); break;
        case EntityKind::Spline: spline(e); break;
        }
    }

private:
    // The groups every entity starts with; an R2000 entity's own lineweight
    // goes with them.
    void begin(const char* type, std::uint32_t layer, const char* subclass,
               int lineweight = host::lineweight_by_layer)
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

    void line(const Entity& e)
    {
        begin("LINE", e.layer, "AcDbLine", e.lineweight);
        out_.point(10, e.a.x, e.a.y, e.a.z);
        out_.point(11, e.b.x, e.b.y, e.b.z);
    }

    void circle(const Entity& e, bool arc)
    {
        begin(arc ? "ARC" : "CIRCLE", e.layer, "AcDbCircle", e.lineweight);
        out_.point(10, e.a.x, e.a.y, e.a.z);
        out_.real(40, e.r);
        if (!arc) return;
        if (c_.r2000) out_.text(100, "AcDbArc");
        out_.real(50, e.start_angle());
        out_.real(51, e.end_angle());
    }

    void text(const Entity& e)
    {
        const TextData& t = c_.drawing.text(e);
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
        if (c_.r2000) out_.text(100, "AcDbText");
        if (t.valign != 0) out_.integer(73, t.valign);
    }

    static bool constant_width(const PolylineData& p, double& width)
    {
        width = p.vertices.empty() ? 0 : p.vertices.front().start_width;
        for (const Vertex& v : p.vertices)
            if (v.start_width != width || v.end_width != width) return false;
        return true;
    }

    void lwpolyline(const Entity& e)
    {
        const PolylineData& p = c_.drawing.polyline(e);
        begin("LWPOLYLINE", e.layer, "AcDbPolyline", e.lineweight);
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

    void polyline(const PolylineData& p, std::uint32_t layer)
    {
        double width = 0;
        bool constant = constant_width(p, width);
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

    // A POLYLINE's own record; a constant width other than 0 goes into it.
    void polyline_header(std::uint32_t layer, bool closed, double constant_width)
    {
        begin("POLYLINE", layer, nullptr);
        out_.integer(66, 1);
        out_.point(10, 0, 0, 0);
        out_.integer(70, closed ? 1 : 0);
        if (constant_width != 0) {
            out_.real(40, constant_width);
            out_.real(41, constant_width);
        }
    }

    // Entity i, a line of a lineweight in R12: a polyline of that width from
    // its start, or the next vertex of the polyline it continues; the
    // polyline ends with the last line that continues it.
    void wide_line(std::size_t i)
    {
        const Entity& e = c_.drawing.entities()[i];
        if (!continues_polyline(c_, i)) {
            polyline_header(e.layer, false, lineweight_width(c_.drawing, e));
            begin("VERTEX", e.layer, nullptr);
            out_.point(10, e.a.x, e.a.y, 0);
        }
        begin("VERTEX", e.layer, nullptr);
        out_.point(10, e.b.x, e.b.y, 0);
        if (i + 1 == c_.drawing.entities().size() || !continues_polyline(c_, i + 1)) begin("SEQEND", e.layer, nullptr);
    }

    void hatch(const Entity& e)
    {
        const HatchData& h = c_.drawing.hatch(e);
        begin("HATCH", e.layer, "AcDbHatch", e.lineweight);
        out_.point(10, h.elevation.x, h.elevation.y, h.elevation.z);
        out_.point(210, 0, 0, 1);
        out_.text(2, encode_name(h.pattern));
        out_.integer(70, h.solid ? 1 : 0);
        out_.integer(71, 0);
        out_.integer(91, static_cast<long>(h.paths.size()));
        for (const HatchPath& path : h.paths) {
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

    void spline(const Entity& e)
    {
        const SplineData& s = c_.drawing.spline(e);
        begin("SPLINE", e.layer, "AcDbSpline", e.lineweight);
        out_.point(210, 0, 0, 1);
        out_.integer(70, s.flags);
        out_.integer(71, s.degree);
        out_.integer(72, static_cast<long>(s.knots.size()));
        out_.integer(73, static_cast<long>(s.control.size()));
        out_.integer(74, 0);
        for (double k : s.knots) out_.real(40, k);
        for (const Point& p : s.control) out_.point(10, p.x, p.y, p.z);
    }

    // What R12 holds of a hatch, a spline or an entity of a lineweight.
    void r12(const R12Form& form, const Entity& e)
    {
        const double z = e.kind == EntityKind::Hatch ? c_.drawing.hatch(e).elevation.z : 0;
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

    const Context& c_;
    GroupWriter& out_;
    Handle next_;
};

// A large drawing's entities are formatted in parts on other threads while
// this one writes the finished parts out in order; a few parts at most are
// held in memory at once.
constexpr std::size_t part_weight = 4096;  // entities and vertices in one part
constexpr unsigned max_formatters = 3;

unsigned formatters_available()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    const unsigned cpus = static_cast<unsigned>(CPU_COUNT(&set));
    return cpus > 1 ? std::min(max_formatters, cpus - 1) : 0;
}

// Where the parts begin: the index of their first entity and its handle. Empty
// when an entity alone outweighs a part, which is then best written in a stream.
struct Parts {
    std::vector<std::size_t> first;
    std::vector<Handle> handle;
};

// A drawing of only a few full parts is cut finer, into two parts or more for
// each formatter: no formatter then idles after a short last part while
// another formats a full one, and the first parts go out while the last are
// formatted.
Parts split_into_parts(const Context& c, Handle first_handle, unsigned threads)
{
    Parts parts;
    const auto& all = c.drawing.entities();
    const std::size_t limit = std::clamp<std::size_t>(all.size() / (2 * threads), 1, part_weight);
    std::size_t weight = limit;
    Handle h = first_handle;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Entity& e = all[i];
        std::size_t w = e.kind == EntityKind::Polyline ? 1 + c.drawing.polyline(e).vertices.size() : 1;
        if (w > part_weight) return {};
        if (weight + w > limit && !continues_polyline(c, i)) {  // a polyline stays in one part
            parts.first.push_back(i);
            parts.handle.push_back(h);
            weight = 0;
        }
        weight += w;
        h += handles_of(c, i);
    }
    parts.first.push_back(all.size());  // the end of the last part
    return parts;
}

// False, with nothing written, when no thread could be started.
bool write_entities_in_parts(const Context& c, const Parts& parts, unsigned threads)
{
    struct Slot {
        std::unique_ptr<GroupWriter> out;
        std::exception_ptr error;
        bool done = false;
    };
    const std::size_t count = parts.handle.size();
    const std::size_t window = 2 * threads;
    std::vector<Slot> slots(window);  // part i in slot i % window
    for (Slot& s : slots) s.out = GroupWriter::part_of(c.out);
    std::mutex m;
    std::condition_variable part_done, slot_free;
    std::size_t next = 0, written = 0;
    bool stop = false;

    auto format = [&] {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock lock(m);
                slot_free.wait(lock, [&] { return stop || next == count || next < written + window; });
                if (stop || next == count) return;
                i = next++;
            }
            Slot& slot = slots[i % window];
            try {
                EntityWriter entities(c, *slot.out, parts.handle[i]);
                for (std::size_t k = parts.first[i]; k < parts.first[i + 1]; ++k) entities.write(k);
            } catch (...) {
                slot.error = std::current_exception();
            }
            {
                std::lock_guard lock(m);
                slot.done = true;
            }
            part_done.notify_all();
        }
    };
    std::vector<std::jthread> pool;
    struct Stop {  // on the way out, also by exception: before the pool joins
        std::mutex& m;
        bool& stop;
        std::condition_variable& cv;
        ~Stop()
        {
            {
                std::lock_guard lock(m);
                stop = true;
            }
            cv.notify_all();
        }
    } stopper{m, stop, slot_free};
    try {
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(format);
    } catch (const std::system_error&) {  // a process or thread limit: do with those there are
        if (pool.empty()) return false;
    }

    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = slots[i % window];
        {
            std::unique_lock lock(m);
            part_done.wait(lock, [&] { return slot.done; });
        }
        if (slot.error) std::rethrow_exception(slot.error);
        c.out.append(*slot.out);
        slot.out->clear();
        {
            std::lock_guard lock(m);
            slot.done = false;
            ++written;
        }
        slot_free.notify_all();
    }
    return true;
}

void write_entities(const Context& c, Handle first)
{
    const unsigned threads = c.drawing.entities().size() > 2 * part_weight ? formatters_available() : 0;
    if (threads != 0) {
        Parts parts = split_into_parts(c, first, threads);
        if (!parts.handle.empty() && write_entities_in_parts(c, parts, threads)) return;
    }
    EntityWriter entities(c, c.out, first);
    for (std::size_t i = 0; i < c.drawing.entities().size(); ++i) entities.write(i);
}

}  // namespace

void write(const Drawing& drawing, const std::string& path, Version version, host::Place place)
{
    GroupWriter out(path, place);
    Context c{drawing, out, version == Version::R2000, drawing_extents(drawing), {}, 0, {}, {}, {}};
    for (const Layer& l : drawing.layers()) c.layer_names.push_back(encode_name(l.name));
    collect_styles(c);
    if (!c.r2000) make_r12_forms(c);

    // Tables, blocks and objects take the handles below first_entity (a few
    // dozen plus one per layer, style and linetype); the seed is known before the header.
    const Handle first_entity = 64 + drawing.layers().size() + c.styles.size() + drawing.linetypes().size();
    write_header(c, first_entity + entity_handle_count(c));
    std::pair<Handle, Handle> records{0, 0};
    write_tables(c, records);
    c.model_space_record = records.first;
    write_blocks(c, records);
    out.text(0, "SECTION");
    out.text(2, "ENTITIES");
    write_entities(c, first_entity);
    out.text(0, "ENDSEC");
    if (c.r2000) write_objects(c);
    out.text(0, "EOF");
    out.commit();
}

}  // namespace cadhost::dxf
