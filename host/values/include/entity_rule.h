// Whether the host takes an entity list (ads_entmake): one rule for the host,
// which stores what it takes, and for the client library, which answers a
// batched ads_entmake without waiting for the host.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "shapes.h"
#include "value_types.h"

namespace host {

enum class EntityType { line, circle, text, arc, lwpolyline, hatch, spline, ltype };

// The groups of a taken list that the entity is made of, each the last of its
// code in the list; null where the list does not give it. The pointers are
// into the list checked. The entities of many parts are read into poly,
// hatch or spline, whose storage is kept from one check to the next.
struct EntityGroups {
    EntityType type = EntityType::line;
    const Value* layer = nullptr;  // 8
    const Value* p10 = nullptr;
    const Value* p11 = nullptr;
    const Value* g40 = nullptr;
    const Value* g1 = nullptr;
    const Value* g50 = nullptr;
    const Value* g51 = nullptr;
    const Value* g7 = nullptr;
    const Value* g72 = nullptr;
    const Value* g73 = nullptr;
    const Value* g370 = nullptr;
    const Value* g41 = nullptr;
    PolylineData poly;
    HatchData hatch;
    SplineData spline;
    LinetypeData linetype;  // an LTYPE table record, which ads_entmake also makes
};

// Decides whether list (RTDXF0 type first) makes a LINE, CIRCLE, ARC, TEXT,
// LWPOLYLINE, HATCH or SPLINE, or an LTYPE record; on refusal says why in *why when asked. The
// decision depends on the list only.
bool check_entity(const std::vector<Value>& list, EntityGroups& groups, std::string* why);

// Whether a layer name can be made: not empty, at most 255 characters and
// none of the characters the layer table refuses.
bool valid_layer_name(const std::string& name);

// Whether a linetype name can be made: a valid layer name that is none of
// CONTINUOUS, BYLAYER and BYBLOCK, which every drawing has.
bool valid_linetype_name(const std::string& name);

// DXF's standard lineweights (hundredths of a millimetre), ascending.
std::span<const int> standard_lineweights();
// A standard lineweight or one of ByLayer, ByBlock, default.
bool valid_lineweight(int value);

}  // namespace host
