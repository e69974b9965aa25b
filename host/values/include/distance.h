// The distance between two points, shared by the client library and the
// test host so that both give the same figures.
#pragma once

#include <cmath>

namespace host {

// The plain square root of the sum of squares; only where that would
// overflow or underflow does it take the slower scaled std::hypot.
inline double point_distance(const double* a, const double* b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double sum = dx * dx + dy * dy + dz * dz;
    if (sum > 1e-290 && sum < 1e290) return std::sqrt(sum);
    return std::hypot(dx, dy, dz);
}

}  // namespace host
