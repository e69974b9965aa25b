// RO, PG, FR and AF with plotter-true drawing: the plot turned on the paper
// as the plotter turns it, each page right of the last.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_ads.h"
#include "plot_run.h"
#include "settings.h"

using Calls = std::vector<std::string>;

namespace {

Calls made(const std::string& plot, int true_drawing = 1, int true_scale = 0)
{
    load_interpreter();
    importer_settings.true_drawing = true_drawing;
    importer_settings.true_scale = true_scale;
    Calls out = run_plot(plot);
    load_interpreter();
    return out;
}

}  // namespace

// The A4 paper is 272.5 x 191.25 mm.
TEST(Configuration, RotationTurnsThePlotOnThePaper)
{
    const struct {
        const char* plot;
        Calls calls;
    } cases[] = {
        {"RO90;PA0,0;PD400,0;", {line(272.5, 0, 272.5, 10)}},
        {"RO180;PA0,0;PD400,0;", {line(272.5, 191.25, 262.5, 191.25)}},
        {"RO270;PA0,0;PD400,0;", {line(0, 191.25, 0, 181.25)}},
        {"RO45;PA0,0;PD400,0;", {line(0, 0, 10, 0)}},
        {"RO90;IN;PA0,0;PD400,0;", {line(0, 0, 10, 0)}},
        // PS gives the paper its size.
        {"PS4000,2000;RO90;PA0,0;PD400,0;", {line(100, 0, 100, 10)}},
        // Arcs and labels turn with it; an encoded displacement too.
        {"RO90;PA0,0;PD;AA0,400,90;", {"entmake ARC 10=(262.5,0,0) 40=10 50=0 51=90"}},
        {"RO90;PA0,0;LBx\3", {"entmake TEXT 10=(272.5,0,0) 40=2.5 1=x 50=1.570796327"}},
        {"RO90;PE=\xbf\xbf_\xcb\xbf;", {line(272.5, 0, 272.5, 10)}},
    };
    for (const auto& c : cases) EXPECT_EQ(made(c.plot), c.calls) << c.plot;
    EXPECT_EQ(made("RO90;PA0,0;PD400,0;", 0), (Calls{line(0, 0, 10, 0)}));
}

// With plotter-true scale the default P1 and P2 turn with the coordinate
// system: user (0, 0) lies at P1, now at the paper's lower right.
TEST(Configuration, RotationTurnsTheDefaultScalingPoints)
{
    EXPECT_EQ(made("RO90;SC0,100,0,100;PA0,0;PD100,100;", 1, 1), (Calls{line(256.25, 6.975, 6.25, 186.975)}));
    EXPECT_EQ(made("SC0,100,0,100;PA0,0;PD100,100;", 1, 1), (Calls{line(6.25, 6.975, 256.25, 186.975)}));
}

TEST(Configuration, EachPageLiesRightOfTheLast)
{
    const struct {
        const char* plot;
        Calls calls;
    } cases[] = {
        {"PA0,0;PD400,0;PG;PU0,0;PD400,0;", {line(0, 0, 10, 0), line(282.5, 0, 292.5, 0)}},
        {"PA0,0;PD400,0;FR;PU0,0;PD400,0;AF;PU0,0;PD400,0;",
         {line(0, 0, 10, 0), line(282.5, 0, 292.5, 0), line(565, 0, 575, 0)}},
        // A page with nothing drawn is no page.
        {"PG;PG;PA0,0;PD400,0;", {line(0, 0, 10, 0)}},
        // A drawing past its paper's edge pushes the next page on.
        {"PA20000,0;PD20400,0;PG;PU0,0;PD400,0;", {line(500, 0, 510, 0), line(520, 0, 530, 0)}},
    };
    for (const auto& c : cases) EXPECT_EQ(made(c.plot), c.calls) << c.plot;
    EXPECT_EQ(made("PA0,0;PD400,0;PG;PU0,0;PD400,0;", 0), (Calls{line(0, 0, 10, 0), line(0, 0, 10, 0)}));
}
