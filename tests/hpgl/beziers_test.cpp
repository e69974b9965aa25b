// BZ and BR with plotter-true drawing: one SPLINE of degree 3 per
// instruction, clamped, through every end point; the pen left at the last.
#include <algorithm>
#include <cmath>

#include "handler_fixture.h"
#include "outline.h"

using Calls = std::vector<std::string>;

class BeziersTest : public HandlerTest {
protected:
    void SetUp() override
    {
        HandlerTest::SetUp();
        interpreter_state.true_drawing = 1;
        interpreter_state.pen_up = 0;
    }
    void TearDown() override
    {
        outline_free(&interpreter_state.polygon);
        HandlerTest::TearDown();
    }
};

TEST_F(BeziersTest, CurvesBecomeOneClampedSpline)
{
    const std::string one = "entmake SPLINE 70=8 71=3 72=8 73=4 74=0 40=0 40=0 40=0 40=0 40=1 40=1 40=1 40=1 "
                            "10=(0,0,0) 10=(0,10,0) 10=(10,10,0) 10=(10,0,0)";
    const std::string two = "entmake SPLINE 70=8 71=3 72=11 73=7 74=0 40=0 40=0 40=0 40=0 40=1 40=1 40=1 "
                            "40=2 40=2 40=2 40=2 10=(0,0,0) 10=(0,10,0) 10=(10,10,0) 10=(10,0,0) "
                            "10=(10,-10,0) 10=(20,-10,0) 10=(20,0,0)";
    const struct {
        const char* instruction;
        Calls calls;
        double end_x, end_y;
    } cases[] = {
        {"BZ0,400,400,400,400,0", {one}, 10, 0},
        {"BZ0,400,400,400,400,0,400,-400,800,-400,800,0", {two}, 20, 0},
        // Each relative curve counts from its own start.
        {"BR0,400,400,400,400,0,0,-400,400,-400,400,0", {two}, 20, 0},
        // An incomplete last curve is left out; none at all draws nothing.
        {"BZ0,400,400,400,400,0,1,1", {one}, 10, 0},
        {"BZ0,400,400", {}, 0, 0},
        {"BZ", {}, 0, 0},
    };
    for (const auto& c : cases) {
        place_pen(0, 0);
        EXPECT_EQ(run(c.instruction), c.calls) << c.instruction;
        EXPECT_EQ(interpreter_state.pen_position[0], c.end_x) << c.instruction;
        EXPECT_EQ(interpreter_state.pen_position[1], c.end_y) << c.instruction;
    }
}

TEST_F(BeziersTest, PenUpOnlyMovesAndWithoutTheOptionNothingHappens)
{
    interpreter_state.pen_up = 1;
    EXPECT_EQ(run("BZ0,400,400,400,400,0"), Calls{});
    EXPECT_EQ(interpreter_state.pen_position[0], 10);
    interpreter_state.true_drawing = 0;
    interpreter_state.pen_up = 0;
    EXPECT_EQ(run("BR0,400,400,400,400,0"), Calls{});
    EXPECT_EQ(interpreter_state.pen_position[0], 10);
}

// In polygon mode the curve is gathered as chords that stay within 0.01 of it.
TEST_F(BeziersTest, InPolygonModeCurvesAreChords)
{
    interpreter_state.polygon_mode = 1;
    outline_start_loop(&interpreter_state.polygon, interpreter_state.pen_position);
    EXPECT_EQ(run("BZ0,400,400,400,400,0"), Calls{});
    const outline& o = interpreter_state.polygon;
    ASSERT_GT(o.count, 10);
    EXPECT_EQ(o.vertex[o.count - 1].x, 10);
    EXPECT_EQ(o.vertex[o.count - 1].y, 0);
    // The curve's top, (5, 7.5) at t = 1/2, lies within the tolerance of a chord.
    double nearest = 1e9;
    for (int i = 0; i + 1 < o.count; ++i) {
        double ax = o.vertex[i].x, ay = o.vertex[i].y, bx = o.vertex[i + 1].x, by = o.vertex[i + 1].y;
        double t =
            ((5 - ax) * (bx - ax) + (7.5 - ay) * (by - ay)) / ((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        nearest = std::min(nearest, std::hypot(ax + t * (bx - ax) - 5, ay + t * (by - ay) - 7.5));
    }
    EXPECT_LE(nearest, 0.01);
}
