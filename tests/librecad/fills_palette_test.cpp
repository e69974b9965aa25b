// The filled areas' hatch boundaries, and LibreCAD's colours number by number.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fills.h"
#include "palette.h"

namespace {

struct Corner {
    double x, y, bulge;
};

// The boundary corners of each hatch in a block file.
std::vector<std::vector<Corner>> loops(const std::string& dxf)
{
    std::vector<std::vector<Corner>> out;
    std::istringstream in(dxf);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (code == "0" && value == "HATCH") out.emplace_back();
        if (out.empty() || code == "0") continue;
        if (code == "93") out.back().clear();  // the corners follow
        if (code == "10") out.back().push_back({std::stod(value), 0, 0});
        if (code == "20") out.back().back().y = std::stod(value);
        if (code == "42") out.back().back().bulge = std::stod(value);
    }
    return out;
}

void expect_loop(const std::vector<Corner>& got, const std::vector<Corner>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << "corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << "corner " << i;
        EXPECT_NEAR(got[i].bulge, want[i].bulge, 1e-12) << "corner " << i;
    }
}

TEST(Fills, StraightBandIsItsRectangleAndTaperIsATrapezoid)
{
    tarvok_librecad::Fills fills;
    cadhost::PolylineData band;
    band.vertices = {{0, 0, 2, 4, 0}, {10, 0, 0, 0, 0}};
    fills.add(3, band);
    auto files = fills.files();
    ASSERT_EQ(files.size(), 1u);
    auto got = loops(files.at(3));
    ASSERT_EQ(got.size(), 1u);
    expect_loop(got[0], {{0, 1, 0}, {10, 2, 0}, {10, -2, 0}, {0, -1, 0}});
}

TEST(Fills, DiscFromDonutIsTwoHalfDiscsToTheCentre)
{
    // DONUT with inside 0, outside 4 at (5,5): radius 1, width 2, bulge 1
    tarvok_librecad::Fills fills;
    cadhost::PolylineData disc;
    disc.vertices = {{4, 5, 2, 2, 1}, {6, 5, 2, 2, 1}};
    disc.closed = true;
    fills.add(0, disc);
    auto got = loops(fills.files().at(0));
    ASSERT_EQ(got.size(), 2u);
    expect_loop(got[0], {{3, 5, 1}, {7, 5, 0}, {5, 5, 0}});
    expect_loop(got[1], {{7, 5, 1}, {3, 5, 0}, {5, 5, 0}});
}

TEST(Fills, RingIsBoundedByArcsOfTheSameAngle)
{
    // DONUT with inside 2, outside 4: radius 1.5, width 1
    tarvok_librecad::Fills fills;
    cadhost::PolylineData ring;
    ring.vertices = {{-1.5, 0, 1, 1, 1}, {1.5, 0, 1, 1, 1}};
    ring.closed = true;
    fills.add(0, ring);
    auto got = loops(fills.files().at(0));
    ASSERT_EQ(got.size(), 2u);
    expect_loop(got[0], {{-2, 0, 1}, {2, 0, 0}, {1, 0, -1}, {-1, 0, 0}});
}

TEST(Fills, ZeroLengthSegmentsFillNothing)
{
    tarvok_librecad::Fills fills;
    cadhost::PolylineData dot;
    dot.vertices = {{1, 1, 2, 2, 0}, {1, 1, 2, 2, 0}};
    fills.add(0, dot);
    EXPECT_TRUE(fills.empty() || loops(fills.files().at(0)).empty());
}

// LibreCAD's own palette, read from the source of the installed version.
TEST(Palette, EveryNumberHasLibreCadsColour)
{
    std::ifstream in(std::string(LIBRECAD_HEADERS) + "/drw_objects.h");
    ASSERT_TRUE(in) << "no drw_objects.h beside the plugin headers";
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::size_t start = s.find("dxfColors[][3]");
    ASSERT_NE(start, std::string::npos);
    s = s.substr(start, s.find("};", start) - start);
    std::regex triple(R"(\{\s*(\d+),\s*(\d+),\s*(\d+)\})");
    std::vector<int> table;
    for (std::sregex_iterator it(s.begin(), s.end(), triple), end; it != end; ++it)
        table.push_back(std::stoi((*it)[1]) << 16 | std::stoi((*it)[2]) << 8 | std::stoi((*it)[3]));
    ASSERT_GE(table.size(), 256u);
    for (int aci = 1; aci <= 255; ++aci)
        EXPECT_EQ(tarvok_librecad::librecad_colour(aci), table[static_cast<std::size_t>(aci)])
            << "ACI " << aci;
}

}  // namespace
