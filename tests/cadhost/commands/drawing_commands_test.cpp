#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "values.h"

namespace {

using namespace test_values;
using cadhost::Drawing;
using cadhost::run_drawing_command;
using Tokens = std::vector<cadhost::Value>;

const std::string fresh = "layers 0:7 current 0 lim 420,297";
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct Accepted {
    const char* what;
    std::vector<Tokens> commands;  // run in order on a fresh drawing
    std::string expected;          // summary() afterwards
};

TEST(DrawingCommands, ImporterListsBuildTheDrawing)
{
    const Accepted cases[] = {
        {"pen layer made, then set",
         {{S("_.LAYER"), S("_MA"), Short(1), S("_col"), S("1"), Short(1), S("")},
          {S("_.LAYER"), S("_SET"), Short(1), S("")}},
         "layers 0:7,1:1 current 1 lim 420,297"},
        {"colour as short, layer as text",
         {{S("_.LAYER"), S("_MA"), Short(3), S("_col"), Short(3), S("3"), S("")}},
         "layers 0:7,3:3 current 3 lim 420,297"},
        {"line-type layer takes the pen's colour",
         {{S("_.LAYER"), S("_MA"), S("LT_2"), S("_col"), Short(5), S("LT_2"), S("")},
          {S("_.LAYER"), S("_SET"), S("LT_2"), S("")}},
         "layers 0:7,LT_2:5 current LT_2 lim 420,297"},
        {"a second make of the same layer only sets it current; names ignore case",
         {{S("_.LAYER"), S("_MA"), S("lt_-1"), S("_MA"), S("0"), S("")},
          {S("_.LAYER"), S("_MA"), S("LT_-1"), S("")}},
         "layers 0:7,lt_-1:7 current lt_-1 lim 420,297"},
        {"pen 0 falls back to layer 0", {{S("_.LAYER"), S("_SET"), Short(0), S("")}}, fresh},
        {"long option names, colour list and Enter for the current layer",
         {{S("LAYER"), S("_MAKE"), S("a"), S("_make"), S("b"), S("_COLOR"), S("4"), S("a,B"), S("_C"),
           Short(9), S(""), S("_S"), S("A"), S("")}},
         "layers 0:7,a:4,b:9 current a lim 420,297"},
        {"rectangle as one wide segment",
         {{S("_.PLINE"), Pt(0, 1.25), S("_w"), Real(1.25), S(""), Pt(10, 1.25), S("")}},
         fresh + " | PLINE@0 open (0,1.25 w1.25-1.25 b0) (10,1.25 w1.25-1.25 b0)"},
        {"a tapered segment, then the ending width goes on",
         {{S("_.PLINE"), S("0,0"), S("_W"), Real(1), Short(2), Pt(1, 0), Pt(2, 0, 5), S("")}},
         fresh + " | PLINE@0 open (0,0 w1-2 b0) (1,0 w2-2 b0) (2,0 w2-2 b0)"},
        {"zero-size rectangle is still a polyline",
         {{S("_.PLINE"), Pt(3, 3), S("_w"), Real(0), S(""), Pt(3, 3), S("")}},
         fresh + " | PLINE@0 open (3,3 w0-0 b0) (3,3 w0-0 b0)"},
        {"wedge as a filled disc",
         {{S("_.DONUT"), Real(0.0), Real(10.0), Pt(5, 5), S("")}},
         fresh + " | PLINE@0 closed (2.5,5 w5-5 b1) (7.5,5 w5-5 b1)"},
        {"a ring per centre",
         {{S("_.DONUT"), Real(2), Real(6), Pt(0, 0), S("10,0"), S("")}},
         fresh + " | PLINE@0 closed (-2,0 w2-2 b1) (2,0 w2-2 b1)" +
             " | PLINE@0 closed (8,0 w2-2 b1) (12,0 w2-2 b1)"},
        {"arc counter-clockwise from the start point",
         {{S("_arc"), Pt(0, 0), S("_c"), Pt(2.5, 0), S("_a"), Real(90)}},
         fresh + " | ARC@0 2.5,0 r2.5 180..270"},
        {"clockwise arc is stored the other way round",
         {{S("_arc"), Pt(0, 0), S("_c"), Pt(2.5, 0), S("_a"), Real(-90)}},
         fresh + " | ARC@0 2.5,0 r2.5 90..180"},
        {"arc just short of a full turn",
         {{S("_arc"), Pt(12.5, 20), S("_c"), Pt(10, 20), S("_a"), Real(359.8)}},
         fresh + " | ARC@0 10,20 r2.5 0..359.8"},
        {"arc end past 360 wraps round",
         {{S("_.ARC"), Pt(0, 1), S("_c"), Pt(0, 0), S("_a"), S("300")}},
         fresh + " | ARC@0 0,0 r1 90..30"},
        {"plot size as upper limit", {{S("_.LIMMAX"), Pt(200, 200)}}, "layers 0:7 current 0 lim 200,200"},
        {"figures land on the current layer",
         {{S("_.LAYER"), S("_MA"), Short(2), S("")}, {S("_.DONUT"), Real(0), Real(2), Pt(1, 1), S("")}},
         "layers 0:7,2:7 current 2 lim 420,297 | PLINE@2 closed (0.5,1 w1-1 b1) (1.5,1 w1-1 b1)"},
    };
    for (const auto& c : cases) {
        Drawing d;
        for (const auto& tokens : c.commands) {
            cadhost::Outcome o = run_drawing_command(d, tokens);
            EXPECT_TRUE(o.ok) << c.what << ": " << o.message;
        }
        EXPECT_EQ(summary(d), c.expected) << c.what;
    }
}

// An out-of-range colour is stepped over with a note: the layer "_MA" made
// keeps colour 7 and the rest of the command stands (a line type chosen
// before any pen is still made and set).
TEST(DrawingCommands, InvalidColourLeavesTheLayerColourWithANote)
{
    const Accepted cases[] = {
        {"colour 0 for a new layer",
         {{S("_.LAYER"), S("_MA"), S("LT_2"), S("_col"), Short(0), S("LT_2"), S("")},
          {S("_.LAYER"), S("_SET"), S("LT_2"), S("")}},
         "layers 0:7,LT_2:7 current LT_2 lim 420,297"},
        {"colour 256", {{S("_.LAYER"), S("_col"), S("256"), S("0"), S("")}}, fresh},
        {"colour not whole", {{S("_.LAYER"), S("_col"), Real(1.5), S("0"), S("")}}, fresh},
    };
    for (const Accepted& c : cases) {
        Drawing d;
        cadhost::Outcome last;
        for (const Tokens& t : c.commands) last = run_drawing_command(d, t);
        EXPECT_EQ(summary(d), c.expected) << c.what;
        cadhost::Outcome first = run_drawing_command(d, c.commands.front());
        EXPECT_TRUE(first.ok) << c.what;
        EXPECT_NE(first.message.find("LAYER: colour must be"), std::string::npos)
            << c.what << ": " << first.message;
    }
}

// "_LWeight" takes a width in millimetres as the nearest standard lineweight;
// one out of range is stepped over with a note, as a colour is.
TEST(DrawingCommands, LayerLineweightsAreTheNearestStandardOnes)
{
    const Accepted cases[] = {
        {"exact, on a new layer and on the current one",
         {{S("_.LAYER"), S("_MA"), S("P1"), S("_LWeight"), Real(0.35), S("P1"), S("_lw"), Real(0.5), S(""),
           S("")}},
         "layers 0:7,P1:7/50 current P1 lim 420,297"},
        {"nearest, for a list of layers",
         {{S("_.LAYER"), S("_MA"), S("P2"), S("_MA"), S("P1"), S("_LWEIGHT"), Real(0.3333), S("p1,P2"),
           S("")}},
         "layers 0:7,P2:7/35,P1:7/35 current P1 lim 420,297"},
        {"zero and the widest",
         {{S("_.LAYER"), S("_lw"), Short(0), S("0"), S("_MA"), S("W"), S("_lw"), S("2.11"), S("W"), S("")}},
         "layers 0:7/0,W:7/211 current W lim 420,297"},
        {"too wide: kept, with a note",
         {{S("_.LAYER"), S("_MA"), S("P1"), S("_lw"), Real(2.5), S("P1"), S("")}},
         "layers 0:7,P1:7 current P1 lim 420,297"},
        {"negative: kept", {{S("_.LAYER"), S("_lw"), Real(-0.1), S("0"), S("")}}, fresh},
    };
    for (const Accepted& c : cases) {
        Drawing d;
        cadhost::Outcome o;
        for (const Tokens& t : c.commands) o = run_drawing_command(d, t);
        EXPECT_TRUE(o.ok) << c.what << ": " << o.message;
        EXPECT_EQ(summary(d), c.expected) << c.what;
    }
    Drawing d;
    cadhost::Outcome o = run_drawing_command(d, {S("_.LAYER"), S("_lw"), Real(3), S("0"), S("")});
    EXPECT_NE(o.message.find("lineweight must be 0 to 2.11 mm, got 3"), std::string::npos) << o.message;
    o = run_drawing_command(d, {S("_.LAYER"), S("_lw"), Real(0.25), S("ghost"), S("")});
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find("ghost"), std::string::npos) << o.message;
}

struct Refused {
    const char* what;
    Tokens tokens;
    std::string message;  // part of the message
};

// Every refusal names the command, and leaves the drawing exactly as it was
// even where the command's first options were good.
TEST(DrawingCommands, InvalidValuesAreRefusedWithNothingHalfMade)
{
    const Refused cases[] = {
        {"colour as a word", {S("_.LAYER"), S("_col"), S("red"), S("0"), S("")}, "colour"},
        {"colour for a missing layer after a good make",
         {S("_.LAYER"), S("_MA"), S("new"), S("_col"), Short(2), S("new,ghost"), S("")},
         "ghost"},
        {"set a missing layer", {S("_.LAYER"), S("_MA"), S("new"), S("_SET"), S("ghost"), S("")}, "ghost"},
        {"unknown option", {S("_.LAYER"), S("_MA"), S("new"), S("_frobnicate"), S("")}, "FROBNICATE"},
        {"bad layer name", {S("_.LAYER"), S("_MA"), S("a<b"), S("")}, "a<b"},
        {"empty layer name", {S("_.LAYER"), S("_MA"), S(""), S("")}, "name"},
        {"name missing", {S("_.LAYER"), S("_MA")}, "missing"},
        {"real where a name is wanted", {S("_.LAYER"), S("_MA"), Real(1)}, "name"},
        {"input after the end", {S("_.LAYER"), S("_MA"), S("new"), S(""), S("_MA")}, "after"},
        {"one point", {S("_.PLINE"), Pt(0, 0), S("")}, "PLINE: a polyline needs at least two points"},
        {"no point", {S("_.PLINE"), S("")}, "start point"},
        {"negative width (rectangle to the left)",
         {S("_.PLINE"), Pt(0, -0.5), S("_w"), Real(-0.5), S(""), Pt(-10, -0.5), S("")},
         "negative"},
        {"negative ending width",
         {S("_.PLINE"), Pt(0, 0), S("_w"), Real(1), Real(-1), Pt(1, 0), S("")},
         "negative"},
        {"infinite point", {S("_.PLINE"), Pt(0, 0), Pt(inf, 0), S("")}, "finite"},
        {"not-a-number width",
         {S("_.PLINE"), Pt(0, 0), S("_w"), Real(nan), S(""), Pt(1, 0), S("")},
         "finite"},
        {"option not held", {S("_.PLINE"), Pt(0, 0), S("_a"), Pt(1, 0), S("")}, "option"},
        {"zero wedge", {S("_.DONUT"), Real(0), Real(0), Pt(0, 0), S("")}, "DONUT: diameters"},
        {"inside above outside", {S("_.DONUT"), Real(3), Real(2), Pt(0, 0), S("")}, "diameters"},
        {"negative inside", {S("_.DONUT"), Real(-1), Real(2), Pt(0, 0), S("")}, "diameters"},
        {"text where a centre is wanted",
         {S("_.DONUT"), Real(0), Real(2), Pt(0, 0), S("here"), S("")},
         "centre"},
        {"zero angle", {S("_arc"), Pt(0, 0), S("_c"), Pt(2.5, 0), S("_a"), Real(0)}, "ARC: included angle"},
        {"full turn", {S("_arc"), Pt(0, 0), S("_c"), Pt(2.5, 0), S("_a"), Real(360)}, "included angle"},
        {"full turn backwards", {S("_arc"), Pt(0, 0), S("_c"), Pt(2.5, 0), S("_a"), Real(-360)}, "angle"},
        {"infinite angle", {S("_arc"), Pt(0, 0), S("_c"), Pt(2.5, 0), S("_a"), Real(inf)}, "finite"},
        {"radius 0", {S("_arc"), Pt(1, 1), S("_c"), Pt(1, 1), S("_a"), Real(90)}, "radius"},
        {"angle missing", {S("_arc"), Pt(0, 0), S("_c"), Pt(2.5, 0), S("_a")}, "missing"},
        {"centre option missing", {S("_arc"), Pt(0, 0), Pt(2.5, 0), S("_a"), Real(90)}, "_c"},
        {"real as limit", {S("_.LIMMAX"), Real(5)}, "LIMMAX: expected"},
        {"non-finite limit", {S("_.LIMMAX"), Pt(nan, 1)}, "finite"},
        {"not a drawing command", {S("_.OSNAP"), S("_none")}, "not a drawing command"},
    };
    for (const auto& c : cases) {
        Drawing d;
        ASSERT_TRUE(
            run_drawing_command(d, {S("_.LAYER"), S("_MA"), S("keep"), S("_col"), Short(3), S("keep"), S("")})
                .ok);
        std::string before = dump_of(d);
        cadhost::Outcome o = run_drawing_command(d, c.tokens);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_NE(o.message.find(c.message), std::string::npos) << c.what << ": " << o.message;
        EXPECT_EQ(dump_of(d), before) << c.what;
    }
}

TEST(DrawingCommands, NamesAreRecognisedAsTheHostTypesThem)
{
    for (const char* name : {"_.LAYER", "LAYER", "_LAYER", ".layer", "_.PLINE", "pline", "_.DONUT", "_arc",
                             "ARC", "_.arc", "_.LIMMAX", "limmax"})
        EXPECT_TRUE(cadhost::is_drawing_command(name)) << name;
    for (const char* name : {"_.OSNAP", "_.redraw", "_.menu", "", "_", "LAYERS", "LINE", "c:tarvok"})
        EXPECT_FALSE(cadhost::is_drawing_command(name)) << name;
}

}  // namespace

namespace {

// Random token lists from the words and values the commands know: each is
// either carried out or refused with the drawing untouched.
TEST(DrawingCommands, RandomTokenListsNeverHalfMakeAnything)
{
    const Tokens vocabulary = {S(""),     S("_MA"),   S("_col"), S("_SET"),  S("_w"),     S("_c"),  S("_a"),
                               S("_x"),   S("a"),     S("a,0"),  S("1,2"),   S("7"),      S("inf"), Short(0),
                               Short(1),  Short(300), Short(-2), Real(0),    Real(2.5),   Real(-1), Real(nan),
                               Real(400), Pt(0, 0),   Pt(1, 1),  Pt(inf, 0), Pt(-3, 4, 5)};
    const char* names[] = {"_.LAYER", "_.PLINE", "_.DONUT", "_arc", "_.LIMMAX"};
    unsigned state = 12345;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    Drawing d;
    int accepted = 0;
    for (int i = 0; i < 5000; ++i) {
        Tokens tokens = {S(names[next(5)])};
        for (unsigned k = next(8); k > 0; --k) tokens.push_back(vocabulary[next(vocabulary.size())]);
        std::string before = dump_of(d);
        cadhost::Outcome o = run_drawing_command(d, tokens);
        if (o.ok) {
            ++accepted;
            continue;
        }
        ASSERT_FALSE(o.message.empty());
        ASSERT_EQ(dump_of(d), before) << o.message;
    }
    EXPECT_GT(accepted, 0);  // the mix does reach the drawing
}

}  // namespace
