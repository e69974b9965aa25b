#include "entity_rule.h"

#include <cmath>
#include <cstring>

#include "ads.h"

namespace host {

namespace {

constexpr char no_type[] = "entity list must start with the entity type (group 0)";
constexpr char unknown_type[] = "entity type not held: ";
constexpr char group_word[] = "group ";
constexpr char missing_suffix[] = " missing";
constexpr char not_taken[] = " is not taken by ";
constexpr char not_finite_suffix[] = " is not a finite number";
constexpr char bad_radius[] = "radius must be above 0";
constexpr char bad_height[] = "text height must be above 0";
constexpr char bad_justification[] = "text justification out of range (72: 0-5, 73: 0-3)";
constexpr char bad_layer[] = "invalid layer name: ";

constexpr std::size_t max_layer_name = 255;
constexpr char refused_name_chars[] = "<>/\\\":;?*|,=`";

bool refused(std::string* why, std::string message)
{
    if (why) *why = std::move(message);
    return false;
}

std::string group_text(int code)
{
    return group_word + std::to_string(code);
}

bool finite_point(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Where group code goes for this type of entity, or nullptr when not taken.
const Value** slot(EntityGroups& g, int code)
{
    const EntityType t = g.type;
    switch (code) {
    case 8: return &g.layer;
    case 10: return &g.p10;
    case 11: return t == EntityType::line ? &g.p11 : nullptr;
    case 40: return t != EntityType::line ? &g.g40 : nullptr;
    case 1: return t == EntityType::text ? &g.g1 : nullptr;
    case 50: return t == EntityType::text ? &g.g50 : nullptr;
    case 7: return t == EntityType::text ? &g.g7 : nullptr;
    case 72: return t == EntityType::text ? &g.g72 : nullptr;
    case 73: return t == EntityType::text ? &g.g73 : nullptr;
    default: return nullptr;
    }
}

bool is_point_group(int code)
{
    return code >= 10 && code <= 18;
}

bool is_real_group(int code)
{
    return code >= 38 && code <= 59;
}

}  // namespace

bool check_entity(const std::vector<Value>& list, EntityGroups& g, std::string* why)
{
    g = EntityGroups{};
    if (list.empty() || list[0].type != RTDXF0) return refused(why, no_type);
    const std::string& type = list[0].text;
    if (type == "LINE") g.type = EntityType::line;
    else if (type == "CIRCLE") g.type = EntityType::circle;
    else if (type == "TEXT") g.type = EntityType::text;
    else return refused(why, unknown_type + type);

    for (std::size_t i = 1; i < list.size(); ++i) {
        const Value& v = list[i];
        const Value** at = slot(g, v.type);
        if (!at) return refused(why, group_text(v.type) + not_taken + type);
        if ((is_point_group(v.type) && !finite_point(v.point)) ||
            (is_real_group(v.type) && !std::isfinite(v.real)))
            return refused(why, group_text(v.type) + not_finite_suffix);
        *at = &v;  // a repeated group: the last one counts
    }

    const EntityType t = g.type;
    if (!g.p10) return refused(why, group_text(10) + missing_suffix);
    if (t == EntityType::line && !g.p11) return refused(why, group_text(11) + missing_suffix);
    if (t != EntityType::line && !g.g40) return refused(why, group_text(40) + missing_suffix);
    if (t == EntityType::text && !g.g1) return refused(why, group_text(1) + missing_suffix);
    if (t == EntityType::circle && !(g.g40->real > 0)) return refused(why, bad_radius);
    if (t == EntityType::text && !(g.g40->real > 0)) return refused(why, bad_height);
    if ((g.g72 && (g.g72->integer < 0 || g.g72->integer > 5)) ||
        (g.g73 && (g.g73->integer < 0 || g.g73->integer > 3)))
        return refused(why, bad_justification);
    if (g.layer && !valid_layer_name(g.layer->text)) return refused(why, bad_layer + g.layer->text);
    return true;
}

bool valid_layer_name(const std::string& name)
{
    if (name.empty() || name.size() > max_layer_name) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr(refused_name_chars, c)) return false;
    return true;
}

}  // namespace host
