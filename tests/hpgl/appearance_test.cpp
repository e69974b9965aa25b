// Plotter-true appearance: LT and UL as host linetypes on the line-type
// layer, PC, NP and CR as the pen layers' true colours.
#include "fake_ads.h"
#include "plot_run.h"
#include "settings.h"

#include <gtest/gtest.h>

using Calls = std::vector<std::string>;

namespace {

// One run over the plot with the options given.
void run_with(const std::string& plot, int true_drawing, int true_scale = 0)
{
    load_interpreter();
    importer_settings.true_drawing = true_drawing;
    importer_settings.true_scale = true_scale;
    run_plot(plot);
}

// The calls of a plotter-true drawing run that give layers their looks:
// linetype records and the layer options other than make and set.
Calls looks(const std::string& plot, int true_drawing = 1, int true_scale = 0)
{
    run_with(plot, true_drawing, true_scale);
    Calls out;
    for (const std::string& call : fake_ads::log())
        if (call.rfind("entmake LTYPE", 0) == 0 || call.find("\"_LType\"") != std::string::npos ||
            call.find("\"_T\"") != std::string::npos)
            out.push_back(call);
    return out;
}

std::string ltype(const std::string& name, const std::string& description, int count,
                  const std::string& groups)
{
    return "entmake LTYPE 2=" + name + " 70=0 3=" + description + " 72=65 73=" + std::to_string(count) + " " +
           groups;
}

std::string given(const std::string& linetype, const std::string& layer)
{
    return R"(command "_.LAYER" "_LType" ")" + linetype + R"(" ")" + layer + R"(" "")";
}

std::string coloured(const std::string& rgb, const std::string& layer)
{
    return R"(command "_.LAYER" "_col" "_T" ")" + rgb + R"(" ")" + layer + R"(" "")";
}

}  // namespace

// The default P1-P2 diagonal is 12322.3 plotter units, 308.06 mm: 4 percent
// of it are 12.32 mm.
TEST(Appearance, LineTypesBecomeLinetypesOfTheirPatternAndLength)
{
    const struct {
        const char* plot;
        Calls expected;
    } cases[] = {
        {"SP1;LT2;",
         {ltype("HP_LT2_12.32MM", "HP-GL line type 2, 12.32 mm", 2,
                "40=12.32233744 49=6.16116872 49=-6.16116872"),
          given("HP_LT2_12.32MM", "LT_2")}},
        {"SP1;LT3,5,1;",
         {ltype("HP_LT3_5MM", "HP-GL line type 3, 5 mm", 2, "40=5 49=3.5 49=-1.5"),
          given("HP_LT3_5MM", "LT_3")}},
        // a dot is a dash of 0
        {"SP1;LT4,10,1;",
         {ltype("HP_LT4_10MM", "HP-GL line type 4, 10 mm", 4, "40=10 49=8 49=-1 49=0 49=-1"),
          given("HP_LT4_10MM", "LT_4")}},
        {"SP1;LT8,10,1;",
         {ltype("HP_LT8_10MM", "HP-GL line type 8, 10 mm", 8,
                "40=10 49=5 49=-1 49=0 49=-1 49=1 49=-1 49=0 49=-1"),
          given("HP_LT8_10MM", "LT_8")}},
        // LT 0 dots the points: a dot in every pattern length
        {"SP1;LT0,2,1;",
         {ltype("HP_LT0_2MM", "HP-GL line type 0, 2 mm", 2, "40=2 49=0 49=-2"), given("HP_LT0_2MM", "LT_0")}},
        // adaptive types keep their pattern; 50 percent of the diagonal
        {"SP1;LT-2,50;",
         {ltype("HP_LT-2_154.03MM", "HP-GL line type -2, 154.03 mm", 2,
                "40=154.029218 49=77.014609 49=-77.014609"),
          given("HP_LT-2_154.03MM", "LT_-2")}},
        // length and mode not given keep the last ones; a length of 0 or a
        // mode of 2 void both
        {"SP1;LT2,6,1;LT3;LT2,0,0;LT2,7,2;",
         {ltype("HP_LT2_6MM", "HP-GL line type 2, 6 mm", 2, "40=6 49=3 49=-3"), given("HP_LT2_6MM", "LT_2"),
          ltype("HP_LT3_6MM", "HP-GL line type 3, 6 mm", 2, "40=6 49=4.2 49=-1.8"),
          given("HP_LT3_6MM", "LT_3"), ltype("HP_LT2_6MM", "HP-GL line type 2, 6 mm", 2, "40=6 49=3 49=-3"),
          given("HP_LT2_6MM", "LT_2"), ltype("HP_LT2_6MM", "HP-GL line type 2, 6 mm", 2, "40=6 49=3 49=-3"),
          given("HP_LT2_6MM", "LT_2")}},
        // scaling points set the diagonal: 10000 plotter units are 250 mm
        {"IP0,0,6000,8000;SP1;LT2,10;",
         {ltype("HP_LT2_25MM", "HP-GL line type 2, 25 mm", 2, "40=25 49=12.5 49=-12.5"),
          given("HP_LT2_25MM", "LT_2")}},
        // LT alone is solid on the pen layer; line types beyond 8 have no pattern
        {"SP1;LT;LT9,5,1;LT-2147483648;UL1e30,1,1;UL-2147483648,1,1;", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looks(c.plot, 1, std::string(c.plot).rfind("IP", 0) == 0), c.expected) << c.plot;
    EXPECT_EQ(looks("SP1;LT2;UL2,1,1;PC1,255,0,0;", 0), Calls{});  // without the option: as the Parts say
}

TEST(Appearance, UserPatternsReplaceTheDefaultOnes)
{
    const struct {
        const char* plot;
        Calls expected;
    } cases[] = {
        // gaps in any unit become percent of the length
        {"SP1;UL1,4,2,1,1;LT1,8,1;",
         {ltype("HP_UL1_8MM", "HP-GL line type 1, 8 mm", 4, "40=8 49=4 49=-2 49=1 49=-1"),
          given("HP_UL1_8MM", "LT_1")}},
        // UL-n is ULn and serves the adaptive type too; a gap of 0 joins
        // the dashes around it, and a last dash joins the first
        {"SP1;UL-3,1,0,1,1,1;LT-3,4,1;",
         {ltype("HP_UL-3_4MM", "HP-GL line type -3, 4 mm", 2, "40=4 49=3 49=-1"),
          given("HP_UL-3_4MM", "LT_-3")}},
        // a pattern without a gap draws solid
        {"SP1;UL2,5;LT2,4,1;", {given("CONTINUOUS", "LT_2")}},
        // UL2 alone and UL alone give the default patterns back; a negative
        // gap voids the instruction
        {"SP1;UL2,1,3;UL2;LT2,4,1;UL2,1,3;UL;LT2,4,1;UL2,1,-1;LT2,4,1;",
         {ltype("HP_LT2_4MM", "HP-GL line type 2, 4 mm", 2, "40=4 49=2 49=-2"), given("HP_LT2_4MM", "LT_2"),
          ltype("HP_LT2_4MM", "HP-GL line type 2, 4 mm", 2, "40=4 49=2 49=-2"), given("HP_LT2_4MM", "LT_2"),
          ltype("HP_LT2_4MM", "HP-GL line type 2, 4 mm", 2, "40=4 49=2 49=-2"), given("HP_LT2_4MM", "LT_2")}},
        // more than a linetype's twelve dashes: solid
        {"SP1;UL5,1,1,1,1,1,1,1,1,1,1,1,1,1,1;LT5,4,1;", {given("CONTINUOUS", "LT_5")}},
    };
    for (const auto& c : cases) EXPECT_EQ(looks(c.plot), c.expected) << c.plot;
}

TEST(Appearance, PenColoursGoToThePenLayers)
{
    const struct {
        const char* plot;
        Calls expected;
    } cases[] = {
        // a colour given before the pen's layer exists waits for it
        {"PC1,255,0,0;PC2,0,0,255;SP2;SP1;", {coloured("0,0,255", "2"), coloured("255,0,0", "1")}},
        // a layer that exists takes it at once; its line-type layer when made
        {"SP3;PC3,10,20,30;LT2,4,1;",
         {coloured("10,20,30", "3"), coloured("10,20,30", "LT_2"),
          ltype("HP_LT2_4MM", "HP-GL line type 2, 4 mm", 2, "40=4 49=2 49=-2"), given("HP_LT2_4MM", "LT_2")}},
        // PC with a pen only: its default colour; NP sets the palette they repeat in
        {"SP1;SP9;PC1;PC9;NP4;PC9;",
         {coloured("0,0,0", "1"), coloured("0,0,0", "9"), coloured("0,0,0", "9")}},
        // CR's references; values beyond them are clamped
        {"CR0,100,0,100,0,100;PC1,50,100,200;SP1;CR;PC1,-5,128,300;",
         {coloured("128,255,255", "1"), coloured("0,128,255", "1")}},
        // a range of no width, and a pen beyond the palette's capacity, change nothing
        {"SP1;CR5,5,0,1,0,1;PC1,7,0,0;PC300,1,1,1;", {coloured("7,0,0", "1")}},
    };
    for (const auto& c : cases) EXPECT_EQ(looks(c.plot), c.expected) << c.plot;
    // PC alone gives every pen that has a layer its default colour (layer 0
    // is no pen's)
    EXPECT_EQ(looks("SP2;SP5;PC;"), (Calls{coloured("255,0,0", "2"), coloured("0,0,255", "5")}));
}

namespace {

// The TEXT lists of a plotter-true drawing run.
Calls texts(const std::string& plot, int true_drawing = 1)
{
    run_with(plot, true_drawing);
    return fake_ads::calls("entmake TEXT");
}

}  // namespace

// Heights 2.5 mm and letters 1.875 mm wide by default; a cell is 2.8125 mm
// across and 5 mm down.
TEST(Appearance, LabelsArePlacedAsPlotted)
{
    const struct {
        const char* plot;
        Calls expected;
    } cases[] = {
        {"PA400,400;LBA\3", {"entmake TEXT 10=(10,10,0) 40=2.5 1=A 50=0"}},
        // LO as the alignment, at 11 as at 10
        {"PA400,400;LO5;LBA\3", {"entmake TEXT 10=(10,10,0) 40=2.5 1=A 50=0 11=(10,10,0) 72=1 73=2"}},
        {"PA400,400;LO9;LBA\3", {"entmake TEXT 10=(10,10,0) 40=2.5 1=A 50=0 11=(10,10,0) 72=2 73=3"}},
        // 11-19 half a letter away from the pen: LO11 right and up, LO19 left and down
        {"PA400,400;LO11;LBA\3", {"entmake TEXT 10=(10.9375,11.25,0) 40=2.5 1=A 50=0"}},
        {"PA400,400;LO19;LBA\3",
         {"entmake TEXT 10=(9.0625,8.75,0) 40=2.5 1=A 50=0 11=(9.0625,8.75,0) 72=2 73=3"}},
        // DR in the P1-P2 frame (10000 by 7200 plotter units): 1,1 is not 45 degrees
        {"DR1,1;LBA\3", {"entmake TEXT 10=(0,0,0) 40=2.5 1=A 50=0.624023053"}},
        // SL's tangent as the oblique angle; ES's extra space as the width factor
        {"SL1;LBA\3", {"entmake TEXT 10=(0,0,0) 40=2.5 1=A 50=0 51=0.7853981634"}},
        {"ES0.5;LBA\3", {"entmake TEXT 10=(0,0,0) 40=2.5 1=A 50=0 41=1.5"}},
        {"LO4;ES0.5;SL1;LBA\3",
         {"entmake TEXT 10=(0,0,0) 40=2.5 1=A 50=0 11=(0,0,0) 72=1 73=0 41=1.5 51=0.7853981634"}},
        // SI's width against its height; SR in percent of P1-P2: 0.75 of 250 mm, 1.5 of 180 mm
        {"SI0.4,0.25;LBA\3", {"entmake TEXT 10=(0,0,0) 40=2.5 1=A 50=0 41=2.13"}},
        {"SR;LBA\3", {"entmake TEXT 10=(0,0,0) 40=2.7 1=A 50=0"}},  // 1.875 by 2.7: the usual proportion
        // a line feed starts a line below the label's start, a carriage return its start again
        {"PA400,400;LBab\r\ncd\ne\3",
         {"entmake TEXT 10=(10,10,0) 40=2.5 1=ab 50=0", "entmake TEXT 10=(10,5,0) 40=2.5 1=cd 50=0",
          "entmake TEXT 10=(10,0,0) 40=2.5 1=e 50=0"}},
        // the pen goes on after the letters: the second label follows the first
        {"LBab\3LBc\3",
         {"entmake TEXT 10=(0,0,0) 40=2.5 1=ab 50=0", "entmake TEXT 10=(5.625,0,0) 40=2.5 1=c 50=0"}},
        // CP by cells, and CP alone to the next line
        {"CP2,1;LBa\3CP;LBb\3",
         {"entmake TEXT 10=(5.625,5,0) 40=2.5 1=a 50=0", "entmake TEXT 10=(8.4375,0,0) 40=2.5 1=b 50=0"}},
        // mnemonics written together make no CP of PC and PW's letters, nor after a label
        {"PA400,400;PCPW.1;LBa\3", {"entmake TEXT 10=(10,10,0) 40=2.5 1=a 50=0"}},
        {"LBab\3PA400,400;LBc\3",
         {"entmake TEXT 10=(0,0,0) 40=2.5 1=ab 50=0", "entmake TEXT 10=(10,10,0) 40=2.5 1=c 50=0"}},
        // DT: another terminator; with mode 0 it is printed
        {"DT*;LBab*PA0,0;LBc\3*",
         {"entmake TEXT 10=(0,0,0) 40=2.5 1=ab 50=0", "entmake TEXT 10=(0,0,0) 40=2.5 1=c\3 50=0"}},
        {"DT#,0;LBab#", {"entmake TEXT 10=(0,0,0) 40=2.5 1=ab# 50=0"}},
        {"DT#,0;DT;LBa\3", {"entmake TEXT 10=(0,0,0) 40=2.5 1=a 50=0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(c.plot), c.expected) << c.plot;
}

// SP0 puts the pen away: the pen moves and labels still move it, nothing is
// drawn until the next pen; the classic rendering takes pen 1.
TEST(Appearance, PenZeroDrawsNothing)
{
    const std::string plot = "SP1;PD400,0;SP0;PD800,0;LBab\3PU;SP2;PD1200,0;";
    run_with(plot, 1);
    EXPECT_EQ(
        fake_ads::calls("entmake"),
        (Calls{line(0, 0, 10, 0), "entmake LINE 10=(25.625,0,0) 11=(30,0,0)"}));  // after the unseen label
    run_with(plot, 0);
    EXPECT_EQ(fake_ads::calls("entmake").size(), 4u);  // both lines, the label, the third line
}

TEST(Appearance, SymbolsAndBufferedLabels)
{
    const struct {
        const char* plot;
        Calls expected;
    } cases[] = {
        // SM's character centred on every point of the pen moves, up or down
        {"SM*;PA400,0,400,400;PU0,0;SM;PA800,0;",
         {"entmake TEXT 10=(10,0,0) 40=2.5 1=* 50=0 11=(10,0,0) 72=1 73=2",
          "entmake TEXT 10=(10,10,0) 40=2.5 1=* 50=0 11=(10,10,0) 72=1 73=2",
          "entmake TEXT 10=(0,0,0) 40=2.5 1=* 50=0 11=(0,0,0) 72=1 73=2"}},
        // BL keeps the label, PB draws it where the pen is, as often as asked
        {"BLkept\3PA400,0;PB;PA0,400;PB;",
         {"entmake TEXT 10=(10,0,0) 40=2.5 1=kept 50=0", "entmake TEXT 10=(0,10,0) 40=2.5 1=kept 50=0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(c.plot), c.expected) << c.plot;
    EXPECT_EQ(texts("SM*;PA400,0;BLx\3PB;", 0), Calls{});  // without the option nothing, as before
}

TEST(Appearance, CharacterSetsBecomeLatin1)
{
    const struct {
        const char* plot;
        const char* text;
    } cases[] = {
        // no set chosen: the bytes as they are
        {"LB[f\xFCr]\3", "[f\xFCr]"},
        // the ISO 7-bit national sets at their places of ASCII
        {"CS33;LB@[\\]{|}~#\3", "\xA7\xC4\xD6\xDC\xE4\xF6\xFC\xDF#"},
        {"CS35;LB#1\3", "\xA3"
                        "1"},
        {"CS30;LB$[\\]{|}\3", "\xA4\xC4\xD6\xC5\xE4\xF6\xE5"},
        {"CS37;LB[\\]{|}\3", "\xA1\xD1\xBF\xB0\xF1\xE7"},
        // Roman-8 in the upper half, and its extensions as 7-bit codes (set 7)
        {"CS0;LB\xC0\xCC\xDE\xFC\3", "\xE2\xE4\xDF?"},
        {"CS7;LB@LN^\3", "\xE2\xE4\xF6\xDF"},
        // CA's set by SA, or by shift out and back by shift in within the label
        {"CA33;SA;LB[\3", "\xC4"},
        {"CA33;LB[\x0E[\x0F[\3", "[\xC4["},
        {"CA33;SA;SS;LB[\3", "["},
    };
    for (const auto& c : cases) {
        Calls got = texts(c.plot);
        ASSERT_EQ(got.size(), 1u) << c.plot;
        EXPECT_EQ(got[0], std::string("entmake TEXT 10=(0,0,0) 40=2.5 1=") + c.text + " 50=0") << c.plot;
    }
}
