#include "distance.h"

#include <gtest/gtest.h>

// Plain figures, and the far ends where squaring alone would overflow or
// underflow and the distance must still come out right.
TEST(PointDistance, PlainAndExtremeScales)
{
    struct Case {
        double scale;
    } cases[] = {{1.0}, {1e-200}, {1e200}, {1e-310}};
    for (const Case& c : cases) {
        const double a[3] = {c.scale, 2 * c.scale, 0};
        const double b[3] = {4 * c.scale, 6 * c.scale, 0};  // a 3-4-5 triangle
        EXPECT_DOUBLE_EQ(host::point_distance(a, b) / c.scale, 5.0) << c.scale;
    }
    const double o[3] = {0, 0, 0};
    const double p[3] = {1, 2, 2};
    EXPECT_DOUBLE_EQ(host::point_distance(o, p), 3.0);
    EXPECT_EQ(host::point_distance(o, o), 0.0);
}
