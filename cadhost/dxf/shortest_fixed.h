// The shortest form of a real that reads back exactly, for the reals a
// drawing mostly holds, several times cheaper than the general conversion.
#pragma once

namespace cadhost::dxf {

// Room put_shortest_fixed needs at p: it writes up to 21 characters, and
// past its end up to 36 bytes in all, which the caller writes over.
constexpr int shortest_fixed_room = 40;

// Writes value at p as std::to_chars(p, end, value) would (the shortest
// digits that read back as value, the nearest of them) where that is a fixed
// form with a fraction, and returns the end; nullptr, with nothing
// written, for a value it cannot be sure of (whole, below 0.01 in size, a
// power of two, a tie), which the general conversion then takes.
char* put_shortest_fixed(char* p, double value);

}  // namespace cadhost::dxf
