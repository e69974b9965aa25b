// The shapes a DCL file takes: definitions as written, and expanded tiles.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cadhost::dcl {

// One tile as written: `name : type { attr = value; child; ... }`, an anonymous
// child `: type { ... }`, or a reference `name;` (type = name, empty body).
struct Definition {
    std::string name;  // empty for anonymous children and references
    std::string type;  // a primitive type or the name of another definition
    int line = 0;
    std::vector<std::pair<std::string, std::string>> attrs;  // in file order
    std::vector<Definition> children;
};

// A tile with its prototypes resolved: a primitive type, every attribute that
// applies to it (later ones override earlier ones) and its children.
struct Tile {
    std::string type;
    std::map<std::string, std::string> attrs;
    std::vector<Tile> children;

    // The attribute's text, or fallback when the tile lacks it.
    std::string attr(const std::string& name, const std::string& fallback = "") const;
    // True when the attribute is the name true.
    bool flag(const std::string& name) const;
};

// The top-level definitions of one file, by name.
using DefinitionMap = std::map<std::string, Definition>;

// The refusal of nesting deeper than the parser and the expander go.
inline constexpr char nested_too_deeply_msg[] = "tiles nested too deeply";

}  // namespace cadhost::dcl
