// Pens, figures and labels through the whole interpreter run, from plot bytes
// to host calls.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_ads.h"
#include "hpgl.h"
#include "plot_run.h"
#include "settings.h"
#include "state.h"

using Calls = std::vector<std::string>;

namespace {

// Interprets the plot bytes in standard rendering and returns the host calls.
Calls interpret(const std::string& plot_bytes)
{
    fake_ads::reset();
    std::string bytes = plot_bytes;
    FILE* plot = fmemopen(bytes.data(), bytes.size(), "rb");
    interpret_plot_file(plot, 0, 15);
    std::fclose(plot);
    release_pe_buffer();
    return fake_ads::log();
}

}  // namespace

TEST(PlotStream, PensFiguresAndLabelsInOneRun)
{
    importer_settings.insertion_point[0] = importer_settings.insertion_point[1] = 0;
    Calls calls = interpret("IN;SP1;PA4000,2000;CI400;LBHi\3PR400,0;PA;CI 40;SP2;LT2;WG200,0,90;RR400,100;LT;"
                            "SI0.2,0.35;DI0,1;LB12 34\3PD0,400;");
    EXPECT_EQ(calls, (Calls{
                         "tblsearch LAYER 1",
                         R"(command "_.LAYER" "_MA" short:1 "_col" "1" short:1 "")",
                         R"(command "_.LAYER" "_SET" short:1 "")",
                         "entmake CIRCLE 10=(100,50,0) 40=10",
                         "entmake TEXT 10=(100,50,0) 40=2.5 1=Hi 50=0",
                         // PA after PR: the last pair read is (10, 0), the pen stands at (110, 50).
                         "entmake CIRCLE 10=(110,50,0) 40=1",
                         "tblsearch LAYER 2",
                         R"(command "_.LAYER" "_MA" short:2 "_col" "2" short:2 "")",
                         R"(command "_.LAYER" "_SET" short:2 "")",
                         "tblsearch LAYER LT_2",
                         R"(command "_.LAYER" "_MA" "LT_2" "_col" short:2 "LT_2" "")",
                         R"(command "_.LAYER" "_SET" "LT_2" "")",
                         R"(command "_.DONUT" real:0 real:10 point:(110,50,0) "")",
                         R"(command "_.PLINE" point:(110,51.25,0) "_w" real:1.25 "" point:(120,51.25,0) "")",
                         R"(command "_.LAYER" "_SET" short:2 "")",
                         "entmake TEXT 10=(110,50,0) 40=3.5 1=12 34 50=1.570796327",
                         "entmake LINE 10=(110,50,0) 11=(0,10,0)",
                         "retvoid",
                     }));
}

TEST(PlotStream, LabelLettersDoNotOpenInstructions)
{
    // "SP" and "CI" inside the label are text; the run goes on after the ETX.
    Calls calls = interpret("PA0,0;LBSPCI 12,5\3CI40;");
    EXPECT_EQ(calls, (Calls{"entmake TEXT 10=(0,0,0) 40=2.5 1=SPCI 12,5 50=0",
                            "entmake CIRCLE 10=(0,0,0) 40=1", "retvoid"}));
}

TEST(PlotStream, LabelAtTheEndOfTheFileWithoutEtx)
{
    EXPECT_EQ(interpret("SP 2;LBEnde\r\n"),
              (Calls{"tblsearch LAYER 2", R"(command "_.LAYER" "_MA" short:2 "_col" "2" short:2 "")",
                     R"(command "_.LAYER" "_SET" short:2 "")", "entmake TEXT 10=(0,0,0) 40=2.5 1=Ende\n 50=0",
                     "retvoid"}));
}

// They change nothing, and those that could change a drawing are named.
TEST(PlotStream, AcceptedInstructionsWithoutEffect)
{
    EXPECT_EQ(interpret("PC1,255,0,0;PW0.35;DR0,1;SL0.5;ci5;aa0,0,90;wg5;rr1,1;lt2;"),
              (Calls{"printf Nicht umgesetzt: PC 1, PW 1, DR 1, SL 1\n",
                     "printf Plottertreue Darstellung setzt um: PC, PW, DR, SL\n",
                     R"(putsym TARVOK-NICHT-UMGESETZT "PC" long:1 "PW" long:1 "DR" long:1 "SL" long:1)",
                     "retvoid"}));
}

TEST(PlotStream, PlotSizeIsResetForEveryRun)
{
    interpret("PS10000,6000;");
    Calls calls = interpret("PS4000;");
    EXPECT_EQ(calls[0], R"(command "_.LIMMAX" point:(100,200,0))");
}

// Sizes, label direction and the pen's last pair of a run are gone in the
// next one: an instruction without parameters there draws as in a first run.
TEST(PlotStream, FiguresAndLabelsKeepNothingFromTheRunBefore)
{
    const char* busy_run = "PA400,400;CI400;WG400;RR400,200;SI0.2,0.35;DI0,1;";
    for (const char* plot : {"CI;", "WG;", "RR;", "CI40;", "LBx\3", "SI;LBx\3", "DI;LBx\3"}) {
        load_interpreter();
        Calls first = interpret(plot);
        interpret(busy_run);
        EXPECT_EQ(interpret(plot), first) << plot;
    }
    load_interpreter();
}

TEST(PlotStream, BadParametersGiveNoNonFiniteValues)
{
    Calls calls = interpret("SP99999999999;LT;LTzz;LT99999999999,1,1;SP3;PA1e999,0;CI40;LBx\3PA0,0;AA0,0,360;"
                            "AA0,0,-360;AA0,0,90;CI1e999;WG1e999;RR1e999,-1e999;SI1e999;LBy\3");
    for (const auto& line : calls) {
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
    EXPECT_EQ(calls.back(), "retvoid");
}

// The entities of one whole run over the plot bytes.
static Calls entities(const std::string& plot_bytes)
{
    interpret(plot_bytes);
    return fake_ads::calls("entmake");
}

// The texts of one whole run, and the other entities by their type.
static Calls drawn(const std::string& plot_bytes)
{
    Calls out;
    for (const auto& call : entities(plot_bytes)) {
        if (call.rfind("entmake TEXT", 0) == 0)
            out.push_back(call.substr(call.find(" 1=") + 3, call.rfind(" 50=") - call.find(" 1=") - 3));
        else
            out.push_back(call.substr(std::string("entmake ").size(), 6));
    }
    return out;
}

// Every byte after LB up to ETX is the text, whatever the reader would have
// made of it; the run goes on after the ETX (the CI40 after each label).
TEST(Labels, KeepEveryByte)
{
    struct Case {
        const char* name;
        std::string label;
        std::string text;
    } cases[] = {
        {"parenthesis first", "(x)", "(x)"},
        {"plotutils minus sign",
         "\xF6"
         "1.0",
         "\xF6"
         "1.0"},
        {"decimal comma", "0,5 mm", "0,5 mm"},
        {"sign and slash", "-x/6", "-x/6"},
        {"plus marker", "+First()", "+First()"},
        {"letter first", "Hello", "Hello"},
        {"letters that look like instructions", "SPCI 12,5", "SPCI 12,5"},
        {"digits then a sign", "12+3", "12+3"},
        {"digits then letters", "12.5 mm", "12.5 mm"},
        {"leading blanks", "  -6", "  -6"},
        {"blanks and commas", "a , ,b", "a , ,b"},
        {"terminators inside", "1;2;x", "1;2;x"},
        {"CR LF", "Line 1\r\nLine 2", "Line 1\nLine 2"},
        {"8-bit bytes", "F\xFCr 300\xB0 \xE4", "F\xFCr 300\xB0 \xE4"},
        {"flags", ":<=>", ":<=>"},
        {"empty", "", ""},
        {"NUL ends the text", std::string("ab\0cd", 5), "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawn("LB" + c.label + "\3CI40;"), (Calls{c.text, "CIRCLE"})) << c.name;
        EXPECT_EQ(drawn("lb" + c.label + "\3CI40;"), (Calls{c.text, "CIRCLE"})) << c.name;
    }
}

TEST(Labels, EndOfFileEndsTheLabel)
{
    EXPECT_EQ(drawn("LBEnde\r\n"), Calls{"Ende\n"});
    EXPECT_EQ(drawn("LB12,5"), Calls{"12,5"});
    EXPECT_EQ(drawn("LB"), Calls{""});
}

TEST(Labels, LongLabelsKeepTheirFirst511Characters)
{
    std::string letters(600, 'x');
    std::string digits;
    for (int i = 0; i < 700; ++i) digits += static_cast<char>('0' + i % 10);
    EXPECT_EQ(drawn("LB" + letters + "\3CI40;"), (Calls{letters.substr(0, 511), "CIRCLE"}));
    EXPECT_EQ(drawn("LB" + digits + "\3CI40;"), (Calls{digits.substr(0, 511), "CIRCLE"}));
    EXPECT_EQ(drawn("LB" + digits + ",x\3CI40;"), (Calls{digits.substr(0, 511), "CIRCLE"}));
}

TEST(Labels, TextEntityAtThePenWithHeightAndAngle)
{
    importer_settings.insertion_point[0] = 10;
    importer_settings.insertion_point[1] = 20;
    // After PR the last pair is a displacement: the text stands at the pen.
    Calls calls = entities("PA400,400;LBA\3PR200,200,200,200;LBB\3SI0.2,0.35;DI0,1;LBC\3");
    importer_settings.insertion_point[0] = importer_settings.insertion_point[1] = 0;
    EXPECT_EQ(calls,
              (Calls{"entmake TEXT 10=(20,30,0) 40=2.5 1=A 50=0", "entmake TEXT 10=(30,40,0) 40=2.5 1=B 50=0",
                     "entmake TEXT 10=(30,40,0) 40=3.5 1=C 50=1.570796327"}));
}

TEST(Labels, LabelAtAnOverflowedPenIsNotSent) { EXPECT_EQ(entities("PA1e999,0;LBA\3"), Calls{}); }
