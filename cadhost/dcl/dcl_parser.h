// Reading DCL source text into definitions.
#pragma once

#include "dcl_tree.h"

#include <string>
#include <string_view>

namespace cadhost::dcl {

// Parses DCL text; on success puts its top-level definitions into defs and
// returns true, otherwise returns false with "FILE:LINE: problem" in error.
bool parse_dcl(std::string_view text, const std::string& file_label, DefinitionMap& defs, std::string& error);

}  // namespace cadhost::dcl
