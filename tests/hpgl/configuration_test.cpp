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

// IW cuts lines and straight polylines exactly at the window, and keeps
// circles, arcs, labels and fills whole when their centre, place or first
// point lies inside.
TEST(Configuration, WindowCutsLinesAndKeepsWholeFigures)
{
    const struct {
        const char* plot;
        Calls calls;
    } cases[] = {
        {"IW0,0,400,400;PA-400,200;PD800,200;", {line(0, 5, 10, 5)}},
        {"IW0,0,400,400;PA-400,600;PD800,600;", {}},
        {"IW0,0,400,400;IW;PA-400,600;PD800,600;", {line(-10, 15, 20, 15)}},
        {"IW0,0,400,400;IN;PA-400,600;PD800,600;", {line(-10, 15, 20, 15)}},
        {"IW0,0,400,400;PA200,200;CI40;PA800,800;CI40;LBx\3", {"entmake CIRCLE 10=(5,5,0) 40=1"}},
        {"IW0,0,400,400;PA200,200;EA600,600;",
         {"entmake LWPOLYLINE 90=2 70=0 10=(5,5,0) 10=(10,5,0)",
          "entmake LWPOLYLINE 90=2 70=0 10=(5,10,0) 10=(5,5,0)"}},
        {"IW0,0,400,400;PA200,200;EW400,0,90;PA800,800;EW40,0,90;",
         {"entmake LWPOLYLINE 90=3 70=1 10=(5,5,0) 10=(15,5,0) 42=0.4142135624 10=(5,15,0)"}},
        {"IW0,0,400,400;PA800,800;RA900,900;PA200,200;RA300,300;",
         {"entmake HATCH 10=(0,0,0) 2=SOLID 70=1 71=0 91=1 92=3 72=0 73=1 93=4 10=(5,5,0) 10=(7.5,5,0) "
          "10=(7.5,7.5,0) 10=(5,7.5,0) 97=0 75=0 76=1 98=0"}},
        // The window turns with the plot.
        {"RO90;IW0,0,400,400;PA-400,200;PD800,200;", {line(267.5, 0, 267.5, 10)}},
    };
    for (const auto& c : cases) EXPECT_EQ(made(c.plot), c.calls) << c.plot;
    EXPECT_EQ(made("IW0,0,400,400;PA-400,600;PD800,600;", 0), (Calls{line(-10, 15, 20, 15)}));
}
