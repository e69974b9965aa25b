#include "crt_rand.h"

#include <gtest/gtest.h>

// The programs never seed: the first values must come from state 1 as the
// process starts (no other test in this program draws numbers).
TEST(CrtRand, FirstValuesWithoutSeeding)
{
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(crt_rand(), value);
}
