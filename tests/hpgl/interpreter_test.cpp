// A run: dispatch by mnemonic, pen moves and the lines they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_ads.h"
#include "state.h"
#include "plot_run.h"
#include "settings.h"

namespace {

using Lines = std::vector<std::string>;

class Interpreter : public ::testing::Test {
protected:
    void SetUp() override { load_interpreter(); }
};

TEST_F(Interpreter, PenDownLineAtTheInsertionPointEndsWithRetvoid)
{
    importer_settings.insertion_point[0] = 10;
    importer_settings.insertion_point[1] = 20;
    EXPECT_EQ(run_plot("SP1;PA400,0;PD800,0;"), Lines{line(20, 20, 30, 20)});
    EXPECT_EQ(fake_ads::log().back(), "retvoid");
}

struct PlotCase {
    const char* name;
    std::string plot;
    Lines expected;
};

TEST_F(Interpreter, PenMovesAndDispatch)
{
    const PlotCase cases[] = {
        {"nothing listed", "IN;DF;", {}},
        {"empty file", "", {}},
        {"IN then a line", "IN;SP1;PA0,0;PD400,0;", {line(0, 0, 10, 0)}},
        {"lower case", "pa0,0;pd400,0;", {line(0, 0, 10, 0)}},
        {"mixed case", "Pd400,0;pD400,400;", {line(0, 0, 10, 0), line(10, 0, 10, 10)}},
        {"Sp and ci ignored", "Sp1;ci5;pd40,0;", {line(0, 0, 1, 0)}},
        {"pe is a pen move", "pd;pe40,0;", {line(0, 0, 1, 0)}},
        {"lone P is ignored", "P;PD;P\nPA40,0;", {line(0, 0, 1, 0)}},
        {"no parameters only change state", "PD;PR;PA;PU;PA40,0;", {}},
        {"PD lowers before its first pair", "PD0,0,400,0;", {line(0, 0, 0, 0), line(0, 0, 10, 0)}},
        {"pairs in one PD", "PD10,20,30,40;", {line(0, 0, 0.25, 0.5), line(0.25, 0.5, 0.75, 1)}},
        {"lone value moves nothing", "PA10,20,30;PD;PA40,0;", {line(0.25, 0.5, 1, 0)}},
        {"relative", "PA400,400;PD;PR400,0,0,400;", {line(10, 10, 20, 10), line(20, 10, 20, 20)}},
        {"exponent", "PD1e3,0;", {line(0, 0, 25, 0)}},
        {"a point or an exponent ends a whole number", "PD40.,8E1;", {line(0, 0, 1, 2)}},
        {"zeros and a sign before whole digits", "PD0040,-0012;", {line(0, 0, 1, -0.3)}},
        {"past 15 digits", "PD1234567890123456789,0;", {line(0, 0, 3.0864197253086419725e16, 0)}},
        {"decimals, signs and points",
         "PD-40.5,.5,4E1,-0;",
         {line(0, 0, -1.0125, 0.0125), line(-1.0125, 0.0125, 1, 0)}},
        {"hexadecimal as the scan reads it", "PD0x28,0X10;", {line(0, 0, 1, 0.4)}},
        {"letter pair after the numbers", "PU10,20PD30,40;", {line(0.25, 0.5, 0.75, 1)}},
        {"other P mnemonic is a move", "PD;PG40,0,80,0;", {line(0, 0, 1, 0), line(1, 0, 2, 0)}},
        {"separator after the mnemonic", "PD 40 0;", {line(0, 0, 1, 0)}},
        {"bad value skips the pair", "PD40,x,80,0;", {line(0, 0, 2, 0)}},
        {"bytes after a pair are passed over up to its comma",
         "PD40,0a,80,0;",
         {line(0, 0, 1, 0), line(1, 0, 2, 0)}},
        {"no-effect rows", "DR1,2;PW0.3;PC1,2,3,4;SL0.5;PD40,0;", {line(0, 0, 1, 0)}},
        {"pair list wrapped over lines",
         "PD40,0,\n80,0\r\n120,0;",
         {line(0, 0, 1, 0), line(1, 0, 2, 0), line(2, 0, 3, 0)}},
        {"relative list wrapped",
         "PU0,0;PR;PD100,0,0,100,\n-100,0,0,-100;",
         {line(0, 0, 2.5, 0), line(2.5, 0, 2.5, 2.5), line(2.5, 2.5, 0, 2.5), line(0, 2.5, 0, 0)}},
        {"plus signs and tabs", "PA+40,\t+0;PD+80\t0;", {line(1, 0, 2, 0)}},
        {"lines without terminators", "SP1\r\nPA40,0\r\nPD80,0\r\n", {line(1, 0, 2, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load_interpreter();
        EXPECT_EQ(run_plot(c.plot), c.expected);
        EXPECT_TRUE(fake_ads::calls("alert").empty());
    }
}

TEST_F(Interpreter, InsertionPointOffsetsLinesNotThePen)
{
    importer_settings.insertion_point[0] = 100;
    importer_settings.insertion_point[1] = -50;
    EXPECT_EQ(run_plot("PA400,400;PD;PR400,0;PA0,0;"),
              (Lines{line(110, -40, 120, -40), line(120, -40, 100, -50)}));
}

// After a run that ends relative, pen down, away from the origin: the next
// one starts pen up, absolute, at the origin; the pen number is kept.
TEST_F(Interpreter, EveryRunStartsAfresh)
{
    const PlotCase cases[] = {
        {"pen up and absolute", "PG40,0;PD40,0;", {line(1, 0, 1, 0)}},
        {"at the origin", "PD;PA40,0;", {line(0, 0, 1, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load_interpreter();
        run_plot("SP3;PR400,400;PD;PE=\xBF\xBF;");
        ASSERT_EQ(interpreter_state.relative_mode, 1);
        EXPECT_EQ(run_plot(c.plot), c.expected);
        EXPECT_EQ(interpreter_state.pen_number, 3);
        EXPECT_EQ(interpreter_state.pe_pen_up, 1);
    }
}

TEST_F(Interpreter, TooLongInstructionEndsTheRunKeepingLines)
{
    std::string plot = "PD40,0;PD" + std::string(MAX_INSTRUCTION_BYTES, '1') + ";PD80,0;";
    EXPECT_EQ(run_plot(plot), Lines{line(0, 0, 1, 0)});
    EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{"alert Keine HPGL/HPGL II - Datei ! \n"});
    EXPECT_TRUE(fake_ads::calls("retvoid").empty());
}

TEST_F(Interpreter, LongCoordinateListIsDrawn)
{
    std::string plot = "PD";
    Lines expected;
    for (int i = 1; i <= 2000; ++i) {
        plot += std::to_string(40 * i) + ",0,";
        expected.push_back(line(i - 1, 0, i, 0));
    }
    plot += ";";
    EXPECT_EQ(run_plot(plot), expected);
}

TEST_F(Interpreter, MinimumLineLengthChoosesFreehand)
{
    importer_settings.min_line_length = 5;
    // 4.9 units is drawn straight: one LINE and no random numbers.
    EXPECT_EQ(run_plot("PD196,0;", 1, 15).size(), 1u);
    fake_ads::reset();
    // 5 units is drawn freehand: two strokes.
    EXPECT_EQ(run_plot("PD200,0;", 1, 15).size(), 2u);
}

}  // namespace
