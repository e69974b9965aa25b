// The writer's fast form of a real against the general shortest conversion.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "shortest_fixed.h"

using cadhost::dxf::put_shortest_fixed;

namespace {

// What the fast form writes, or "" where it leaves the value to to_chars.
std::string fast(double value)
{
    char text[cadhost::dxf::shortest_fixed_room];
    char* end = put_shortest_fixed(text, value);
    return end ? std::string(text, end) : std::string();
}

std::string general(double value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(ShortestFixed, WritesWhatTheGeneralConversionWritesOrLeavesIt)
{
    struct Case {
        double value;
        const char* written;  // "" where the general conversion takes it
    };
    const Case cases[] = {
        {39.800000000000004, "39.800000000000004"},  // a sum of plotter steps
        {-162.42499999999995, "-162.42499999999995"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {0.015, "0.015"},
        {0.01, "0.01"},
        {1234567890123.4567, "1234567890123.4568"},
        {4503599627370495.5, "4503599627370495.5"},  // the last with a fraction
        {0.3333333333333333, "0.3333333333333333"},
        {0.09999999999999999, "0.09999999999999999"},
        {12.0, ""},    // whole: "12" or "1.2e+01" is the caller's
        {1e300, ""},   // whole
        {0.0099, ""},  // small: scientific can be as short
        {0.5, ""},     // a power of two
        {-0.0, ""},    // zero
        {5e-324, ""},  // subnormal
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fast(c.value), c.written) << general(c.value);
        if (*c.written) {
            EXPECT_EQ(c.written, general(c.value));
        }
    }
}

// Random bit patterns, sums and differences of plotter steps (0.025 mm) as
// a plot's relative moves make them, and values of few fraction bits (ties
// and edges), each as the general conversion writes it wherever the fast
// form takes it.
TEST(ShortestFixed, AgreesWithTheGeneralConversionOnSeededValues)
{
    std::mt19937_64 random(20270103);
    int taken = 0;
    for (int i = 0; i < 400000; ++i) {
        double v = 0;
        switch (i % 4) {
        case 0: v = std::bit_cast<double>(random()); break;
        case 1:
            v = static_cast<double>(random() % 400000) * 0.025 +
                static_cast<double>(random() % 400000) * 0.025 - static_cast<double>(random() % 4000) * 0.025;
            break;
        case 2: v = std::uniform_real_distribution<double>(-1e4, 1e4)(random); break;
        default: {
            const std::uint64_t bits = random() >> (11 + i % 50);
            v = std::ldexp(static_cast<double>(bits), static_cast<int>(random() % 80) - 60);
        }
        }
        std::string written = fast(v);
        if (written.empty()) continue;
        ++taken;
        ASSERT_EQ(written, general(v));
    }
    EXPECT_GT(taken, 200000);  // the fast form is the common case
}

}  // namespace
