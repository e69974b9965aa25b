// The DXF writer: HEADER, TABLES, BLOCKS, ENTITIES and (R2000) OBJECTS.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "dxf.h"
#include "entity_writer.h"
#include "extents.h"
#include "group_writer.h"
#include "save_ahead.h"
#include "text_codec.h"

namespace cadhost::dxf {
namespace {

constexpr char continuous[] = "CONTINUOUS";
constexpr double empty_extent = 1e20;  // what CAD programs store for "no entities"
constexpr double max_view_height = 1e300;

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
    Handle model_space_record = 0;         // owner of every model-space entity (R2000)
    std::vector<std::string> layer_names;  // encoded, by layer index
    std::vector<std::string> styles;       // encoded text style names in use
    // The R12 forms of hatches and splines, made before the header needs
    // their handles; read by the formatter threads.
    R12Forms forms;
};

void collect_styles(Context& c)
{
    c.styles.push_back(standard_style);
    c.drawing.entities().for_each_whole(
        [&c](std::size_t, const Entity& e) { note_style(c.drawing, e, c.styles); });
}

// Handles every entity will take, so that $HANDSEED can be written first.
Handle entity_handle_count(const Context& c)
{
    Handle n = 0;
    std::size_t i = 0;
    std::optional<Entity> before;
    for (const Entity& e : c.drawing.entities()) {
        n += handles_of(c.drawing, c.r2000, e, before ? &*before : nullptr, i++, &c.forms);
        before = e;
    }
    return n;
}

EntityContext entity_context(const Context& c)
{
    return {c.drawing, c.layer_names, c.r2000, c.model_space_record, &c.forms};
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
        if (linetype == Layer::continuous)
            c.out.text(6, continuous);
        else
            c.out.text(6, encode_name(c.drawing.linetypes()[static_cast<std::size_t>(linetype)].name));
        if (c.r2000 && layers[i].lineweight != host::lineweight_default)
            c.out.integer(370, layers[i].lineweight);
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

// A large drawing's entities are formatted in parts on other threads while
// this one writes the finished parts out in order; a few parts at most are
// held in memory at once.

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
Parts split_into_parts(const Context& c, std::size_t begin, Handle first_handle, unsigned threads)
{
    Parts parts;
    const auto& all = c.drawing.entities();
    const std::size_t limit = std::clamp<std::size_t>((all.size() - begin) / (2 * threads), 1, part_weight);
    std::size_t weight = limit;
    Handle h = first_handle;
    std::optional<Entity> before;
    if (begin > 0) before = all[begin - 1];
    auto it = all.from(begin);
    for (std::size_t i = begin; i < all.size(); ++i, ++it) {
        const Entity e = *it;
        std::size_t w = e.kind == EntityKind::Polyline ? 1 + c.drawing.polyline(e).vertices.size() : 1;
        if (w > part_weight) return {};
        if (weight + w > limit) {
            parts.first.push_back(i);
            parts.handle.push_back(h);
            weight = 0;
        }
        weight += w;
        h += handles_of(c.drawing, c.r2000, e, before ? &*before : nullptr, i, &c.forms);
        before = e;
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
                const EntityContext ec = entity_context(c);
                const auto& all = c.drawing.entities();
                const std::size_t begin = parts.first[i], end = parts.first[i + 1];
                const std::optional<Entity> before = begin > 0 ? std::optional(all[begin - 1]) : std::nullopt;
                const std::optional<Entity> after = end < all.size() ? std::optional(all[end]) : std::nullopt;
                EntityWriter entities(ec, *slot.out, parts.handle[i], before ? &*before : nullptr);
                auto it = all.from(begin);
                for (std::size_t k = begin; k < end; ++k, ++it) entities.write(*it, k);
                entities.finish(after ? &*after : nullptr);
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

// Writes the entities from begin on, the first with handle first.
void write_entities(const Context& c, std::size_t begin, Handle first)
{
    const auto& all = c.drawing.entities();
    const unsigned threads = all.size() - begin > 2 * part_weight ? formatters_available() : 0;
    if (threads != 0) {
        Parts parts = split_into_parts(c, begin, first, threads);
        if (!parts.handle.empty() && write_entities_in_parts(c, parts, threads)) return;
    }
    const EntityContext ec = entity_context(c);
    const std::optional<Entity> before = begin > 0 ? std::optional(all[begin - 1]) : std::nullopt;
    EntityWriter entities(ec, c.out, first, before ? &*before : nullptr);
    std::size_t k = begin;
    for (auto it = all.from(begin); it != all.end(); ++it) entities.write(*it, k++);
    entities.finish(nullptr);
}

// The parts formatted ahead that still hold, then the rest.
void write_entities(const Context& c, Handle first, SaveAhead* ahead)
{
    std::size_t done = 0;
    while (ahead) {
        std::optional<SaveAhead::Formatted> part =
            ahead->formatted(c.drawing, c.r2000, done, first, c.model_space_record);
        if (!part) break;
        c.out.append(*part->text);
        done = part->end;
        first = part->next_handle;
    }
    write_entities(c, done, first);
}

// The extents of a large drawing found on another core while the save
// counts the handles: two passes over every entity before the first byte of
// the entities can go out. Where no thread can be started, found on get().
std::future<Extents> extents_ahead(const Drawing& drawing)
{
    const bool large = drawing.entities().size() > 2 * part_weight && formatters_available() != 0;
    try {
        if (large) return std::async(std::launch::async, drawing_extents, std::cref(drawing));
    } catch (const std::system_error&) {  // a process or thread limit
    }
    return std::async(std::launch::deferred, drawing_extents, std::cref(drawing));
}

}  // namespace

void write(const Drawing& drawing, const std::string& path, Version version, host::Place place,
           SaveAhead* ahead)
{
    GroupWriter out(path, place);
    std::future<Extents> extents = extents_ahead(drawing);
    Context c{drawing, out, version == Version::R2000, {}, {}, 0, {}, {}, {}};
    for (const Layer& l : drawing.layers()) c.layer_names.push_back(encode_name(l.name));
    collect_styles(c);
    if (!c.r2000) c.forms = make_r12_forms(drawing);

    // Tables, blocks and objects take the handles below the first entity's;
    // the seed is known before the header.
    const Handle first_entity =
        layout_of(drawing.layers().size(), c.styles.size(), drawing.linetypes().size(), c.r2000).first_entity;
    const Handle seed = first_entity + entity_handle_count(c);
    c.extents = extents.get();
    write_header(c, seed);
    std::pair<Handle, Handle> records{0, 0};
    write_tables(c, records);
    c.model_space_record = records.first;
    write_blocks(c, records);
    out.text(0, "SECTION");
    out.text(2, "ENTITIES");
    write_entities(c, first_entity, ahead);
    out.text(0, "ENDSEC");
    if (c.r2000) write_objects(c);
    out.text(0, "EOF");
    out.commit();
}

}  // namespace cadhost::dxf
