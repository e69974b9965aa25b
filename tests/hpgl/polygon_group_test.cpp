// The polygon group with plotter-true drawing: edges as closed polylines,
// fills as HATCH entities, polygon mode's buffer and subpolygons.
#include "handler_fixture.h"
#include "outline.h"
#include "plot_run.h"

using Calls = std::vector<std::string>;

namespace {

const std::string solid_tail = " 97=0 75=0 76=1 98=0";
const std::string square_edges = "entmake LWPOLYLINE 90=4 70=1 10=(0,0,0) 10=(10,0,0) 10=(10,5,0) 10=(0,5,0)";
const std::string square_fill = "entmake HATCH 10=(0,0,0) 2=SOLID 70=1 71=0 91=1 92=3 72=0 73=1 93=4 "
                                "10=(0,0,0) 10=(10,0,0) 10=(10,5,0) 10=(0,5,0)" +
                                solid_tail;

}  // namespace

class PolygonGroupTest : public HandlerTest {
protected:
    void SetUp() override
    {
        HandlerTest::SetUp();
        interpreter_state.true_drawing = 1;
    }
    void TearDown() override
    {
        outline_free(&interpreter_state.polygon);
        HandlerTest::TearDown();
    }
    // Runs the instructions one after another; the host calls of all.
    Calls run_all(const std::vector<std::string>& instructions)
    {
        Calls out;
        for (const auto& i : instructions)
            for (const auto& line : run(i)) out.push_back(line);
        return out;
    }
};

TEST_F(PolygonGroupTest, RectanglesEdgedAndFilledFromThePen)
{
    const struct {
        const char* instruction;
        double pen_x, pen_y;
        Calls calls;
    } cases[] = {
        {"EA400,200", 0, 0, {square_edges}},
        {"ER400,200", 0, 0, {square_edges}},
        {"ER-400,-200",
         10,
         5,
         {"entmake LWPOLYLINE 90=4 70=1 10=(10,5,0) 10=(0,5,0) 10=(0,0,0) 10=(10,0,0)"}},
        {"RA400,200", 0, 0, {square_fill}},
        {"RR400,200", 0, 0, {square_fill}},
        {"EA400", 0, 0, {}},
        {"RA", 0, 0, {}},
    };
    for (const auto& c : cases) {
        place_pen(c.pen_x, c.pen_y);
        EXPECT_EQ(run(c.instruction), c.calls) << c.instruction;
        EXPECT_EQ(interpreter_state.pen_position[0], c.pen_x) << c.instruction;
        EXPECT_EQ(interpreter_state.pen_position[1], c.pen_y) << c.instruction;
    }
}

TEST_F(PolygonGroupTest, WedgesAreSectorsAndFullTurnsCircles)
{
    const struct {
        const char* instruction;
        Calls calls;
    } cases[] = {
        // Radius 10 from 0 through 90 degrees: centre, the two ends, the arc's bulge tan(22.5).
        {"EW400,0,90", {"entmake LWPOLYLINE 90=3 70=1 10=(0,0,0) 10=(10,0,0) 42=0.4142135624 10=(0,10,0)"}},
        {"EW-400,180,90",
         {"entmake LWPOLYLINE 90=3 70=1 10=(0,0,0) 10=(10,0,0) 42=0.4142135624 10=(0,10,0)"}},
        {"EW400,0,360", {"entmake LWPOLYLINE 90=2 70=1 10=(10,0,0) 42=1 10=(-10,0,0) 42=1"}},
        {"WG400,0,90",
         {"entmake HATCH 10=(0,0,0) 2=SOLID 70=1 71=0 91=1 92=3 72=1 73=1 93=3 10=(0,0,0) 42=0 "
          "10=(10,0,0) 42=0.4142135624 10=(0,10,0) 42=0" +
          solid_tail}},
        {"WG400,0", {}},
        {"EW0,0,90", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.instruction), c.calls) << c.instruction;
}

TEST_F(PolygonGroupTest, PolygonModeGathersMovesIntoSubpolygons)
{
    interpreter_state.pen_up = 1;
    // A square with a square hole, edged and filled even-odd.
    Calls calls = run_all({"PA0,0", "PM0", "PD400,0,400,400,0,400,0,0", "PM1", "PU100,100",
                           "PD300,100,300,300,100,300", "PM2", "FP", "EP"});
    EXPECT_EQ(
        calls,
        (Calls{"entmake HATCH 10=(0,0,0) 2=SOLID 70=1 71=0 91=2 "
               "92=3 72=0 73=1 93=4 10=(0,0,0) 10=(10,0,0) 10=(10,10,0) 10=(0,10,0) 97=0 "
               "92=2 72=0 73=1 93=4 10=(2.5,2.5,0) 10=(7.5,2.5,0) 10=(7.5,7.5,0) 10=(2.5,7.5,0)" +
                   solid_tail,
               "entmake LWPOLYLINE 90=4 70=1 10=(0,0,0) 10=(10,0,0) 10=(10,10,0) 10=(0,10,0)",
               "entmake LWPOLYLINE 90=4 70=1 10=(2.5,2.5,0) 10=(7.5,2.5,0) 10=(7.5,7.5,0) 10=(2.5,7.5,0)"}));
    // Nothing was drawn while the polygon was gathered; the pen stands at its last move.
    EXPECT_EQ(interpreter_state.polygon_mode, 0);
    EXPECT_EQ(interpreter_state.pen_position[0], 2.5);
}

TEST_F(PolygonGroupTest, NonZeroFillDropsAHoleTurningTheSameWay)
{
    interpreter_state.pen_up = 1;
    const std::vector<std::string> polygon = {
        "PA0,0", "PM0", "PD400,0,400,400,0,400,0,0", "PM1", "PU100,100", "PD300,100,300,300,100,300", "PM2"};
    run_all(polygon);
    Calls non_zero = run("FP1");
    ASSERT_EQ(non_zero.size(), 1u);
    EXPECT_NE(non_zero[0].find("91=1 "), std::string::npos) << non_zero[0];
    // Turning the other way, the inner square stays a hole.
    run_all({"PA0,0", "PM0", "PD400,0,400,400,0,400,0,0", "PM1", "PU100,100", "PD100,300,300,300,300,100",
             "PM2"});
    Calls other_way = run("FP1");
    ASSERT_EQ(other_way.size(), 1u);
    EXPECT_NE(other_way[0].find("91=2 "), std::string::npos) << other_way[0];
}

TEST_F(PolygonGroupTest, ArcsAndCirclesInPolygonMode)
{
    interpreter_state.pen_up = 1;
    // The pen is up when CI closes the subpolygon: its closing edge is not drawn.
    Calls calls = run_all({"PA0,0", "PM0", "PD400,0", "AA400,400,90", "PU", "CI40", "PM2", "EP"});
    EXPECT_EQ(calls,
              (Calls{"entmake LWPOLYLINE 90=3 70=0 10=(0,0,0) 10=(10,0,0) 42=0.4142135624 10=(20,10,0)",
                     "entmake LWPOLYLINE 90=2 70=1 10=(21,10,0) 42=1 10=(19,10,0) 42=1"}));
}

// EP draws only the edges drawn with the pen down, the closing one too; FP
// fills what pen-up edges bound as well.
TEST_F(PolygonGroupTest, PenUpEdgesBoundTheFillButAreNotEdged)
{
    interpreter_state.pen_up = 1;
    Calls calls = run_all({"PA0,0", "PM0", "PD400,0", "PU400,400", "PD0,400", "PU", "PM2", "EP", "FP"});
    EXPECT_EQ(calls, (Calls{"entmake LWPOLYLINE 90=2 70=0 10=(0,0,0) 10=(10,0,0)",
                            "entmake LWPOLYLINE 90=2 70=0 10=(10,10,0) 10=(0,10,0)",
                            "entmake HATCH 10=(0,0,0) 2=SOLID 70=1 71=0 91=1 92=3 72=0 73=1 93=4 "
                            "10=(0,0,0) 10=(10,0,0) 10=(10,10,0) 10=(0,10,0)" +
                                solid_tail}));
}

TEST_F(PolygonGroupTest, FillTypesGiveSolidOrLinePatterns)
{
    const std::string rectangle_paths =
        "91=1 92=3 72=0 73=1 93=4 10=(0,0,0) 10=(10,0,0) 10=(10,5,0) 10=(0,5,0) 97=0";
    const struct {
        const char* fill_type;
        std::string hatch;
    } cases[] = {
        {"FT", "2=SOLID 70=1 71=0 " + rectangle_paths + " 75=0 76=1"},
        {"FT2", "2=SOLID 70=1 71=0 " + rectangle_paths + " 75=0 76=1"},
        {"FT10,50", "2=SOLID 70=1 71=0 " + rectangle_paths + " 75=0 76=1"},
        {"FT3,40,0", "2=TARVOK_LINES 70=0 71=0 " + rectangle_paths +
                         " 75=0 76=0 52=0 41=1 77=0 78=1 53=0 43=0 44=0 45=-0 46=1 79=0"},
        {"FT4,80,45",
         "2=TARVOK_CROSS 70=0 71=0 " + rectangle_paths +
             " 75=0 76=0 52=45 41=2 77=1 78=2 53=45 43=0 44=0 45=-1.414213562 46=1.414213562 79=0"
             " 53=135 43=0 44=0 45=-1.414213562 46=-1.414213562 79=0"},
    };
    for (const auto& c : cases) {
        run(c.fill_type);
        EXPECT_EQ(run("RA400,200"), Calls{"entmake HATCH 10=(0,0,0) " + c.hatch + " 98=0"}) << c.fill_type;
    }
    // Without a spacing: a hundredth of the P1-P2 diagonal of the A4 page (10000 x 7200).
    run("FT3");
    Calls calls = run("RA400,200");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(" 41=3.08058436 "), std::string::npos) << calls[0];
}

TEST_F(PolygonGroupTest, WithoutTheOptionNothingOfTheGroupActs)
{
    interpreter_state.true_drawing = 0;
    for (const char* instruction :
         {"EA400,200", "ER400,200", "RA400,200", "EW400,0,90", "PM0", "FP", "EP", "FT3"})
        EXPECT_EQ(run(instruction), Calls{}) << instruction;
    EXPECT_EQ(interpreter_state.polygon_mode, 0);
    EXPECT_EQ(interpreter_state.fill_type, FILL_SOLID);
}

// Encoded pairs in polygon mode go into the buffer, as pen moves do.
TEST(PolygonGroupRun, EncodedPairsInPolygonModeAreFilled)
{
    load_interpreter();
    importer_settings.true_drawing = 1;
    // An absolute move to (0, 0), then four relative pairs round a square of 400.
    Calls made = run_plot("PA0,0;PM0;PE=\xbf\xbf_\xcb\xbf\xbf_\xcb`\xcb\xbf\xbf`\xcb;PM2;FP;");
    EXPECT_EQ(made, (Calls{"entmake HATCH 10=(0,0,0) 2=SOLID 70=1 71=0 91=1 92=3 72=0 73=1 93=4 "
                           "10=(0,0,0) 10=(10,0,0) 10=(10,10,0) 10=(0,10,0)" +
                           solid_tail}));
    load_interpreter();
}
