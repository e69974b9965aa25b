// Real plot files through the interpreter: the layers, figures and labels
// they must give, worked out by hand from their bytes or by a pattern over
// them.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_ads.h"
#include "hpgl.h"
#include "settings.h"

using Calls = std::vector<std::string>;

namespace {

std::string corpus_bytes(const std::string& name)
{
    std::ifstream in(std::string(CORPUS_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Interprets a corpus file with a fresh host and pen 0, and returns every
// host call except the lines of pen moves.
Calls figure_calls(const std::string& bytes)
{
    fake_ads::reset();
    importer_settings.insertion_point[0] = importer_settings.insertion_point[1] = 0;
    std::string data = bytes;
    FILE* plot = fmemopen(data.data(), data.size(), "rb");
    interpret_plot_file(plot, 0, 15);
    std::fclose(plot);
    release_pe_buffer();
    Calls out;
    for (const auto& line : fake_ads::log())
        if (line.rfind("entmake LINE", 0) != 0) out.push_back(line);
    return out;
}

}  // namespace

TEST(Corpus, LimitsLayersTextsCirclesAndArcsOfAFiguresPlot)
{
    Calls expected = {
        R"(command "_.LIMMAX" point:(266.7,200,0))",
        "printf Limiten an Plotbereich angepasst. Limiten jetzt 0,0,266.70,200.00.\n",
        "tblsearch LAYER 1",
        R"(command "_.LAYER" "_MA" short:1 "_col" "1" short:1 "")",
        R"(command "_.LAYER" "_SET" short:1 "")",
        R"(command "_.LAYER" "_SET" short:1 "")",  // LT;
        "entmake TEXT 10=(77.1,171.325,0) 40=2.5 1=Importer 50=0",
        "entmake TEXT 10=(80.425,166.1,0) 40=2.5 1=input 50=0",
        "entmake CIRCLE 10=(125,170.325,0) 40=12.5",
        "entmake TEXT 10=(123.175,168.725,0) 40=2.5 1=CI 50=0",
        "entmake TEXT 10=(158.85,168.725,0) 40=2.5 1=ellipse 50=0",
        R"(command "_arc" point:(73.45,132.825,0) "_c" point:(73.45,117.2,0) "_a" real:-90)",
        "entmake TEXT 10=(66.825,115.6,0) 40=2.5 1=arc cw 50=0",
        R"(command "_arc" point:(104.7,117.2,0) "_c" point:(104.7,126.575,0) "_a" real:90)",
        // LT8,0.8839; reads two values: the line type's layer, in the pen's colour.
        "tblsearch LAYER LT_8",
        R"(command "_.LAYER" "_MA" "LT_8" "_col" short:1 "LT_8" "")",
        R"(command "_.LAYER" "_SET" "LT_8" "")",
        "entmake TEXT 10=(85.55,93.725,0) 40=2.5 1=dashed box 50=0",
        "tblsearch LAYER LT_8",
        R"(command "_.LAYER" "_SET" "LT_8" "")",
        R"(command "_.LAYER" "_SET" short:1 "")",  // LT;
        "entmake CIRCLE 10=(57.825,95.325,0) 40=6.25",
        "entmake TEXT 10=(152.8,74.975,0) 40=2.5 1=plain text label 50=0",
        "entmake TEXT 10=(73.75,65.6,0) 40=2.5 1=ljust 50=0",
        "entmake TEXT 10=(189.95,65.6,0) 40=2.5 1=rjust 50=0",
        "tblsearch LAYER 1",  // SP0; selects pen 1 again
        R"(command "_.LAYER" "_SET" short:1 "")",
        "printf Nicht umgesetzt: PM 18, EP 9, LA 2, FP 2, UL 2, IP 1, SC 1, WU 1, TR 1, PW 1, EA 1, DR 1, SD "
        "1, "
        "AD 1, SR 1, FT 1, PG 1\n",
        "printf Plottertreue Darstellung setzt um: PM, EP, FP, UL, WU, PW, EA, DR, SR, FT, PG\n",
        "printf Plottertreuer Ma\xDF"
        "stab setzt um: IP, SC\n",
        R"(putsym TARVOK-NICHT-UMGESETZT "PM" long:18 "EP" long:9 "LA" long:2 "FP" long:2 "UL" long:2 "IP" long:1 )"
        R"("SC" long:1 "WU" long:1 "TR" long:1 "PW" long:1 "EA" long:1 "DR" long:1 "SD" long:1 "AD" long:1 "SR" long:1 )"
        R"("FT" long:1 "PG" long:1)",
        "retvoid",
    };
    EXPECT_EQ(figure_calls(corpus_bytes("pu_pic2plot_v2.hpgl")), expected);
}

TEST(Corpus, GraphMarkersAreDiscsAndCircles)
{
    std::string bytes = corpus_bytes("pu_graph_v15_fill.hpgl");
    // Every marker is WG56,0,360;CI56; after a PAx,y; : a disc of diameter 2.8
    // and a circle of radius 1.4 at the point.
    Calls expected;
    std::vector<std::string> parts;
    std::string part;
    for (char c : bytes) {
        if (c == ';' || c == '\n') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    std::string last_pa;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].rfind("PA", 0) == 0) last_pa = parts[i].substr(2);
        if (parts[i] != "WG56,0,360" || parts[i + 1] != "CI56") continue;
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(last_pa.c_str(), "%d,%d", &x, &y), 2) << last_pa;
        char point[64];
        std::snprintf(point, sizeof point, "(%.10g,%.10g,0)", x * 0.025, y * 0.025);
        expected.push_back(std::string(R"(command "_.DONUT" real:0 real:2.8 point:)") + point + R"( "")");
        expected.push_back(std::string("entmake CIRCLE 10=") + point + " 40=1.4");
    }
    ASSERT_EQ(expected.size(), 162u);
    Calls got;
    Calls layers;
    for (const auto& line : figure_calls(bytes)) {
        if (line.find("DONUT") != std::string::npos || line.find("CIRCLE") != std::string::npos)
            got.push_back(line);
        if (line.find("\"_MA\"") != std::string::npos) layers.push_back(line);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(layers, (Calls{R"(command "_.LAYER" "_MA" short:1 "_col" "1" short:1 "")",
                             R"(command "_.LAYER" "_MA" "LT_2" "_col" short:1 "LT_2" "")",
                             R"(command "_.LAYER" "_MA" "LT_5" "_col" short:1 "LT_5" "")"}));
}
