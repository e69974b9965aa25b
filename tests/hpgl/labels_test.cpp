// DI and SI: the direction and height of labels (their text and place are
// tested through whole runs).
#include <cmath>

#include "handler_fixture.h"
#include "plot_run.h"

using Calls = std::vector<std::string>;

using LabelsTest = HandlerTest;

TEST_F(LabelsTest, DirectionKeepsTheQuadrant)
{
    const double pi = std::acos(-1.0);
    struct Case {
        const char* instruction;
        double angle;
    } cases[] = {
        {"DI0,1", pi / 2}, {"DI1,1", pi / 4},  {"DI-1,0", pi}, {"DI0,-1", -pi / 2}, {"DI-1,-1", -3 * pi / 4},
        {"DI1,0", 0},      {"DI,0,1", pi / 2}, {"DI0,0", 0},   {"DI-0,-0", 0},
    };
    for (const auto& c : cases) {
        interpreter_state.text_angle = 9;
        run(c.instruction);
        EXPECT_NEAR(interpreter_state.text_angle, c.angle, 1e-12) << c.instruction;
    }
}

TEST_F(LabelsTest, DirectionWithoutParametersUsesTheLastOne)
{
    run("DI");
    EXPECT_EQ(interpreter_state.text_angle, 0);
    run("DI0,1");
    interpreter_state.text_angle = 0;
    run("DI");
    EXPECT_NEAR(interpreter_state.text_angle, std::acos(-1.0) / 2, 1e-12);
}

TEST_F(LabelsTest, CharacterSizeInCentimetres)
{
    run("SI");
    EXPECT_EQ(interpreter_state.text_height, 2.5);  // a first SI; keeps the reset height
    run("SI0.2,0.35");
    EXPECT_DOUBLE_EQ(interpreter_state.text_height, 3.5);
    run("SI");
    EXPECT_DOUBLE_EQ(interpreter_state.text_height, 3.5);
    run("SI,0.3,0.5");
    EXPECT_DOUBLE_EQ(interpreter_state.text_height, 5);
    run("SI0.2,0");
    EXPECT_DOUBLE_EQ(interpreter_state.text_height, 5);
}

// With plotter-true drawing the pen stands after the label's last character
// cell (1.5 character widths each, a line twice the height down per line
// feed), along the label's direction, when the label starts at its origin
// (LO 1-3, 11-13); after a centred or right-aligned label, and without the
// option, where it was.
TEST(LabelRun, PenAfterTheLastCharacterCell)
{
    const struct {
        const char* plot;
        int true_drawing;
        std::string line;
    } cases[] = {
        {"PA0,0;LBAB\3PD0,0;", 1, line(5.625, 0, 0, 0)},
        {"SI0.2,0.4;PA0,0;LBA\nBC\3PD0,0;", 1, line(6, -8, 0, 0)},
        {"DI-1,0;PA400,0;LBAB\3PD400,0;", 1, line(10 - 5.625, 5.625 * std::sin(std::acos(-1.0)), 10, 0)},
        {"PA0,0;LBAB\3PD0,0;", 0, line(0, 0, 0, 0)},
        {"LO13;PA0,0;LBAB\3PD0,0;", 1, line(5.625, 0, 0, 0)},
        {"LO4;PA0,0;LBAB\3PD0,0;", 1, line(0, 0, 0, 0)},
        {"LO17;PA0,0;LBA\nBC\3PD0,0;", 1, line(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        load_interpreter();
        importer_settings.true_drawing = c.true_drawing;
        std::vector<std::string> made = run_plot(c.plot);
        ASSERT_GE(made.size(), 2u) << c.plot;  // the label's lines, then the line
        EXPECT_EQ(made.back(), c.line) << c.plot;
    }
    load_interpreter();
}
