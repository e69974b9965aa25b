#include "base_tiles.h"

#include "dcl_parser.h"

#include <array>
#include <string_view>

namespace cadhost::dcl {
namespace {

constexpr std::array<std::string_view, 23> primitive_types = {
    "dialog",        "row",          "column",          "boxed_row",          "boxed_column",
    "radio_row",     "radio_column", "boxed_radio_row", "boxed_radio_column", "button",
    "edit_box",      "slider",       "toggle",          "radio_button",       "text",
    "spacer",        "image",        "image_button",    "list_box",           "popup_list",
    "concatenation", "paragraph",    "text_part",
};

// Standard buttons and helpers built from the primitive types.
constexpr std::string_view base_source = R"(
ok_button : button { label = "OK"; key = "accept"; is_default = true; width = 8; fixed_width = true; }
cancel_button : button { label = "Cancel"; key = "cancel"; is_cancel = true; width = 8; fixed_width = true; }
help_button : button { label = "Help"; key = "help"; is_help = true; width = 8; fixed_width = true; }
ok_only : row { alignment = centered; fixed_width = true; : ok_button { is_cancel = true; } }
ok_cancel : row { alignment = centered; fixed_width = true; ok_button; cancel_button; }
ok_cancel_help : row { alignment = centered; fixed_width = true; ok_button; cancel_button; help_button; }
spacer_0 : spacer { width = 0; height = 0; }
spacer_1 : spacer { width = 1; height = 1; }
errtile : text { key = "error"; label = ""; width = 35; is_error_tile = true; }
)";

}  // namespace

bool is_primitive_type(const std::string& type)
{
    for (std::string_view t : primitive_types) {
        if (t == type) return true;
    }
    return false;
}

const DefinitionMap& base_definitions()
{
    static const DefinitionMap defs = [] {
        DefinitionMap parsed;
        std::string error;
        parse_dcl(base_source, "base", parsed, error);
        return parsed;
    }();
    return defs;
}

}  // namespace cadhost::dcl
