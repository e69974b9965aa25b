#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ads.h"

#include "values.h"

namespace {

using namespace test_values;
using cadhost::Drawing;

TEST(Dump, FreshDrawing)
{
    Drawing d;
    EXPECT_EQ(dump_of(d), "{\"layers\":[{\"name\":\"0\",\"colour\":7}],\n"
                          "\"current_layer\":\"0\",\n"
                          "\"limits\":{\"min\":[0.000000,0.000000],\"max\":[420.000000,297.000000]},\n"
                          "\"entities\":[\n"
                          "]}\n");
}

TEST(Dump, EveryKindWithFixedNumbersAndEscapedText)
{
    Drawing d;
    ASSERT_TRUE(cadhost::run_drawing_command(
                    d, {S("_.LAYER"), S("_MA"), S("Stift \xFC"), S("_col"), Short(2), S("stift \xFC"), S("")})
                    .ok);
    ASSERT_TRUE(cadhost::run_drawing_command(d, {S("_.LIMMAX"), Pt(200, 150.5)}).ok);
    ASSERT_TRUE(cadhost::make_entity(d, {Type("LINE"), GroupText(8, "1"), GroupPt(10, -0.0, -1e-9, 0),
                                         GroupPt(11, 1.0 / 3, 2.5, 0)})
                    .ok);
    ASSERT_TRUE(cadhost::make_entity(d, {Type("CIRCLE"), GroupPt(10, 100, 50), Group(40, 10)}).ok);
    ASSERT_TRUE(
        cadhost::run_drawing_command(d, {S("_arc"), Pt(0, 0), S("_c"), Pt(2.5, 0), S("_a"), Real(-90)}).ok);
    ASSERT_TRUE(cadhost::make_entity(d, {Type("TEXT"), GroupPt(10, 1, 2), Group(40, 3.5),
                                         GroupText(1, "a\"b\\c\n\x01\xE9"), Group(50, 0.5)})
                    .ok);
    ASSERT_TRUE(cadhost::make_entity(d, {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 1), GroupText(1, ""),
                                         GroupText(7, "ROMANS"), GroupInt(72, 1), GroupInt(73, 3)})
                    .ok);
    ASSERT_TRUE(cadhost::run_drawing_command(d, {S("_.DONUT"), Real(0), Real(10), Pt(5, 5), S("")}).ok);

    EXPECT_EQ(
        dump_of(d),
        "{\"layers\":[{\"name\":\"0\",\"colour\":7},{\"name\":\"Stift \xC3\xBC\",\"colour\":2},"
        "{\"name\":\"1\",\"colour\":7}],\n"
        "\"current_layer\":\"Stift \xC3\xBC\",\n"
        "\"limits\":{\"min\":[0.000000,0.000000],\"max\":[200.000000,150.500000]},\n"
        "\"entities\":[\n"
        "{\"type\":\"LINE\",\"layer\":\"1\",\"start\":[0.000000,0.000000,0.000000],"
        "\"end\":[0.333333,2.500000,0.000000]},\n"
        "{\"type\":\"CIRCLE\",\"layer\":\"Stift \xC3\xBC\",\"centre\":[100.000000,50.000000,0.000000],"
        "\"radius\":10.000000},\n"
        "{\"type\":\"ARC\",\"layer\":\"Stift \xC3\xBC\",\"centre\":[2.500000,0.000000,0.000000],"
        "\"radius\":2.500000,\"start_angle\":90.000000,\"end_angle\":180.000000},\n"
        "{\"type\":\"TEXT\",\"layer\":\"Stift \xC3\xBC\",\"at\":[1.000000,2.000000,0.000000],"
        "\"height\":3.500000,\"rotation\":0.500000,\"text\":\"a\\\"b\\\\c\\u000a\\u0001\xC3\xA9\"},\n"
        "{\"type\":\"TEXT\",\"layer\":\"Stift \xC3\xBC\",\"at\":[0.000000,0.000000,0.000000],"
        "\"height\":1.000000,\"rotation\":0.000000,\"text\":\"\",\"style\":\"ROMANS\",\"halign\":1,"
        "\"valign\":3},\n"
        "{\"type\":\"LWPOLYLINE\",\"layer\":\"Stift \xC3\xBC\",\"closed\":true,\"vertices\":"
        "[[2.500000,5.000000,5.000000,5.000000,1.000000],[7.500000,5.000000,5.000000,5.000000,1.000000]]}\n"
        "]}\n");
}

// Applications' variables: listed by name in upper case with their values,
// removed by an empty list; a malformed call changes nothing.
TEST(Dump, ApplicationVariables)
{
    Drawing d;
    Value count = Short(45);
    count.type = RTLONG;
    ASSERT_TRUE(d.set_symbol("tarvok-x", {S("EA"), count, S("F\xFC"), Real(0.5)}));
    ASSERT_TRUE(d.set_symbol("A", {S("gone")}));
    ASSERT_TRUE(d.set_symbol("a", {}));
    const struct {
        const char* name;
        std::vector<Value> values;
    } refused[] = {
        {"", {S("x")}},
        {"TWO WORDS", {S("x")}},
        {"(x)", {S("x")}},
        {"TARVOK-X", {Pt(1, 2)}},
        {"TARVOK-X", {Real(std::numeric_limits<double>::infinity())}},
    };
    for (const auto& r : refused) EXPECT_FALSE(d.set_symbol(r.name, r.values)) << r.name;
    EXPECT_EQ(dump_of(d),
              "{\"layers\":[{\"name\":\"0\",\"colour\":7}],\n"
              "\"current_layer\":\"0\",\n"
              "\"limits\":{\"min\":[0.000000,0.000000],\"max\":[420.000000,297.000000]},\n"
              "\"symbols\":[{\"name\":\"TARVOK-X\",\"value\":[\"EA\",45,\"F\xC3\xBC\",0.500000]}],\n"
              "\"entities\":[\n"
              "]}\n");
    d.clear();
    EXPECT_TRUE(d.symbols().empty());
}

}  // namespace
