// The host's drawing commands (as the applications send them through
// ads_command), entity lists from ads_entmake and the layer table lookup.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing.h"
#include "value_types.h"

namespace cadhost {

// One token of a host command or one group of an entity list.
using host::Value;

// What a command or entity list came to; message says why it was refused.
struct Outcome {
    bool ok = true;
    std::string message;
};

// An option or command word as typed: without leading "_" and "." marks,
// folded as folded_name folds it.
std::string keyword_of(const std::string& text);

// Whether name is one of the drawing commands served here ("_.LAYER",
// "_.PLINE", "_.DONUT", "_arc", "_.LIMMAX"), in any case, with or without
// the "_" and "." prefixes.
bool is_drawing_command(const std::string& name);

// Runs one drawing command; tokens[0] is its name. A refused command leaves
// the drawing as it was.
Outcome run_drawing_command(Drawing& drawing, const std::vector<Value>& tokens);

// Makes one LINE, CIRCLE or TEXT from an entity list (RTDXF0 type first);
// anything invalid is refused and nothing stored.
Outcome make_entity(Drawing& drawing, const std::vector<Value>& list);

// The record of a symbol table entry (only "LAYER" is held), or nullopt.
std::optional<std::vector<Value>> table_search(const Drawing& drawing, const std::string& table,
                                               const std::string& name);

}  // namespace cadhost
