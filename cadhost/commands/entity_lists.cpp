// Entity lists (ads_entmake) and the layer table lookup (ads_tblsearch).
#include <cstdint>
#include <optional>

#include "ads.h"
#include "commands.h"
#include "entity_rule.h"

namespace cadhost {

namespace {

constexpr char layer_table[] = "LAYER";

}  // namespace

Outcome make_entity(Drawing& drawing, const std::vector<Value>& list)
{
    host::EntityGroups g;
    Outcome outcome;
    if (!host::check_entity(list, g, &outcome.message)) {
        outcome.ok = false;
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
    case host::EntityType::text: {
        e.kind = EntityKind::Text;
        e.r = g.g40->real;
        e.b = {g.g50 ? degrees_from_radians(g.g50->real) : 0.0, 0, 0};
        TextData text{g.g1->text, g.g7 ? g.g7->text : std::string(), g.g72 ? g.g72->integer : 0,
                      g.g73 ? g.g73->integer : 0};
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
    if (!same_name(table, layer_table)) return std::nullopt;
    std::optional<std::uint32_t> i = drawing.find_layer(name);
    if (!i) return std::nullopt;
    const Layer& layer = drawing.layers()[*i];
    std::vector<Value> record(4);
    record[0].type = RTDXF0;
    record[0].text = layer_table;
    record[1].type = 2;
    record[1].text = layer.name;
    record[2].type = 62;
    record[2].integer = layer.colour;
    record[3].type = 70;
    record[3].integer = 0;
    if (layer.lineweight != host::lineweight_default) {
        Value weight;
        weight.type = 370;
        weight.integer = layer.lineweight;
        record.push_back(weight);
    }
    return record;
}

}  // namespace cadhost
