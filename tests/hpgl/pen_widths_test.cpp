// PW and WU with plotter-true drawing: a layer takes the first width drawn
// on it as its lineweight, an entity of another width carries its own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_ads.h"
#include "plot_run.h"
#include "settings.h"

using Calls = std::vector<std::string>;

namespace {

// The lineweight commands and the entities of a run with plotter-true drawing.
Calls widths_of(const std::string& plot, int true_drawing = 1)
{
    load_interpreter();
    importer_settings.true_drawing = true_drawing;
    run_plot(plot);
    Calls out;
    for (const auto& line : fake_ads::log())
        if (line.rfind("entmake", 0) == 0 || line.find("_LWeight") != std::string::npos) out.push_back(line);
    return out;
}

const std::string weigh_current = R"(command "_.LAYER" "_LWeight" real:)";

}  // namespace

TEST(PenWidths, LayerTakesTheFirstWidthAndEntitiesTheOthers)
{
    EXPECT_EQ(widths_of("SP1;PW0.5;PA0,0;PD400,0;PW0.25;PD400,400;SP2;PD0,0;CI40;SP1;PD0,400;"),
              (Calls{weigh_current + R"(0.5 "" "")", "entmake LINE 10=(0,0,0) 11=(10,0,0)",
                     "entmake LINE 10=(10,0,0) 11=(10,10,0) 370=25", weigh_current + R"(0.25 "" "")",
                     "entmake LINE 10=(10,10,0) 11=(0,0,0)", "entmake CIRCLE 10=(0,0,0) 40=1",
                     "entmake LINE 10=(0,0,0) 11=(0,10,0) 370=25"}));
}

// Every kind that a pen draws carries its lineweight, after the kind's own groups.
TEST(PenWidths, EveryKindCarriesTheLineweight)
{
    EXPECT_EQ(widths_of("SP1;PW0.5;PW0.25;CI40;PD;AA40,0,90;EA400,400;BZ0,40,40,40,40,0;"),
              (Calls{weigh_current + R"(0.5 "" "")", "entmake CIRCLE 10=(0,0,0) 40=1 370=25",
                     "entmake ARC 10=(1,0,0) 40=1 50=180 51=270 370=25",
                     "entmake LWPOLYLINE 90=4 70=1 370=25 10=(1,-1,0) 10=(10,-1,0) 10=(10,10,0) 10=(1,10,0)",
                     "entmake SPLINE 70=8 71=3 72=8 73=4 74=0 370=25 40=0 40=0 40=0 40=0 40=1 40=1 40=1 40=1 "
                     "10=(1,-1,0) 10=(0,1,0) 10=(1,1,0) 10=(1,0,0)"}));
}

TEST(PenWidths, WidthsOfOnePenUnitsAndTheNearestStandardLineweight)
{
    const struct {
        const char* plot;
        Calls calls;
    } cases[] = {
        // A width for another pen leaves the current one's alone.
        {"SP1;PW0.7,2;PD;SP2;PD", {weigh_current + R"(0.7 "" "")"}},
        {"SP1;PW;", {weigh_current + R"(0.35 "" "")"}},
        {"SP1;PW0.33;", {weigh_current + R"(0.35 "" "")"}},
        {"SP1;PW9;", {weigh_current + R"(2.11 "" "")"}},
        // Relative: percent of the A4 page's P1-P2 diagonal of 308.06 mm.
        {"SP1;WU1;PW0.1;", {weigh_current + R"(0.3 "" "")"}},
        {"SP1;PW-1;PW1e999;", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(widths_of(c.plot), c.calls) << c.plot;
}

TEST(PenWidths, WithoutTheOptionNoLineweight)
{
    EXPECT_EQ(widths_of("SP1;PW0.5;PA0,0;PD400,0;", 0), Calls{"entmake LINE 10=(0,0,0) 11=(10,0,0)"});
}
