#include "dcl_expand.h"

#include "base_tiles.h"

#include <set>

namespace cadhost::dcl {
namespace {

// A prototype chain or nesting this deep is refused, so expansion stays off
// the end of the stack.
constexpr int max_depth = 200;

constexpr char unknown_tile_msg[] = "unknown tile \"";
constexpr char built_from_itself_msg[] = "\" is built from itself";
constexpr char no_tile_msg[] = "no tile \"";
constexpr char too_many_tiles_msg[] = "\" has more than ";
constexpr char too_many_tiles_end_msg[] = " tiles or is nested too deeply";
constexpr char quote[] = "\"";

// A file's definitions come first, then the host's own.
const Definition* resolve(const DefinitionMap& defs, const std::string& type)
{
    auto it = defs.find(type);
    if (it != defs.end()) return &it->second;
    const DefinitionMap& base = base_definitions();
    auto bt = base.find(type);
    return bt == base.end() ? nullptr : &bt->second;
}

struct Checker {
    const DefinitionMap& defs;
    std::set<const Definition*> done;
    std::set<const Definition*> open;
    std::string problem;
    int line = 0;

    bool fail(int at, std::string what)
    {
        line = at;
        problem = std::move(what);
        return false;
    }

    // Every type used in d and its children must resolve without a cycle.
    bool check_uses(const Definition& d, int depth)
    {
        if (depth > max_depth) return fail(d.line, nested_too_deeply_msg);
        if (!is_primitive_type(d.type)) {
            const Definition* target = resolve(defs, d.type);
            if (target == nullptr) return fail(d.line, unknown_tile_msg + d.type + quote);
            if (open.count(target) != 0) return fail(d.line, quote + d.type + built_from_itself_msg);
            if (!check_definition(*target, depth + 1)) return false;
        }
        for (const Definition& child : d.children) {
            if (!check_uses(child, depth + 1)) return false;
        }
        return true;
    }

    bool check_definition(const Definition& d, int depth)
    {
        if (done.count(&d) != 0) return true;
        open.insert(&d);
        bool ok = check_uses(d, depth);
        open.erase(&d);
        if (ok) done.insert(&d);
        return ok;
    }
};

struct Expander {
    const DefinitionMap& defs;
    int tiles = 0;

    // The use d of a type: the type's own tile, then d's attributes over it,
    // then d's children after the type's.
    bool expand(const Definition& d, Tile& out, int depth)
    {
        if (depth > max_depth || ++tiles > max_dialog_tiles) return false;
        if (is_primitive_type(d.type)) {
            out.type = d.type;
        } else {
            const Definition* target = resolve(defs, d.type);
            if (target == nullptr || !expand(*target, out, depth + 1)) return false;
            --tiles;  // the prototype and its use are one tile
        }
        for (const auto& [name, value] : d.attrs) out.attrs[name] = value;
        for (const Definition& child : d.children) {
            Tile t;
            if (!expand(child, t, depth + 1)) return false;
            out.children.push_back(std::move(t));
        }
        return true;
    }
};

}  // namespace

bool check_definitions(const DefinitionMap& defs, const std::string& file_label, std::string& error)
{
    Checker checker{defs, {}, {}, {}, 0};
    for (const auto& [name, def] : defs) {
        if (!checker.check_definition(def, 0)) {
            error = file_label + ":" + std::to_string(checker.line) + ": " + checker.problem;
            return false;
        }
    }
    return true;
}

bool expand_definition(const DefinitionMap& defs, const std::string& name, Tile& out, std::string& error)
{
    auto it = defs.find(name);
    if (it == defs.end()) {
        error = no_tile_msg + name + quote;
        return false;
    }
    Expander expander{defs};
    Tile tile;
    if (!expander.expand(it->second, tile, 0)) {
        error = quote + name + too_many_tiles_msg + std::to_string(max_dialog_tiles) + too_many_tiles_end_msg;
        return false;
    }
    out = std::move(tile);
    return true;
}

}  // namespace cadhost::dcl
