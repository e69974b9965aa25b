// A loaded menu file: its items "[LABEL]macro", in file order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cadhost {

struct MenuItem {
    std::string label;
    std::string macro;
};

// The items of the menu file at native_path; nullopt when it cannot be read.
std::optional<std::vector<MenuItem>> read_menu(const std::string& native_path);

// What a macro types: leading "^C" cancels are dropped (nothing runs at the
// command prompt), the rest is the input line.
std::string macro_input(const std::string& macro);

}  // namespace cadhost
