// Linetype records by entity list, a layer's linetype and true colour by
// "_.LAYER", and how the drawing lists them.
#include <gtest/gtest.h>

#include "aci_colours.h"
#include "values.h"

namespace {

using namespace test_values;
using cadhost::Drawing;
using cadhost::make_entity;
using cadhost::run_drawing_command;
using List = std::vector<cadhost::Value>;

// The total length is passed separately from the dashes so that a test can make them disagree. It
// should be the sum of the absolute values: 2 and -2 give 4, where a negative value is a gap and 0
// a dot. The head is seven groups long, with the alignment (72) at index 4 and the dash count (73)
// at index 5; tests below change them there.
List linetype(const std::string& name, std::vector<double> dashes, double length)
{
    List l = {Type("LTYPE"),     GroupText(2, name), GroupInt(70, 0),
              GroupText(3, "d"), GroupInt(72, 65),   GroupInt(73, static_cast<int>(dashes.size())),
              Group(40, length)};
    for (double d : dashes) l.push_back(Group(49, d));
    return l;
}

// Layer name, linetype name and true colour as text, for every layer.
std::string layer_looks(const Drawing& d)
{
    // Layers are separated by spaces, and the optional parts appear only when set. The true colour
    // is printed as one decimal number with red highest: 255,0,0 gives 255 * 65536 = 16711680, and
    // 0,0,250 gives 250.
    std::string out;
    for (const auto& l : d.layers()) {
        out += (out.empty() ? "" : " ") + l.name + ":" + std::to_string(l.colour);
        if (l.true_colour != cadhost::Layer::no_true_colour) out += "#" + std::to_string(l.true_colour);
        // A layer holds its linetype as an index into the table. The value for continuous stands
        // for no entry there, so it has to be ruled out before indexing.
        if (l.linetype != cadhost::Layer::continuous) out += "/" + d.linetypes()[l.linetype].name;
    }
    return out;
}

}  // namespace

// Linetypes go through make_entity like entities but end up in a table of their own, where names
// are found without regard to case.
TEST(Linetypes, RecordsAreDefinedLookedUpAndRedefined)
{
    Drawing d;
    ASSERT_TRUE(make_entity(d, linetype("HP_LT2_4MM", {2, -2}, 4)).ok);
    ASSERT_TRUE(make_entity(d, linetype("dots", {0, -1.5}, 1.5)).ok);
    EXPECT_TRUE(d.entities().empty());  // a table record, not an entity
    auto record = cadhost::table_search(d, "LTYPE", "hp_lt2_4mm");
    ASSERT_TRUE(record.has_value());
    // Flattens the record so that one comparison covers codes, values and order. Lengths (40 and
    // 49) are read from the real member, a nonempty text is taken as it is, and what remains is
    // printed as an integer.
    std::string groups;
    for (const auto& v : *record)
        groups += std::to_string(v.type) + "=" +
                  (v.type == 40 || v.type == 49 ? num(v.real)
                   : v.text.empty()             ? std::to_string(v.integer)
                                                : v.text) +
                  " ";
    EXPECT_EQ(groups, std::to_string(RTDXF0) + "=LTYPE 2=HP_LT2_4MM 70=0 3=d 72=65 73=2 40=4 49=2 49=-2 ");

    // A name defined again takes the new pattern; the table keeps its order.
    ASSERT_TRUE(make_entity(d, linetype("HP_LT2_4MM", {3, -1}, 4)).ok);
    // The count stays at 2 and the changed record stays at index 0. Layers refer to linetypes by
    // index, so a redefinition that moved entries would silently change the look of other layers.
    ASSERT_EQ(d.linetypes().size(), 2u);
    EXPECT_EQ(d.linetypes()[0].pattern, (std::vector<double>{3, -1}));
    EXPECT_NE(
        dump_of(d).find(
            "\"linetypes\":[{\"name\":\"HP_LT2_4MM\",\"description\":\"d\",\"pattern\":[3.000000,-1.000000]},"
            "{\"name\":\"dots\",\"description\":\"d\",\"pattern\":[0.000000,-1.500000]}]"),
        std::string::npos)
        << dump_of(d);
    EXPECT_EQ(dump_of(Drawing()).find("linetypes"),
              std::string::npos);  // listings without them stay as they were
}

TEST(Linetypes, MalformedRecordsAreRefusedWithTheReason)
{
    // Starts from a valid record and removes the count at index 5. The next two lists likewise
    // differ from a valid one in a single group.
    List no_count = linetype("A", {1, -1}, 2);
    no_count.erase(no_count.begin() + 5);
    List bad_alignment = linetype("A", {1, -1}, 2);
    bad_alignment[4].integer = 66;
    List complex = linetype("A", {1, -1}, 2);
    complex.push_back(GroupInt(74, 2));
    const struct {
        const char* what;
        List list;
        // An empty text stands for "dashes (49)", the fragment expected in the one case whose list
        // is altered inside the loop. Lengths otherwise match the dashes, so thirteen dashes of 1
        // come with 13 and fail on their number alone; a single 0 with length 0 adds up but is
        // still refused.
        std::string message;
    } cases[] = {
        {"reserved name", linetype("Continuous", {1, -1}, 2), "invalid linetype name: Continuous"},
        {"name with a refused character", linetype("A/B", {1, -1}, 2), "invalid linetype name"},
        {"no name", {Type("LTYPE"), GroupInt(73, 1), Group(40, 1), Group(49, 1)}, "group 2 missing"},
        {"count not the dashes given", linetype("A", {1, -1}, 2), ""},
        {"no count", no_count, "group 73 missing"},
        {"length not the sum", linetype("A", {1, -1}, 3), "pattern length"},
        {"length 0", linetype("A", {0}, 0), "pattern length"},
        {"thirteen dashes", linetype("A", std::vector<double>(13, 1), 13), "1 to 12 dashes"},
        {"alignment", bad_alignment, "alignment (72) must be 65"},
        {"complex", complex, "complex linetypes"},
        {"a layer group",
         [] {
             List l = linetype("A", {1, -1}, 2);
             l.push_back(GroupText(8, "0"));
             return l;
         }(),
         "group 8 is not taken by LTYPE"},
    };
    for (const auto& c : cases) {
        Drawing d;
        List list = c.list;
        // The builder always writes the right count, so the mismatch is made here: 73 says 3 while
        // two dashes follow.
        if (std::string(c.what) == "count not the dashes given") list[5].integer = 3;
        cadhost::Outcome o = make_entity(d, list);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_NE(o.message.find(c.message.empty() ? "dashes (49)" : c.message), std::string::npos)
            << c.what << ": " << o.message;
        EXPECT_TRUE(d.linetypes().empty()) << c.what;
    }
}

// Runs whole "_.LAYER" commands and compares the look of all layers afterwards. An option takes
// its value first and then the layer it applies to, where an empty string means the current layer.
// Making a layer also makes it current, which is why the second command of the first case changes
// LT_2 and not "0".
TEST(Linetypes, LayersTakeLinetypesAndTrueColoursAsTheHostTypesThem)
{
    const struct {
        const char* what;
        // Run in order on the same drawing, so a later command sees the layers and the current
        // layer left by an earlier one.
        std::vector<List> commands;
        std::string expected;
    } cases[] = {
        {"linetype on a new layer and, by Enter, the current one",
         {{S("_.LAYER"), S("_MA"), S("LT_2"), S("_LType"), S("hp_lt2_4mm"), S("LT_2"), S("")},
          {S("_.LAYER"), S("_lt"), S("DOTS"), S(""), S("")}},
         "0:7 LT_2:7/dots"},
        {"back to CONTINUOUS",
         {{S("_.LAYER"), S("_LT"), S("HP_LT2_4MM"), S("0"), S("_L"), S("continuous"), S("0"), S("")}},
         "0:7"},
        {"true colour: nearest index beside it",
         {{S("_.LAYER"), S("_MA"), Short(2), S("_col"), S("_T"), S("255,0,0"), S("2"), S("")},
          {S("_.LAYER"), S("_col"), S("_Truecolor"), S("0,0,250"), S("0"), S("")}},
         "0:5#250 2:1#16711680"},
        {"an index replaces the true colour",
         {{S("_.LAYER"), S("_col"), S("_T"), S("1,2,3"), S("0"), S("_col"), Short(3), S("0"), S("")}},
         "0:3"},
        {"bad true colours are noted and change nothing",
         {{S("_.LAYER"), S("_col"), S("_T"), S("256,0,0"), S("0"), S("_col"), S("_T"), S("1,2"), S("0"),
           S("_col"), S("_T"), S("1,2,3,"), S("0"), S("_col"), S("_T"), S("a,b,c"), S("0"), S("")}},
         "0:7"},
    };
    for (const auto& c : cases) {
        Drawing d;
        // Both linetypes must exist before the commands run, since "_.LAYER" looks names up in the
        // drawing and does not define them.
        ASSERT_TRUE(make_entity(d, linetype("HP_LT2_4MM", {2, -2}, 4)).ok);
        ASSERT_TRUE(make_entity(d, linetype("dots", {0, -1}, 1)).ok);
        cadhost::Outcome o;
        for (const List& t : c.commands) {
            o = run_drawing_command(d, t);
            // This must hold for the bad true colours too: they are skipped with a note in the
            // message, and the command still succeeds.
            EXPECT_TRUE(o.ok) << c.what << ": " << o.message;
        }
        EXPECT_EQ(layer_looks(d), c.expected) << c.what;
    }

    // An unknown linetype ends the command with nothing half made.
    Drawing d;
    // The layer X is made before the unknown linetype is met, so the "0:7" checked below shows
    // that even this earlier step is undone.
    cadhost::Outcome o =
        run_drawing_command(d, {S("_.LAYER"), S("_MA"), S("X"), S("_LType"), S("DASHED"), S("X"), S("")});
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find("no such linetype: \"DASHED\""), std::string::npos) << o.message;
    EXPECT_EQ(layer_looks(d), "0:7");
    // Four numbers are as wrong as two. The drawing from the failed command is used again, which
    // also shows that it still accepts commands.
    o = run_drawing_command(d, {S("_.LAYER"), S("_col"), S("_T"), S("9,9,9,9"), S("0"), S("")});
    EXPECT_NE(o.message.find("true colour must be three whole numbers"), std::string::npos) << o.message;
}

TEST(Linetypes, TrueColoursListAsHexAndGetTheNearestIndex)
{
    Drawing d;
    // 16, 32 and 255 are 10, 20 and ff in hex, hence "#1020ff" in the listing. The index 160
    // beside it is the closest palette colour, kept along with the exact one.
    ASSERT_TRUE(run_drawing_command(d, {S("_.LAYER"), S("_col"), S("_T"), S("16,32,255"), S("0"), S("")}).ok);
    EXPECT_NE(dump_of(d).find("{\"name\":\"0\",\"colour\":160,\"true_colour\":\"#1020ff\"}"),
              std::string::npos)
        << dump_of(d);

    using cadhost::preview::nearest_aci;
    // The pure colours must give the low indices 1 to 7, and 250,10,10 shows that a colour which
    // is not in the palette falls to its neighbour, here red.
    const struct {
        cadhost::preview::Rgb rgb;
        int index;
    } cases[] = {
        {{255, 0, 0}, 1},     {{0, 255, 0}, 3},     {{0, 0, 255}, 5},
        {{255, 255, 0}, 2},   {{0, 255, 255}, 4},   {{255, 0, 255}, 6},
        {{255, 255, 255}, 7}, {{0, 0, 0}, 7},  // black: the foreground
        {{128, 128, 128}, 8}, {{192, 192, 192}, 9}, {{250, 10, 10}, 1},
        {{51, 51, 51}, 250},
    };
    // The channels are cast to int for the failure text because a byte-sized value would be
    // printed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(nearest_aci(c.rgb), c.index) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
}
