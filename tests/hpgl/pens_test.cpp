// SP, LT and PS: which layer commands and limits the host is sent.
#include "handler_fixture.h"
#include "pens.h"

using Calls = std::vector<std::string>;

namespace {

const std::string make_layer_1 = R"(command "_.LAYER" "_MA" short:1 "_col" "1" short:1 "")";
const std::string set_layer_1 = R"(command "_.LAYER" "_SET" short:1 "")";

}  // namespace

class PensTest : public HandlerTest {};

TEST_F(PensTest, FirstSelectionMakesThePenLayerLaterOnesOnlySetIt)
{
    EXPECT_EQ(run("SP1"), (Calls{"tblsearch LAYER 1", make_layer_1, set_layer_1}));
    EXPECT_EQ(run("SP1"), (Calls{"tblsearch LAYER 1", set_layer_1}));
}

TEST_F(PensTest, PenNumberFromParameters)
{
    struct Case {
        const char* instruction;
        int pen;
    } cases[] = {
        {"SP0", 1}, {"SP", 1}, {"SPx", 1}, {"SP,2", 2}, {"SP2", 2}, {"SP7,", 7},
    };
    for (const auto& c : cases) {
        fake_ads::reset();
        Calls calls = run(c.instruction);
        std::string name = std::to_string(c.pen);
        std::string pen = "short:" + name;
        EXPECT_EQ(interpreter_state.pen_number, c.pen) << c.instruction;
        EXPECT_EQ(calls,
                  (Calls{"tblsearch LAYER " + name,
                         "command \"_.LAYER\" \"_MA\" " + pen + " \"_col\" \"" + name + "\" " + pen + " \"\"",
                         "command \"_.LAYER\" \"_SET\" " + pen + " \"\""}))
            << c.instruction;
    }
}

// Pen numbers are signed: a negative pen gets its layer by the same rule,
// and so does its line type.
TEST_F(PensTest, NegativePensGetTheirLayers)
{
    EXPECT_EQ(run("SP-1"),
              (Calls{"tblsearch LAYER -1", R"(command "_.LAYER" "_MA" short:-1 "_col" "-1" short:-1 "")",
                     R"(command "_.LAYER" "_SET" short:-1 "")"}));
    EXPECT_EQ(interpreter_state.pen_number, -1);
    EXPECT_EQ(run("LT2,4,1"),
              (Calls{"tblsearch LAYER LT_2", R"(command "_.LAYER" "_MA" "LT_2" "_col" short:-1 "LT_2" "")",
                     R"(command "_.LAYER" "_SET" "LT_2" "")"}));
    EXPECT_EQ(run("SP-32768").size(), 3u);
    EXPECT_EQ(run("SP-32769"), Calls{});
    EXPECT_EQ(run("LT"), Calls{});
}

TEST_F(PensTest, PensBeyondAShortSendNoLayerCommand)
{
    EXPECT_EQ(run("SP32767").size(), 3u);
    EXPECT_EQ(run("SP32768"), Calls{});
    EXPECT_EQ(interpreter_state.pen_number, 32768);
    EXPECT_EQ(run("SP99999999999999999999"), Calls{});
    EXPECT_EQ(run("LT"), Calls{});
    EXPECT_EQ(run("LT2,4,1"), Calls{"tblsearch LAYER LT_2"});
}

TEST_F(PensTest, EncodedPolylinePenSelectsLikeSp)
{
    select_pen_number(0);
    EXPECT_EQ(interpreter_state.pen_number, 1);
    EXPECT_EQ(fake_ads::log(), (Calls{"tblsearch LAYER 1", make_layer_1, set_layer_1}));
}

TEST_F(PensTest, LineTypeLayerTakesThePenColourOnce)
{
    interpreter_state.pen_number = 5;
    EXPECT_EQ(run("LT2,4,1"),
              (Calls{"tblsearch LAYER LT_2", R"(command "_.LAYER" "_MA" "LT_2" "_col" short:5 "LT_2" "")",
                     R"(command "_.LAYER" "_SET" "LT_2" "")"}));
    interpreter_state.pen_number = 3;
    EXPECT_EQ(run("LT2,4,1"), (Calls{"tblsearch LAYER LT_2", R"(command "_.LAYER" "_SET" "LT_2" "")"}));
    EXPECT_EQ(run("LT"), (Calls{R"(command "_.LAYER" "_SET" short:3 "")"}));
}

TEST_F(PensTest, LineTypeLayerNames)
{
    struct Case {
        const char* instruction;
        const char* layer;
    } cases[] = {
        {"LT2", "LT_2"},
        {"LT2,4", "LT_2"},
        {"LT,6,4,1", "LT_6"},
        {"LT-1,4,1", "LT_-1"},
        {"LT12345,4,1", "LT_1234"},
        {"LT-12345", "LT_-123"},
        {"LT2147483647", "LT_2147"},
    };
    for (const auto& c : cases) {
        fake_ads::reset();
        interpreter_state.pen_number = 4;
        std::string name = c.layer;
        EXPECT_EQ(run(c.instruction), (Calls{"tblsearch LAYER " + name,
                                             "command \"_.LAYER\" \"_MA\" \"" + name +
                                                 "\" \"_col\" short:4 \"" + name + "\" \"\"",
                                             "command \"_.LAYER\" \"_SET\" \"" + name + "\" \"\""}))
            << c.instruction;
    }
}

TEST_F(PensTest, LineTypeWithoutNumberReturnsToThePenLayer)
{
    // Before any SP after loading the pen is 0, so layer 0 becomes current.
    for (const char* instruction : {"LT", "LT,", "LTx", "LT-"}) {
        EXPECT_EQ(run(instruction), (Calls{R"(command "_.LAYER" "_SET" short:0 "")"})) << instruction;
    }
}

TEST_F(PensTest, PlotSizeSetsTheLimitsAndTellsTheUser)
{
    EXPECT_EQ(run("PS"),
              (Calls{R"(command "_.LIMMAX" point:(200,200,0))",
                     "printf Limiten an Plotbereich angepasst. Limiten jetzt 0,0,200.00,200.00.\n"}));
    run("PS10000,6000");
    EXPECT_EQ(run("PS,4000"),
              (Calls{R"(command "_.LIMMAX" point:(100,150,0))",
                     "printf Limiten an Plotbereich angepasst. Limiten jetzt 0,0,100.00,150.00.\n"}));
    // Sizes go to the host as signed 32-bit numbers.
    EXPECT_EQ(run("PS3000000000")[0], R"(command "_.LIMMAX" point:(-32374182.4,150,0))");
}
