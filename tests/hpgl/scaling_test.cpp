// Plotter-true scale: IP, IR, SC, IN, DF and PS with the option on, each
// expectation worked out by hand from P1/P2 and the user window; with the
// option off the same plots draw in plotter units as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_ads.h"
#include "plot_run.h"
#include "settings.h"

namespace {

using namespace std::string_literals;
using Drawn = std::vector<std::string>;

class Scaling : public ::testing::Test {
protected:
    void SetUp() override { load_interpreter(); }
};

// The entities and the figure commands of one run with the option as given.
Drawn draw(const std::string& plot, int true_scale = 1)
{
    load_interpreter();
    importer_settings.true_scale = true_scale;
    run_plot(plot);
    Drawn out;
    for (const std::string& call : fake_ads::log())
        if (call.rfind("entmake", 0) == 0 || call.rfind("command \"_arc\"", 0) == 0 ||
            call.rfind("command \"_.PLINE\"", 0) == 0 || call.rfind("command \"_.DONUT\"", 0) == 0)
            out.push_back(call);
    return out;
}

// An encoded number in base 64: the sign in the lowest bit, low digits first.
std::string pe_number(int value)
{
    unsigned n = value < 0 ? 2u * unsigned(-value) + 1u : 2u * unsigned(value);
    std::string digits;
    for (; n >= 64; n /= 64) digits += char(63 + n % 64);
    return digits + char(191 + n);
}

// IP0,0,8000,4000 and SC0,100,0,100 make a user unit 80 plotter units (2 mm)
// wide and 40 (1 mm) high, with the user origin at the plotter's.
const std::string window = "IP0,0,8000,4000;SC0,100,0,100;";
// A pen-down stroke from user (0, 0) to (100, 100).
const std::string stroke = "PA0,0;PD100,100;";

TEST_F(Scaling, ScalingPointsAndWindows)
{
    const struct {
        const char* name;
        std::string plot;
        Drawn expected;
    } cases[] = {
        // The default P1 (250, 279) and P2 (10250, 7479) of an A4 page.
        {"SC without IP", "SC0,100,0,100;" + stroke, {line(6.25, 6.975, 256.25, 186.975)}},
        {"IP with four values", window + stroke, {line(0, 0, 200, 100)}},
        {"IP with two values moves P2 along",
         "IP0,0,8000,4000;IP1000,1000;SC0,100,0,100;" + stroke,
         {line(25, 25, 225, 125)}},
        {"IP without values restores the defaults",
         "IP0,0,8000,4000;IP;SC0,100,0,100;" + stroke,
         {line(6.25, 6.975, 256.25, 186.975)}},
        {"IP after SC fits the window to the new points",
         "SC0,100,0,100;IP0,0,8000,4000;" + stroke,
         {line(0, 0, 200, 100)}},
        {"IP with equal corners keeps one unit apart",
         "IP0,0,0,0;SC0,1,0,1;PA0,0;PD1,1;",
         {line(0, 0, 0.025, 0.025)}},
        {"IP with one or three values is ignored", window + "IP5;IP1,2,3;" + stroke, {line(0, 0, 200, 100)}},
        // The hard-clip limits of the A4 page: 10900 x 7650.
        {"IR with four values", "IR0,0,50,100;SC0,100,0,100;" + stroke, {line(0, 0, 136.25, 191.25)}},
        {"IR with two values moves P2 along",
         "IP0,0,8000,4000;IR10,10;SC0,100,0,100;" + stroke,
         {line(27.25, 19.125, 227.25, 119.125)}},
        {"IR is clamped to the page", "IR-10,0,200,100;SC0,100,0,100;" + stroke, {line(0, 0, 272.5, 191.25)}},
        {"IR without values restores the defaults",
         "IR0,0,50,100;IR;SC0,100,0,100;" + stroke,
         {line(6.25, 6.975, 256.25, 186.975)}},
        // X and Y factors 80 and 40; isotropic takes 40 and centres along X.
        {"isotropic SC centres the unused space",
         "IP0,0,8000,4000;SC0,100,0,100,1;" + stroke,
         {line(50, 0, 150, 100)}},
        {"isotropic SC with left 0",
         "IP0,0,8000,4000;SC0,100,0,100,1,0,100;" + stroke,
         {line(0, 0, 100, 100)}},
        {"isotropic SC with left 100",
         "IP0,0,8000,4000;SC0,100,0,100,1,100,0;" + stroke,
         {line(100, 0, 200, 100)}},
        {"isotropic SC with bottom 25",
         "IP0,0,4000,8000;SC0,100,0,100,1,50,25;" + stroke,
         {line(0, 25, 100, 125)}},
        // User (10, 20) at P1 (1000, 2000), 4 and 2 plotter units per user unit.
        {"point-factor SC", "IP1000,2000,9000,6000;SC10,4,20,2,2;PA10,20;PD110,220;", {line(25, 50, 35, 60)}},
        {"SC of an unknown type is anisotropic",
         "IP0,0,8000,4000;SC0,100,0,100,7;" + stroke,
         {line(0, 0, 200, 100)}},
        {"SC with fewer than four values is ignored", window + "SC0,1;" + stroke, {line(0, 0, 200, 100)}},
        {"SC with an empty window is ignored",
         window + "SC5,5,0,1;SC0,0,0,1,2;" + stroke,
         {line(0, 0, 200, 100)}},
        {"SC beyond any finite scale ends scaling",
         window + "SC0,1e-320,0,1;PA0,0;PD400,0;",
         {line(0, 0, 10, 0)}},
        // The pen stays where it stood in plotter units when scaling ends.
        {"SC without values ends scaling", window + "PA50,50;SC;PD400,0;", {line(100, 50, 10, 0)}},
        {"IN ends scaling", window + "IN;PA0,0;PD400,0;", {line(0, 0, 10, 0)}},
        {"IN restores the default points",
         "IP0,0,8000,4000;IN;SC0,100,0,100;" + stroke,
         {line(6.25, 6.975, 256.25, 186.975)}},
        {"DF ends scaling", window + "DF;PA0,0;PD400,0;", {line(0, 0, 10, 0)}},
        {"DF keeps the points", "IP0,0,8000,4000;DF;SC0,100,0,100;" + stroke, {line(0, 0, 200, 100)}},
        {"PS puts P1/P2 at the page's corners",
         "PS8000,4000;SC0,100,0,100;" + stroke,
         {line(0, 0, 200, 100)}},
        {"PS after SC fits the window", "SC0,100,0,100;PS8000,4000;" + stroke, {line(0, 0, 200, 100)}},
        {"IR counts of the page PS set",
         "PS8000,4000;IR0,0,50,50;SC0,100,0,100;" + stroke,
         {line(0, 0, 100, 50)}},
        {"IN keeps the page PS set",
         "PS8000,4000;IP1,1,2,2;IN;SC0,100,0,100;" + stroke,
         {line(0, 0, 200, 100)}},
        {"lower case", "ip0,0,8000,4000;sc0,100,0,100;" + stroke, {line(0, 0, 200, 100)}},
        // The next mnemonic right after IP, IR or SC ends it without values.
        {"SC directly followed by the next mnemonic", window + "PA50,50;SCPD400,0;", {line(100, 50, 10, 0)}},
        {"SC, a blank, the next mnemonic", window + "PA50,50;SC PD400,0;", {line(100, 50, 10, 0)}},
        {"SC, a line break, the next mnemonic", window + "PA50,50;SC\r\nPD400,0;", {line(100, 50, 10, 0)}},
        {"IP directly followed by the next mnemonic",
         "IP0,0,8000,4000;IPPU;SC0,100,0,100;" + stroke,
         {line(6.25, 6.975, 256.25, 186.975)}},
        {"IR directly followed by the next mnemonic",
         "IR0,0,50,100;IRPU;SC0,100,0,100;" + stroke,
         {line(6.25, 6.975, 256.25, 186.975)}},
        {"PS of no size keeps the page",
         "PS8000,4000;PS0,4000;SC0,100,0,100;" + stroke,
         {line(0, 0, 200, 100)}},
        {"PS below 0 keeps the page", "PS8000,4000;PS-5,-5;SC0,100,0,100;" + stroke, {line(0, 0, 200, 100)}},
        {"PS of 2^31 keeps the page",
         "PS8000,4000;PS2147483648,4000;SC0,100,0,100;" + stroke,
         {line(0, 0, 200, 100)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draw(c.plot), c.expected);
    }
}

TEST_F(Scaling, EverythingDrawnIsMapped)
{
    const std::string at_50_50 = window + "PA50,50;";
    const std::string mirrored_x = "IP0,0,8000,4000;SC100,0,0,100;";
    const std::string hi = "Hi\x03";
    const struct {
        const char* name;
        std::string plot;
        Drawn expected;
    } cases[] = {
        // Displacements take the factors (80, 40), not the offset of P1.
        {"relative moves", "IP1000,1000,9000,5000;SC0,100,0,100;PA0,0;PD;PR10,10;", {line(25, 25, 45, 35)}},
        {"mirrored X", mirrored_x + "PA0,0;PD100,100;", {line(200, 0, 0, 100)}},
        {"circle radius takes the X factor", at_50_50 + "CI10;", {"entmake CIRCLE 10=(100,50,0) 40=20"}},
        {"circle radius with X mirrored",
         mirrored_x + "PA50,50;CI10;",
         {"entmake CIRCLE 10=(100,50,0) 40=20"}},
        {"wedge radius",
         at_50_50 + "WG10,0,90;",
         {R"(command "_.DONUT" real:0 real:40 point:(100,50,0) "")"}},
        {"rectangle sizes",
         window + "PA0,0;RR10,10;",
         {R"(command "_.PLINE" point:(0,5,0) "_w" real:5 "" point:(20,5,0) "")"}},
        {"arc centre",
         window + "PA0,0;AA50,0,90;",
         {R"(command "_arc" point:(0,0,0) "_c" point:(100,0,0) "_a" real:90)"}},
        {"arc with one axis mirrored turns round",
         mirrored_x + "PA100,0;AA50,0,90;",
         {R"(command "_arc" point:(0,0,0) "_c" point:(100,0,0) "_a" real:-90)"}},
        {"arc with both axes mirrored",
         "IP0,0,8000,4000;SC100,0,100,0;PA100,100;AA50,100,90;",
         {R"(command "_arc" point:(0,0,0) "_c" point:(100,0,0) "_a" real:90)"}},
        {"label at the mapped pen", at_50_50 + "LB" + hi, {"entmake TEXT 10=(100,50,0) 40=2.5 1=Hi 50=0"}},
        {"label size stays in centimetres",
         at_50_50 + "SI0.2,0.4;LB" + hi,
         {"entmake TEXT 10=(100,50,0) 40=4 1=Hi 50=0"}},
        // Pen up to user (50, 50) absolute, then 10 user units along X.
        {"encoded pairs",
         window + "PE<=" + pe_number(50) + pe_number(50) + pe_number(10) + pe_number(0) + ";",
         {line(100, 50, 120, 50)}},
        // One fractional bit: 20 stands for 10 user units.
        {"encoded fractions scale first",
         window + "PE<=" + pe_number(50) + pe_number(50) + ">" + pe_number(1) + pe_number(20) + pe_number(0) +
             ";",
         {line(100, 50, 120, 50)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draw(c.plot), c.expected);
    }
}

TEST_F(Scaling, InsertionPointStillOffsetsTheMappedPlot)
{
    load_interpreter();
    importer_settings.true_scale = 1;
    importer_settings.insertion_point[0] = 10;
    importer_settings.insertion_point[1] = 20;
    EXPECT_EQ(run_plot(window + stroke), Drawn{line(10, 20, 210, 120)});
}

TEST_F(Scaling, EveryRunStartsWithoutScaling)
{
    importer_settings.true_scale = 1;
    run_plot(window + "PS8000,4000;");
    EXPECT_EQ(run_plot("PA0,0;PD400,0;SC0,100,0,100;PA100,100;"),
              (Drawn{line(0, 0, 10, 0), line(10, 0, 256.25, 186.975)}));
}

TEST_F(Scaling, WithoutTheOptionScalingIsIgnored)
{
    for (const std::string& plot : {window, "PS8000,4000;SC0,100,0,100;"s, "IR0,0,50,50;SC0,100,0,100,1;"s})
        EXPECT_EQ(draw(plot + "IN;DF;" + stroke, 0), Drawn{line(0, 0, 2.5, 2.5)}) << plot;
}

}  // namespace
