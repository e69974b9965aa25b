// Points typed by the user: one syntax at the host's point prompt (which
// takes parse_finite_point) and in a drawing command's text tokens.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "typed_input.h"
#include "values.h"

namespace {

using cadhost::Point;
using namespace test_values;

struct TypedCase {
    const char* text;
    std::optional<Point> point;  // nullopt: refused
};

const TypedCase typed_cases[] = {
    {"10,20", Point{10, 20, 0}},   {"+10,20", Point{10, 20, 0}}, {" +10 ,\t-20.5 ", Point{10, -20.5, 0}},
    {"1e2,2,3", Point{100, 2, 3}}, {"1,2,+3", Point{1, 2, 3}},   {"10", std::nullopt},
    {"10,", std::nullopt},         {",20", std::nullopt},        {"1,2,3,4", std::nullopt},
    {"+-1,2", std::nullopt},       {"++1,2", std::nullopt},      {"1,2x", std::nullopt},
    {"0x10,2", std::nullopt},
};

TEST(TypedPoint, PromptAndCommandTokensTakeTheSameTexts)
{
    for (const auto& c : typed_cases) {
        SCOPED_TRACE(c.text);
        std::optional<Point> got = cadhost::parse_finite_point(c.text);
        ASSERT_EQ(got.has_value(), c.point.has_value());
        if (got) {
            EXPECT_EQ(got->x, c.point->x);
            EXPECT_EQ(got->y, c.point->y);
            EXPECT_EQ(got->z, c.point->z);
        }
        cadhost::Drawing d;
        cadhost::Outcome o = cadhost::run_drawing_command(d, {S("_.LIMMAX"), S(c.text)});
        EXPECT_EQ(o.ok, c.point.has_value()) << o.message;
        if (got && o.ok) {
            EXPECT_EQ(d.limmax().x, c.point->x);
            EXPECT_EQ(d.limmax().y, c.point->y);
        }
    }
}

TEST(TypedPoint, NonFiniteTextIsReadButNotTakenAsAPoint)
{
    for (const char* text : {"inf,0", "0,nan", "1,2,-infinity"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(cadhost::parse_typed_point(text).has_value());
        EXPECT_FALSE(cadhost::parse_finite_point(text).has_value());
        cadhost::Drawing d;
        cadhost::Outcome o = cadhost::run_drawing_command(d, {S("_.LIMMAX"), S(text)});
        EXPECT_FALSE(o.ok);
        EXPECT_NE(o.message.find("finite"), std::string::npos) << o.message;
    }
}

}  // namespace
