// Freehand rendering, bit for bit. The expected lines come from
// freehand_expect.py, which applies the generator and the stroke and bow
// rules on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crt_rand.h"
#include "fake_ads.h"
#include "freehand.h"
#include "state.h"
#include "plot_run.h"
#include "settings.h"

namespace {

using Lines = std::vector<std::string>;

class Freehand : public ::testing::Test {
protected:
    void SetUp() override { load_interpreter(); }
};

// The generator's state after n draws from the start.
unsigned state_after(int n)
{
    unsigned s = 1;
    while (n-- > 0) s = s * 214013u + 2531011u;
    return s;
}

TEST_F(Freehand, PenMoveSegmentsGetTwoDisplacedStrokes)
{
    importer_settings.insertion_point[0] = 10;
    importer_settings.insertion_point[1] = 20;
    EXPECT_EQ(run_plot("PA400,400;PD800,1200,600,1200;", 1, 15),
              (Lines{
                  "entmake LINE 10=(20.00018768,30.08453522,0) 11=(30.0579895,50.36392212,0)",
                  "entmake LINE 10=(20.08774872,30.07197876,0) 11=(30.10508423,50.40317078,0)",
                  "entmake LINE 10=(30.24684448,50.33596191,0) 11=(25.03917313,50.38651276,0)",
                  "entmake LINE 10=(30.21314392,50.23108368,0) 11=(25.06839676,50.00674286,0)",
              }));
    // Eight draws per segment.
    crt_srand(state_after(16));
    int expected_next = crt_rand();
    load_interpreter();
    run_plot("PA400,400;PD800,1200,600,1200;", 1, 15);
    EXPECT_EQ(crt_rand(), expected_next);
}

TEST_F(Freehand, NegativePercentMovesTowardsTheOrigin)
{
    EXPECT_EQ(run_plot("PA400,400;PD800,1200;", 1, -20),
              (Lines{
                  "entmake LINE 10=(9.999749756,9.887286377,0) 11=(19.92268066,29.51477051,0)",
                  "entmake LINE 10=(9.883001709,9.90402832,0) 11=(19.8598877,29.46243896,0)",
              }));
}

TEST_F(Freehand, ZeroPercentAndTheYAxisStayOnThePoints)
{
    EXPECT_EQ(run_plot("PA400,400;PD800,1200;", 1, 0), (Lines{line(10, 10, 20, 30), line(10, 10, 20, 30)}));
    load_interpreter();
    // Along the y axis x stays 0 at both ends of every stroke.
    auto lines = run_plot("PD0,400,0,-800;", 1, 50);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& l : lines) {
        double x1 = 1, y1, x2 = 1, y2;
        ASSERT_EQ(std::sscanf(l.c_str(), "entmake LINE 10=(%lf,%lf,0) 11=(%lf,%lf,0)", &x1, &y1, &x2, &y2), 4)
            << l;
        EXPECT_EQ(x1, 0.0) << l;
        EXPECT_EQ(x2, 0.0) << l;
    }
}

TEST_F(Freehand, EncodedSegmentsAreBowed)
{
    importer_settings.insertion_point[0] = 10;
    importer_settings.insertion_point[1] = 20;
    // Relative pairs (0, 0) with the pen up, (400, 0), (0, 400), (-400, -400):
    // the third segment takes the second branch of the bow.
    EXPECT_EQ(run_plot("PE<\xbf\xbf\x5f\xcb\xbf\xbf\x5f\xcb\x60\xcb\x60\xcb;", 1, 15),
              (Lines{
                  "entmake LINE 10=(9.999812317,20.0845368,0) 11=(20.00018769,19.91545859,0)",
                  "entmake LINE 10=(19.87888032,20.00321376,0) 11=(20.12043954,29.82845409,0)",
                  "entmake LINE 10=(20.2788135,29.7912277,0) 11=(9.961098711,19.86591056,0)",
              }));
    // 3 + 3 + 5 draws, none for the pen-up pair.
    crt_srand(state_after(11));
    int expected_next = crt_rand();
    load_interpreter();
    run_plot("PE<\xbf\xbf\x5f\xcb\xbf\xbf\x5f\xcb\x60\xcb\x60\xcb;", 1, 15);
    EXPECT_EQ(crt_rand(), expected_next);
}

// The pen stays at the bowed end of the last encoded segment: a circle after
// the PE is centred there.
TEST_F(Freehand, PenStandsAtTheBowedEndOfTheEncodedLine)
{
    run_plot("PE<\xbf\xbf\x5f\xcb\xbf;CI40;", 1, 15);
    auto made = fake_ads::calls("entmake");
    ASSERT_EQ(made.size(), 2u);
    std::string end = made[0].substr(made[0].find(" 11=(") + 5);
    end = end.substr(0, end.find(')'));
    EXPECT_NE(end, "10,0,0");  // bowed
    EXPECT_NE(made[1].find("CIRCLE 10=(" + end + ")"), std::string::npos) << made[0] << " / " << made[1];
}

TEST_F(Freehand, EncodedAtZeroPercentIsNotBowedAndShortSegmentsAre)
{
    EXPECT_EQ(run_plot("PE<=\xbf\xbf\x5f\xcb\xbf;", 1, 0), Lines{line(0, 0, 10, 0)});
    load_interpreter();
    importer_settings.min_line_length = 100;
    auto lines = run_plot("PE<=\xbf\xbf\x5f\xcb\xbf;", 1, 15);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0], line(0, 0, 10, 0));
}

TEST_F(Freehand, StrokeTestAndTheSingleStroke)
{
    EXPECT_TRUE(stroke_test(0, 0, 0));  // q is not a number
    EXPECT_TRUE(stroke_test(3, 4, 0));
    // A relative segment reuses the q of the last absolute one.
    interpreter_state.stroke_q = 65.0;
    EXPECT_FALSE(stroke_test(123, 456, 1));

    // When the test says no, one stroke and six draws.
    interpreter_state.stroke_q = 65.0;
    interpreter_state.relative_mode = 1;
    interpreter_state.deviation = 0.015;
    const double a[2] = {10, 10}, b[2] = {20, 30};
    freehand_segment(a, b);
    EXPECT_EQ(fake_ads::calls("entmake"),
              Lines{"entmake LINE 10=(10.00018768,10.08453522,0) 11=(20.17549744,30.21593628,0)"});
    crt_srand(state_after(6));
    int expected_next = crt_rand();
    load_interpreter();
    interpreter_state.stroke_q = 65.0;
    interpreter_state.relative_mode = 1;
    freehand_segment(a, b);
    EXPECT_EQ(crt_rand(), expected_next);
}

}  // namespace
