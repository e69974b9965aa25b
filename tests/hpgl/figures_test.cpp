// CI, AA, WG and RR: the entity or host command each sends, at the pen.
#include <cmath>

#include "handler_fixture.h"

using Calls = std::vector<std::string>;

class FiguresTest : public HandlerTest {};

TEST_F(FiguresTest, CircleAboutThePen)
{
    place_pen(100, 50);
    EXPECT_EQ(run("CI400"), Calls{"entmake CIRCLE 10=(100,50,0) 40=10"});
    EXPECT_EQ(run("CI,400"), Calls{"entmake CIRCLE 10=(100,50,0) 40=10"});
    EXPECT_EQ(run("CI400,5"), Calls{"entmake CIRCLE 10=(100,50,0) 40=10"});
    insert_at(10, 20);
    EXPECT_EQ(run("CI400"), Calls{"entmake CIRCLE 10=(110,70,0) 40=10"});
}

TEST_F(FiguresTest, FiguresStandWhereThePenIsInEitherMode)
{
    // PR400,400;PR400,0;PA; leaves the pen at (20, 10) and the last pair read at (10, 0).
    interpreter_state.pen_position[0] = 20;
    interpreter_state.pen_position[1] = 10;
    interpreter_state.last_pair[0] = 10;
    interpreter_state.last_pair[1] = 0;
    insert_at(1, 2);
    for (int relative : {0, 1}) {
        interpreter_state.relative_mode = relative;
        EXPECT_EQ(run("CI40"), Calls{"entmake CIRCLE 10=(21,12,0) 40=1"});
        EXPECT_EQ(run("AA0,0,90"),
                  Calls{R"(command "_arc" point:(21,12,0) "_c" point:(1,2,0) "_a" real:90)"});
        EXPECT_EQ(run("WG40,0,90"), Calls{R"(command "_.DONUT" real:0 real:2 point:(21,12,0) "")"});
        EXPECT_EQ(run("RR400,100"),
                  Calls{R"(command "_.PLINE" point:(21,13.25,0) "_w" real:1.25 "" point:(31,13.25,0) "")"});
    }
}

TEST_F(FiguresTest, ArcOrFullCircleBySweep)
{
    struct Case {
        const char* instruction;
        Calls calls;
    } cases[] = {
        {"AA100,0,90", {R"(command "_arc" point:(0,0,0) "_c" point:(2.5,0,0) "_a" real:90)"}},
        {"AA,100,0,90,5", {R"(command "_arc" point:(0,0,0) "_c" point:(2.5,0,0) "_a" real:90)"}},
        {"AA100,0,359.8", {R"(command "_arc" point:(0,0,0) "_c" point:(2.5,0,0) "_a" real:359.8)"}},
        {"AA100,0,-359.8", {R"(command "_arc" point:(0,0,0) "_c" point:(2.5,0,0) "_a" real:-359.8)"}},
        {"AA100,0,359.9", {"distance (0,0,0) (2.5,0,0)", "entmake CIRCLE 10=(2.5,0,0) 40=2.5"}},
        {"AA100,0,360", {"distance (0,0,0) (2.5,0,0)", "entmake CIRCLE 10=(2.5,0,0) 40=2.5"}},
        {"AA100,0,-360", {"distance (0,0,0) (2.5,0,0)", "entmake CIRCLE 10=(2.5,0,0) 40=2.5"}},
        {"AA100,0,-359.9", {"distance (0,0,0) (2.5,0,0)", "entmake CIRCLE 10=(2.5,0,0) 40=2.5"}},
        {"AA100,0", {}},
        {"AA", {}},
        {"AA,x", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.instruction), c.calls) << c.instruction;
}

TEST_F(FiguresTest, ArcWithInsertionPoint)
{
    insert_at(10, 20);
    EXPECT_EQ(run("AA100,0,90"),
              Calls{R"(command "_arc" point:(10,20,0) "_c" point:(12.5,20,0) "_a" real:90)"});
}

TEST_F(FiguresTest, FullCircleRadiusCarriesOverToCiWithoutRadius)
{
    run("AA100,0,360");
    EXPECT_EQ(interpreter_state.circle_radius, 2.5);
    EXPECT_EQ(run("CI"), Calls{"entmake CIRCLE 10=(0,0,0) 40=0.0625"});
}

TEST_F(FiguresTest, WedgeIsADiscOfItsRadius)
{
    place_pen(5, 6);
    EXPECT_EQ(run("WG200,0,90"), Calls{R"(command "_.DONUT" real:0 real:10 point:(5,6,0) "")"});
    EXPECT_EQ(run("WG"), Calls{R"(command "_.DONUT" real:0 real:10 point:(5,6,0) "")"});
}

TEST_F(FiguresTest, RectangleBandOnTheMiddleLineOfItsLongerSide)
{
    struct Case {
        const char* instruction;
        const char* start;
        double width;
        const char* end;
    } cases[] = {
        {"RR400,100", "(0,1.25,0)", 1.25, "(10,1.25,0)"},
        {"RR100,400", "(1.25,0,0)", 1.25, "(1.25,10,0)"},
        {"RR200,200", "(0,2.5,0)", 2.5, "(5,2.5,0)"},
        {"RR,400,100", "(0,1.25,0)", 1.25, "(10,1.25,0)"},
        // Negative sizes: the rectangle lies left of or below the pen.
        {"RR-400,100", "(-10,1.25,0)", 1.25, "(0,1.25,0)"},
        {"RR400,-100", "(0,-1.25,0)", 1.25, "(10,-1.25,0)"},
        {"RR100,-400", "(1.25,-10,0)", 1.25, "(1.25,0,0)"},
        {"RR-100,-400", "(-1.25,-10,0)", 1.25, "(-1.25,0,0)"},
        {"RR-400,-400", "(-10,-5,0)", 5, "(0,-5,0)"},
    };
    for (const auto& c : cases) {
        char width[32];
        std::snprintf(width, sizeof width, "%g", c.width);
        EXPECT_EQ(run(c.instruction), Calls{std::string("command \"_.PLINE\" point:") + c.start +
                                            " \"_w\" real:" + width + " \"\" point:" + c.end + " \"\""})
            << c.instruction;
    }
}

TEST_F(FiguresTest, FiguresLeaveThePenWhereItWas)
{
    place_pen(3, 4);
    interpreter_state.pen_up = 0;
    run("CI40");
    run("AA0,0,90");
    run("AA0,0,360");
    run("WG40,0,90");
    run("RR40,40");
    EXPECT_EQ(interpreter_state.pen_position[0], 3);
    EXPECT_EQ(interpreter_state.pen_position[1], 4);
    EXPECT_EQ(interpreter_state.last_pair[0], 3);
    EXPECT_EQ(interpreter_state.last_pair[1], 4);
    EXPECT_EQ(interpreter_state.pen_up, 0);
}

// Overflowing numbers and degenerate arcs reach the host only as finite values.
TEST_F(FiguresTest, NoNonFiniteValueReachesTheHost)
{
    const char* instructions[] = {
        "CI1e999",       "AA1e999,0,90", "AA0,0,1e999", "AA0,0,90",   "AA0,0,360",
        "AA0,1e999,360", "WG1e999",      "RR1e999,1",   "RR1,-1e999", "RR-1e999,-1e999",
    };
    for (const char* instruction : instructions) {
        for (const auto& line : run(instruction)) {
            EXPECT_EQ(line.find("inf"), std::string::npos) << instruction << ": " << line;
            EXPECT_EQ(line.find("nan"), std::string::npos) << instruction << ": " << line;
        }
    }
    place_pen(INFINITY, 0);
    EXPECT_EQ(run("CI40"), Calls{});
    EXPECT_EQ(run("WG40"), Calls{});
    EXPECT_EQ(run("RR40,40"), Calls{});
    EXPECT_EQ(run("AA0,0,90"), Calls{});
}
