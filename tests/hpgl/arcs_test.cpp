// AA, AR, AT and RT with plotter-true drawing: ARC entities (CIRCLE for a
// full turn) while the pen is down, the pen left at the arc's end.
#include <cmath>

#include "handler_fixture.h"

using Calls = std::vector<std::string>;

// Every test here starts with plotter-true drawing on and the pen down; tests that need another
// state change it after the set-up.
class ArcsTest : public HandlerTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that nothing it sets can overwrite the two values below.
        HandlerTest::SetUp();
        interpreter_state.true_drawing = 1;
        interpreter_state.pen_up = 0;
    }
};

TEST_F(ArcsTest, ArcsFromThePenEndWhereThePlotterLeavesIt)
{
    // Plotter units count 0.025 each, so 100 is 2.5. For AA100,0,90 the pen at (0,0) lies at 180
    // degrees on the circle about (2.5,0); 90 degrees on is 270, the point (2.5,-2.5). ARC angles
    // run counterclockwise, so a sweep of -90 is written as 90 to 180 although the pen ends at 90.
    // A sweep of -450 draws one full circle, but the pen still turns the whole way and ends at
    // (2.5,2.5).
    const struct {
        const char* instruction;
        double pen_x, pen_y;
        Calls calls;
        double end_x, end_y;
    } cases[] = {
        {"AA100,0,90", 0, 0, {"entmake ARC 10=(2.5,0,0) 40=2.5 50=180 51=270"}, 2.5, -2.5},
        {"AA,100,0,-90,5", 0, 0, {"entmake ARC 10=(2.5,0,0) 40=2.5 50=90 51=180"}, 2.5, 2.5},
        {"AA100,0,360", 0, 0, {"entmake CIRCLE 10=(2.5,0,0) 40=2.5"}, 0, 0},
        {"AA100,0,-450", 0, 0, {"entmake CIRCLE 10=(2.5,0,0) 40=2.5"}, 2.5, 2.5},
        {"AA0,0,0", 5, 0, {}, 5, 0},
        {"AA0,0", 5, 0, {}, 5, 0},
        {"AR100,0,90", 10, 10, {"entmake ARC 10=(12.5,10,0) 40=2.5 50=180 51=270"}, 12.5, 7.5},
        {"AR100,0", 10, 10, {}, 10, 10},
        // Through (2.5, 2.5) to (5, 0): clockwise over the top of the circle about (2.5, 0).
        {"AT100,100,200,0", 0, 0, {"entmake ARC 10=(2.5,0,0) 40=2.5 50=0 51=180"}, 5, 0},
        {"AT100,-100,200,0", 0, 0, {"entmake ARC 10=(2.5,0,0) 40=2.5 50=180 51=0"}, 5, 0},
        {"RT100,100,200,0", 10, 10, {"entmake ARC 10=(12.5,10,0) 40=2.5 50=0 51=180"}, 15, 10},
        // The end on the start: the circle whose diameter runs to the intermediate point.
        {"AT200,0,0,0", 0, 0, {"entmake CIRCLE 10=(2.5,0,0) 40=2.5"}, 0, 0},
        // On one line: a straight line, or none when the intermediate point lies outside.
        {"AT100,0,200,0", 0, 0, {"entmake LINE 10=(0,0,0) 11=(5,0,0)"}, 5, 0},
        {"AT0,0,200,0", 0, 0, {"entmake LINE 10=(0,0,0) 11=(5,0,0)"}, 5, 0},
        {"AT200,0,200,0", 0, 0, {"entmake LINE 10=(0,0,0) 11=(5,0,0)"}, 5, 0},
        {"AT300,0,200,0", 0, 0, {}, 5, 0},
        {"AT0,0,0,0", 1, 1, {"entmake LINE 10=(1,1,0) 11=(0,0,0)"}, 0, 0},
        {"AT100,100,200", 0, 0, {}, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case sets its own start, since the one before has moved the pen.
        place_pen(c.pen_x, c.pen_y);
        EXPECT_EQ(run(c.instruction), c.calls) << c.instruction;
        EXPECT_NEAR(interpreter_state.pen_position[0], c.end_x, 1e-9) << c.instruction;
        EXPECT_NEAR(interpreter_state.pen_position[1], c.end_y, 1e-9) << c.instruction;
    }
}

TEST_F(ArcsTest, PenUpMovesToTheEndWithoutDrawing)
{
    interpreter_state.pen_up = 1;
    // All four ends have an x other than 0 (2.5 or 5), which is what the check on the pen below
    // relies on.
    for (const char* instruction : {"AA100,0,90", "AR100,0,90", "AT100,100,200,0", "RT100,100,200,0"}) {
        place_pen(0, 0);
        EXPECT_EQ(run(instruction), Calls{}) << instruction;
        EXPECT_NE(interpreter_state.pen_position[0], 0) << instruction;
    }
}

TEST_F(ArcsTest, InsertionPointOffsetsTheArcButNotThePen)
{
    insert_at(10, 20);
    EXPECT_EQ(run("AA100,0,90"), Calls{"entmake ARC 10=(12.5,20,0) 40=2.5 50=180 51=270"});
    // The pen stays in plot coordinates: with the offset of 20 it would be at 17.5.
    EXPECT_NEAR(interpreter_state.pen_position[1], -2.5, 1e-9);
}

TEST_F(ArcsTest, WithoutTheOptionTheNewArcsAreNotDrawn)
{
    interpreter_state.true_drawing = 0;
    for (const char* instruction : {"AR100,0,90", "AT100,100,200,0", "RT100,100,200,0"}) {
        EXPECT_EQ(run(instruction), Calls{}) << instruction;
        EXPECT_EQ(interpreter_state.pen_position[0], 0) << instruction;
    }
    // The arc starts at (0,0,0), which also shows that the three instructions above left the pen
    // alone.
    EXPECT_EQ(run("AA100,0,90"), Calls{R"(command "_arc" point:(0,0,0) "_c" point:(2.5,0,0) "_a" real:90)"});
}

TEST_F(ArcsTest, NoNonFiniteValueReachesTheHost)
{
    // 1e999 is beyond a double at once; 1e308 can be read, but its square overflows even after
    // scaling.
    for (const char* instruction :
         {"AA1e999,0,90", "AA0,0,1e999", "AR1e308,1e308,90", "AT1e308,0,-1e308,1"}) {
        place_pen(0, 1);
        // An instruction that sends nothing passes too; only what is sent must be finite.
        for (const auto& line : run(instruction)) {
            EXPECT_EQ(line.find("inf"), std::string::npos) << instruction << ": " << line;
            EXPECT_EQ(line.find("nan"), std::string::npos) << instruction << ": " << line;
        }
        EXPECT_TRUE(std::isfinite(interpreter_state.pen_position[0])) << instruction;
    }
}
