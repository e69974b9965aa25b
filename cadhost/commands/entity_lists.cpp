// Entity lists and linetype records (ads_entmake) and the layer and
// linetype table lookup (ads_tblsearch).
#include <cmath>
#include <cstdint>
#include <optional>

#include "ads.h"
#include "commands.h"
#include "entity_rule.h"

namespace cadhost {

namespace {

constexpr char layer_table[] = "LAYER";
constexpr char linetype_table[] = "LTYPE";
constexpr int linetype_alignment = 'A';

Value group(int code, std::string text)
{
    Value v;
    v.type = code;
    v.text = std::move(text);
    return v;
}

Value group(int code, int integer)
{
    Value v;
    v.type = code;
    v.integer = integer;
    return v;
}

Value real_group(int code, double real)
{
    Value v;
    v.type = code;
    v.real = real;
    return v;
}

// The record of a linetype as ads_entmake takes it.
std::vector<Value> linetype_record(const LinetypeData& lt)
{
    double length = 0;
    for (double d : lt.pattern) length += std::fabs(d);
    std::vector<Value> record{group(RTDXF0, linetype_table),
                              group(2, lt.name),
                              group(70, 0),
                              group(3, lt.description),
                              group(72, linetype_alignment),
                              group(73, static_cast<int>(lt.pattern.size())),
                              real_group(40, length)};
    for (double d : lt.pattern) record.push_back(real_group(49, d));
    return record;
}

}  // namespace

Outcome make_entity(Drawing& drawing, const std::vector<Value>& list)
{
    // Kept from call to call with the storage of its many-part entities, as
    // the client library keeps its own: made afresh it costs a LINE more
    // than its check.
    thread_local host::EntityGroups g;
    Outcome outcome;
    if (!host::check_entity(list, g, &outcome.message)) {
        outcome.ok = false;
        return outcome;
    }
    if (g.type == host::EntityType::ltype) {
        drawing.define_linetype(g.linetype);
        return outcome;
    }
    std::uint32_t layer = g.layer ? drawing.make_layer(g.layer->text) : drawing.current_layer();
    Entity e;
    if (g.p10) e.a = g.p10->point;
    if (g.g370) e.lineweight = static_cast<std::int16_t>(g.g370->integer);
    switch (g.type) {
    case host::EntityType::line:
        e.kind = EntityKind::Line;
        e.b = g.p11->point;
        break;
    case host::EntityType::circle:
        e.kind = EntityKind::Circle;
        e.r = g.g40->real;
        break;
    case host::EntityType::arc:
        e.kind = EntityKind::Arc;
        e.r = g.g40->real;
        e.b = {g.g50->real, g.g51->real, 0};
        break;
    case host::EntityType::lwpolyline:
        e.kind = EntityKind::Polyline;
        e.extra = drawing.add_polyline_data(g.poly);
        break;
    case host::EntityType::hatch:
        e.kind = EntityKind::Hatch;
        e.a = g.hatch.elevation;
        e.extra = drawing.add_hatch_data(g.hatch);
        break;
    case host::EntityType::spline:
        e.kind = EntityKind::Spline;
        e.extra = drawing.add_spline_data(g.spline);
        break;
    case host::EntityType::ltype: break;  // a table record, stored above
    case host::EntityType::text: {
        e.kind = EntityKind::Text;
        e.r = g.g40->real;
        e.b = {g.g50 ? degrees_from_radians(g.g50->real) : 0.0, 0, 0};
        TextData text{g.g1->text,
                      g.g7 ? g.g7->text : std::string(),
                      g.g72 ? g.g72->integer : 0,
                      g.g73 ? g.g73->integer : 0,
                      g.g41 ? g.g41->real : 1.0,
                      g.g51 ? degrees_from_radians(g.g51->real) : 0.0};
        // A justified text is placed by its alignment point, as the host
        // holds it; the first point stands in where 11 is missing.
        if ((text.halign != 0 || text.valign != 0) && g.p11) e.a = g.p11->point;
        e.extra = drawing.add_text_data(std::move(text));
        break;
    }
    }
    drawing.add_entity(e, layer);
    return outcome;
}

std::optional<std::vector<Value>> table_search(const Drawing& drawing, const std::string& table,
                                               const std::string& name)
{
    if (same_name(table, linetype_table)) {
        std::optional<int> i = drawing.find_linetype(name);
        if (!i) return std::nullopt;
        return linetype_record(drawing.linetypes()[static_cast<std::size_t>(*i)]);
    }
    if (!same_name(table, layer_table)) return std::nullopt;
    std::optional<std::uint32_t> i = drawing.find_layer(name);
    if (!i) return std::nullopt;
    const Layer& layer = drawing.layers()[*i];
    std::vector<Value> record{group(RTDXF0, layer_table), group(2, layer.name), group(62, layer.colour),
                              group(70, 0)};
    if (layer.lineweight != host::lineweight_default) record.push_back(group(370, layer.lineweight));
    return record;
}

}  // namespace cadhost
