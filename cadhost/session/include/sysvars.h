// The host's system variables. LIMMIN and LIMMAX are the drawing's limits.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "drawing.h"

namespace cadhost {

class Sysvars {
public:
    // The host's variables with their start values; the limits live in the drawing.
    explicit Sysvars(Drawing& drawing);
    // Whether the host has a variable of that name, in any case.
    bool known(const std::string& name) const;
    // The value (type RTSHORT, RTSTR or RTPOINT); nullopt for an unknown name.
    std::optional<Value> get(const std::string& name) const;
    // Sets a value of the variable's own type; false otherwise.
    bool set(const std::string& name, const Value& value);
    // Sets from typed text ("1", "13_c4", "420,297"); false when it does not fit.
    bool set_text(const std::string& name, const std::string& text);
    // Every variable's name, in upper case.
    std::vector<std::string> names() const;
    // The value as the user reads it.
    std::string show(const std::string& name) const;

private:
    Drawing& drawing_;
    std::map<std::string, Value> values_;  // by upper-case name
};

// A whole decimal integer within short range.
std::optional<int> parse_short(const std::string& text);

}  // namespace cadhost
