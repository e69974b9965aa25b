#include <gtest/gtest.h>

#include <limits>

#include "values.h"

namespace {

using namespace test_values;
using cadhost::Drawing;
using cadhost::make_entity;
using List = std::vector<cadhost::Value>;

const std::string fresh = "layers 0:7 current 0 lim 420,297";

TEST(EntityLists, ValidListsAreStored)
{
    struct Case {
        const char* what;
        List list;
        std::string expected;
    } cases[] = {
        {"line, Z kept",
         {Type("LINE"), GroupPt(10, 20, 20, 0), GroupPt(11, 30, 20, -1.5)},
         fresh + " | LINE@0 20,20,0 30,20,-1.5"},
        {"zero-length line",
         {Type("LINE"), GroupPt(10, 1, 1), GroupPt(11, 1, 1)},
         fresh + " | LINE@0 1,1,0 1,1,0"},
        {"line on a layer made for it",
         {Type("LINE"), GroupText(8, "LT_9"), GroupPt(10, 0, 0), GroupPt(11, 1, 0)},
         "layers 0:7,LT_9:7 current 0 lim 420,297 | LINE@LT_9 0,0,0 1,0,0"},
        {"circle", {Type("CIRCLE"), GroupPt(10, 100, 50), Group(40, 10)}, fresh + " | CIRCLE@0 100,50 r10"},
        {"text with angle",
         {Type("TEXT"), GroupPt(10, 1, 2), Group(40, 3.5), GroupText(1, "f\xFCr"), Group(50, 1.5)},
         fresh + " | TEXT@0 1,2 h3.5 a85.9437 'f\xFCr'"},  // 1.5 rad kept in degrees
        {"empty text, no angle",
         {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 1), GroupText(1, "")},
         fresh + " | TEXT@0 0,0 h1 a0 ''"},
    };
    for (const auto& c : cases) {
        Drawing d;
        cadhost::Outcome o = make_entity(d, c.list);
        EXPECT_TRUE(o.ok) << c.what << ": " << o.message;
        EXPECT_EQ(summary(d), c.expected) << c.what;
    }

    Drawing d;
    ASSERT_TRUE(make_entity(d, {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 1), GroupText(1, "x"),
                                GroupText(7, "ROMANS"), GroupInt(72, 1), GroupInt(73, 2)})
                    .ok);
    const auto& t = d.text(d.entities().back());
    EXPECT_EQ(t.style, "ROMANS");
    EXPECT_EQ(t.halign, 1);
    EXPECT_EQ(t.valign, 2);
}

// A justified text stands at its alignment point (11), the first point
// where 11 is missing; 41 and 51 (radians) give its width and slant.
TEST(EntityLists, TextAlignmentWidthAndObliqueAngle)
{
    const struct {
        const char* what;
        List list;
        std::string dumped;  // the entity's fields after the text
    } cases[] = {
        {"right, middle at 11",
         {Type("TEXT"), GroupPt(10, 1, 1), GroupPt(11, 5, 6), Group(40, 2), GroupText(1, "x"),
          GroupInt(72, 2), GroupInt(73, 2)},
         "\"at\":[5.000000,6.000000,0.000000]"},
        {"justified without 11",
         {Type("TEXT"), GroupPt(10, 1, 1), Group(40, 2), GroupText(1, "x"), GroupInt(73, 3)},
         "\"at\":[1.000000,1.000000,0.000000]"},
        {"left: 11 does not move it",
         {Type("TEXT"), GroupPt(10, 1, 1), GroupPt(11, 5, 6), Group(40, 2), GroupText(1, "x")},
         "\"at\":[1.000000,1.000000,0.000000]"},
        {"width and slant",
         {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 2), GroupText(1, "x"), Group(41, 0.8), Group(51, 0.25)},
         "\"width\":0.800000,\"oblique\":0.250000"},
    };
    for (const auto& c : cases) {
        Drawing d;
        cadhost::Outcome o = make_entity(d, c.list);
        ASSERT_TRUE(o.ok) << c.what << ": " << o.message;
        EXPECT_NE(dump_of(d).find(c.dumped), std::string::npos) << c.what << "\n" << dump_of(d);
    }
    const struct {
        const char* what;
        List list;
        std::string message;
    } refused[] = {
        {"width 0",
         {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 2), GroupText(1, "x"), Group(41, 0)},
         "width factor"},
        {"slant past 85 degrees",
         {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 2), GroupText(1, "x"), Group(51, -1.5)},
         "oblique"},
    };
    for (const auto& c : refused) {
        Drawing d;
        cadhost::Outcome o = make_entity(d, c.list);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_NE(o.message.find(c.message), std::string::npos) << c.what << ": " << o.message;
    }
}

TEST(EntityLists, InvalidListsAreRefusedAndNothingStored)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        List list;
        std::string message;
    } cases[] = {
        {"empty list", {}, "entity type"},
        {"no type first", {GroupPt(10, 0, 0), GroupPt(11, 1, 1)}, "entity type"},
        {"type not held", {Type("POINT"), GroupPt(10, 0, 0)}, "POINT"},
        {"line without end", {Type("LINE"), GroupPt(10, 0, 0)}, "group 11 missing"},
        {"line without start", {Type("LINE"), GroupPt(11, 0, 0)}, "group 10 missing"},
        {"group a line does not take",
         {Type("LINE"), GroupPt(10, 0, 0), GroupPt(11, 1, 1), Group(40, 1)},
         "group 40"},
        {"infinite coordinate", {Type("LINE"), GroupPt(10, 0, 0), GroupPt(11, inf, 1)}, "finite"},
        {"not-a-number Z", {Type("LINE"), GroupPt(10, 0, 0, nan), GroupPt(11, 1, 1)}, "finite"},
        {"circle radius 0", {Type("CIRCLE"), GroupPt(10, 0, 0), Group(40, 0)}, "radius"},
        {"circle radius negative", {Type("CIRCLE"), GroupPt(10, 0, 0), Group(40, -2)}, "radius"},
        {"circle radius not a number", {Type("CIRCLE"), GroupPt(10, 0, 0), Group(40, nan)}, "finite"},
        {"circle without radius", {Type("CIRCLE"), GroupPt(10, 0, 0)}, "group 40 missing"},
        {"text height 0", {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 0), GroupText(1, "a")}, "height"},
        {"text without string", {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 1)}, "group 1 missing"},
        {"text angle infinite",
         {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 1), GroupText(1, "a"), Group(50, inf)},
         "finite"},
        {"justification out of range",
         {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 1), GroupText(1, "a"), GroupInt(72, 9)},
         "justification"},
        {"bad layer name",
         {Type("LINE"), GroupText(8, "a*b"), GroupPt(10, 0, 0), GroupPt(11, 1, 1)},
         "layer"},
    };
    for (const auto& c : cases) {
        Drawing d;
        std::string before = dump_of(d);
        cadhost::Outcome o = make_entity(d, c.list);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_NE(o.message.find(c.message), std::string::npos) << c.what << ": " << o.message;
        EXPECT_EQ(dump_of(d), before) << c.what;
    }
}

TEST(EntityLists, LayerTableLookup)
{
    Drawing d;
    ASSERT_TRUE(cadhost::run_drawing_command(
                    d, {S("_.LAYER"), S("_MA"), S("Pen1"), S("_col"), Short(4), S("pen1"), S("")})
                    .ok);
    auto record = cadhost::table_search(d, "LAYER", "PEN1");
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->size(), 4u);
    EXPECT_EQ((*record)[0].type, RTDXF0);
    EXPECT_EQ((*record)[0].text, "LAYER");
    EXPECT_EQ((*record)[1].type, 2);
    EXPECT_EQ((*record)[1].text, "Pen1");
    EXPECT_EQ((*record)[2].type, 62);
    EXPECT_EQ((*record)[2].integer, 4);
    EXPECT_EQ((*record)[3].type, 70);
    EXPECT_EQ((*record)[3].integer, 0);

    ASSERT_TRUE(cadhost::run_drawing_command(d, {S("_.LAYER"), S("_lw"), Real(0.7), S("Pen1"), S("")}).ok);
    record = cadhost::table_search(d, "LAYER", "pen1");
    ASSERT_EQ(record->size(), 5u);
    EXPECT_EQ((*record)[4].type, 370);
    EXPECT_EQ((*record)[4].integer, 70);

    EXPECT_TRUE(cadhost::table_search(d, "LAYER", "0").has_value());
    EXPECT_FALSE(cadhost::table_search(d, "LAYER", "2").has_value());
    EXPECT_FALSE(cadhost::table_search(d, "LTYPE", "Pen1").has_value());
}

}  // namespace

namespace {

// The entity lists of the kinds made of many parts, as an application builds them.
List square_path(int flags, double x0, double y0, double side)
{
    return {GroupInt(92, flags),
            GroupInt(72, 0),
            GroupInt(73, 1),
            GroupInt(93, 4),
            GroupPt(10, x0, y0),
            GroupPt(10, x0 + side, y0),
            GroupPt(10, x0 + side, y0 + side),
            GroupPt(10, x0, y0 + side),
            GroupInt(97, 0)};
}

List joined(std::initializer_list<List> parts)
{
    List out;
    for (const List& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

List solid_hatch()
{
    return joined({{Type("HATCH"), GroupText(8, "P1"), GroupPt(10, 0, 0), GroupText(2, "SOLID"),
                    GroupInt(70, 1), GroupInt(71, 0), GroupInt(91, 2)},
                   square_path(3, 0, 0, 10),
                   square_path(2, 3, 3, 4),
                   {GroupInt(75, 0), GroupInt(76, 1), GroupInt(98, 0)}});
}

List pattern_hatch(double offset_y, int dashes = 0)
{
    return joined({{Type("HATCH"), GroupPt(10, 0, 0), GroupText(2, "_USER"), GroupInt(70, 0), GroupInt(71, 0),
                    GroupInt(91, 1)},
                   square_path(3, 0, 0, 10),
                   {GroupInt(75, 0), GroupInt(76, 0), Group(52, 0), Group(41, 1), GroupInt(77, 0),
                    GroupInt(78, 1), Group(53, 0), Group(43, 0), Group(44, 0.5), Group(45, 0),
                    Group(46, offset_y), GroupInt(79, dashes), GroupInt(98, 0)}});
}

List spline(std::vector<double> knots, int flags = 8, int fit = 0)
{
    List l = {Type("SPLINE"),  GroupInt(70, flags),
              GroupInt(71, 3), GroupInt(72, static_cast<int>(knots.size())),
              GroupInt(73, 4), GroupInt(74, fit)};
    for (double k : knots) l.push_back(Group(40, k));
    for (int i = 0; i < 4; ++i) l.push_back(GroupPt(10, i, i % 2));
    return l;
}

const std::vector<double> clamped = {0, 0, 0, 0, 1, 1, 1, 1};

// The entity's line of the --dump listing.
std::string dumped_entity(const Drawing& d)
{
    std::string dump = dump_of(d);
    std::size_t at = dump.find("\"entities\":[\n") + 13;
    return dump.substr(at, dump.find('\n', at) - at);
}

}  // namespace

TEST(EntityLists, KindsOfManyPartsAreStoredAndListed)
{
    struct Case {
        const char* what;
        List list;
        std::string listed;
    } cases[] = {
        {"arc with its own lineweight",
         {Type("ARC"), GroupPt(10, 5, 5), Group(40, 2), Group(50, 0), Group(51, 90), GroupInt(370, 35)},
         R"({"type":"ARC","layer":"0","lineweight":35,"centre":[5.000000,5.000000,0.000000],"radius":2.000000,"start_angle":0.000000,"end_angle":90.000000})"},
        {"closed polyline with a bulge and one width",
         {Type("LWPOLYLINE"), GroupInt(90, 2), GroupInt(70, 1), Group(43, 0.5), GroupPt(10, 0, 0, 9),
          Group(42, 1), GroupPt(10, 4, 0)},
         R"({"type":"LWPOLYLINE","layer":"0","closed":true,"vertices":[[0.000000,0.000000,0.500000,0.500000,1.000000],[4.000000,0.000000,0.500000,0.500000,0.000000]]})"},
        {"polyline widths of a vertex beside the constant one",
         {Type("LWPOLYLINE"), GroupInt(90, 2), Group(43, 1), GroupPt(10, 0, 0), Group(40, 0), Group(41, 2),
          GroupPt(10, 4, 0)},
         R"({"type":"LWPOLYLINE","layer":"0","closed":false,"vertices":[[0.000000,0.000000,0.000000,2.000000,0.000000],[4.000000,0.000000,1.000000,1.000000,0.000000]]})"},
        {"solid hatch with an island", solid_hatch(),
         R"({"type":"HATCH","layer":"P1","pattern":"SOLID","solid":true,"elevation":[0.000000,0.000000,0.000000],"style":0,"pattern_type":1,"paths":[{"flags":3,"vertices":[[0.000000,0.000000,0.000000],[10.000000,0.000000,0.000000],[10.000000,10.000000,0.000000],[0.000000,10.000000,0.000000]]},{"flags":2,"vertices":[[3.000000,3.000000,0.000000],[7.000000,3.000000,0.000000],[7.000000,7.000000,0.000000],[3.000000,7.000000,0.000000]]}]})"},
        {"pattern hatch", pattern_hatch(1),
         R"({"type":"HATCH","layer":"0","pattern":"_USER","solid":false,"elevation":[0.000000,0.000000,0.000000],"style":0,"pattern_type":0,"angle":0.000000,"scale":1.000000,"double":false,"lines":[[0.000000,0.000000,0.500000,0.000000,1.000000]],"paths":[{"flags":3,"vertices":[[0.000000,0.000000,0.000000],[10.000000,0.000000,0.000000],[10.000000,10.000000,0.000000],[0.000000,10.000000,0.000000]]}]})"},
        {"clamped cubic spline", spline(clamped),
         R"({"type":"SPLINE","layer":"0","flags":8,"degree":3,"knots":[0.000000,0.000000,0.000000,0.000000,1.000000,1.000000,1.000000,1.000000],"control":[[0.000000,0.000000,0.000000],[1.000000,1.000000,0.000000],[2.000000,0.000000,0.000000],[3.000000,1.000000,0.000000]]})"},
    };
    for (const auto& c : cases) {
        Drawing d;
        cadhost::Outcome o = make_entity(d, c.list);
        EXPECT_TRUE(o.ok) << c.what << ": " << o.message;
        EXPECT_EQ(dumped_entity(d), c.listed) << c.what;
    }
}

TEST(EntityLists, MalformedListsOfTheNewKindsAreRefusedWithTheReason)
{
    List too_many_paths = pattern_hatch(1);
    too_many_paths[5] = GroupInt(91, 3);
    List edge_path = solid_hatch();
    edge_path[7] = GroupInt(92, 1);
    List associative = solid_hatch();
    associative[5] = GroupInt(71, 1);
    List no_lines = pattern_hatch(1);
    no_lines.resize(17);  // up to the pattern's groups
    no_lines.push_back(GroupInt(98, 0));
    struct Case {
        const char* what;
        List list;
        std::string message;
    } cases[] = {
        {"arc without end angle",
         {Type("ARC"), GroupPt(10, 0, 0), Group(40, 1), Group(50, 0)},
         "group 51 missing"},
        {"arc of radius 0",
         {Type("ARC"), GroupPt(10, 0, 0), Group(40, 0), Group(50, 0), Group(51, 9)},
         "radius"},
        {"lineweight not a standard one",
         {Type("LINE"), GroupPt(10, 0, 0), GroupPt(11, 1, 1), GroupInt(370, 17)},
         "lineweight (370)"},
        {"lineweight on a text",
         {Type("TEXT"), GroupPt(10, 0, 0), Group(40, 1), GroupText(1, "a"), GroupInt(370, 25)},
         "group 370 is not taken by TEXT"},
        {"polyline count off",
         {Type("LWPOLYLINE"), GroupInt(90, 3), GroupPt(10, 0, 0), GroupPt(10, 1, 0)},
         "vertex count"},
        {"polyline of one vertex", {Type("LWPOLYLINE"), GroupInt(90, 1), GroupPt(10, 0, 0)}, "at least 2"},
        {"polyline without count",
         {Type("LWPOLYLINE"), GroupPt(10, 0, 0), GroupPt(10, 1, 0)},
         "group 90 missing"},
        {"negative polyline width",
         {Type("LWPOLYLINE"), GroupInt(90, 2), Group(43, -1), GroupPt(10, 0, 0), GroupPt(10, 1, 0)},
         "negative"},
        {"bulge before any vertex",
         {Type("LWPOLYLINE"), GroupInt(90, 2), Group(42, 1), GroupPt(10, 0, 0), GroupPt(10, 1, 0)},
         "before the first vertex"},
        {"3D polyline flag",
         {Type("LWPOLYLINE"), GroupInt(90, 2), GroupInt(70, 8), GroupPt(10, 0, 0), GroupPt(10, 1, 0)},
         "flags not taken"},
        {"infinite polyline vertex",
         {Type("LWPOLYLINE"), GroupInt(90, 2), GroupPt(10, 0, 0),
          GroupPt(10, std::numeric_limits<double>::infinity(), 0)},
         "finite"},
        {"hatch path count beyond the list", too_many_paths, "expected group 92"},
        {"hatch of edge paths", edge_path, "polyline boundary paths"},
        {"associative hatch", associative, "associative"},
        {"hatch without paths",
         {Type("HATCH"), GroupText(2, "SOLID"), GroupInt(70, 1), GroupInt(91, 0)},
         "boundary path"},
        {"pattern without lines", no_lines, "pattern lines (78)"},
        {"dashed pattern", pattern_hatch(1, 2), "dashed"},
        {"pattern too dense to draw", pattern_hatch(1e-6), "too dense"},
        {"pattern lines along their own offset", pattern_hatch(0), "too dense"},
        {"spline knot count off", spline({0, 0, 0, 0, 1, 1, 1}), "knot count"},
        {"spline knots decreasing", spline({0, 0, 0, 0.5, 0.2, 1, 1, 1}), "decrease"},
        {"spline of one knot value", spline({1, 1, 1, 1, 1, 1, 1, 1}), "no length"},
        {"rational spline", spline(clamped, 8 | 4), "flags not taken"},
        {"spline with fit points", spline(clamped, 8, 2), "fit points"},
    };
    for (const auto& c : cases) {
        Drawing d;
        std::string before = dump_of(d);
        cadhost::Outcome o = make_entity(d, c.list);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_NE(o.message.find(c.message), std::string::npos) << c.what << ": " << o.message;
        EXPECT_EQ(dump_of(d), before) << c.what;
    }
}
