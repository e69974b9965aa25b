// Whether the host takes an entity list (ads_entmake): one rule for the host,
// which stores what it takes, and for the client library, which answers a
// batched ads_entmake without waiting for the host.
#pragma once

#include <string>
#include <vector>

#include "value_types.h"

namespace host {

enum class EntityType { line, circle, text };

// The groups of a taken list that the entity is made of, each the last of its
// code in the list; null where the list does not give it. The pointers are
// into the list checked.
struct EntityGroups {
    EntityType type = EntityType::line;
    const Value* layer = nullptr;  // 8
    const Value* p10 = nullptr;
    const Value* p11 = nullptr;
    const Value* g40 = nullptr;
    const Value* g1 = nullptr;
    const Value* g50 = nullptr;
    const Value* g7 = nullptr;
    const Value* g72 = nullptr;
    const Value* g73 = nullptr;
};

// Decides whether list (RTDXF0 type first) makes a LINE, CIRCLE or TEXT; on
// refusal says why in *why when asked. The decision depends on the list only.
bool check_entity(const std::vector<Value>& list, EntityGroups& groups, std::string* why);

// Whether a layer name can be made: not empty, at most 255 characters and
// none of the characters the layer table refuses.
bool valid_layer_name(const std::string& name);

}  // namespace host
