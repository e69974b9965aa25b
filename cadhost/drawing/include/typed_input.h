// Numbers and points as a user types them: at a prompt, in a system
// variable's value, or as a text token of a drawing command. One syntax for
// all of them, so that what one place takes the others take as well.
#pragma once

#include <optional>
#include <string>

#include "drawing.h"

namespace cadhost {

// A decimal number that is the whole text, with blanks around it and a sign
// ("+10", " -2.5", "1e3"). "inf" and "nan" read as such, for the caller to
// refuse with its own message.
std::optional<double> parse_typed_number(const std::string& text);

// A point typed as "x,y" or "x,y,z" (z 0 when not given), each part a typed
// number.
std::optional<Point> parse_typed_point(const std::string& text);

// A typed point whose coordinates are all finite.
std::optional<Point> parse_finite_point(const std::string& text);

}  // namespace cadhost
