// Resolving prototypes and references into tile trees.
#pragma once

#include "dcl_tree.h"

#include <string>

namespace cadhost::dcl {

// A dialog larger than this is refused rather than built.
constexpr int max_dialog_tiles = 5000;

// Checks that every type a file's definitions use is known and that none is
// built from itself; false with "FILE:LINE: problem" in error otherwise.
bool check_definitions(const DefinitionMap& defs, const std::string& file_label, std::string& error);

// Builds the tile tree of a top-level definition of a checked file; false with
// a message in error when it is missing, too large or nested too deeply.
bool expand_definition(const DefinitionMap& defs, const std::string& name, Tile& out, std::string& error);

}  // namespace cadhost::dcl
