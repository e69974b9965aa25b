// Plot files are known by their first bytes: every corpus plot, whatever it
// begins with, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "content.h"

namespace fs = std::filesystem;
using plt2dxf::Content;

namespace {

TEST(PlotContent, KnownByItsFirstBytes)
{
    using namespace std::string_literals;
    struct Case {
        std::string head;
        Content expected;
    };
    const Case cases[] = {
        {"IN;SP1;PA0,0;PD400,0;", Content::plot},
        {"in;sp1;", Content::plot},
        {"IN;", Content::plot},
        {"IN;"s + std::string(1000, '\0'), Content::plot},
        {"BPINPS16800,23760;", Content::plot},                      // instructions without separators
        {"\003INCA2IP0,0,10300,7650", Content::plot},               // an ETX before the first
        {"\033.Y\n\033.I81;;17:\033.N;19:IN;SC;", Content::plot},   // device control
        {"\033E\033&l1X\033&l1O\n\033%0BINNP8SP1", Content::plot},  // inside PCL
        {"\033%-12345X@PJL ENTER LANGUAGE=HPGL2\r\nIN;PU;", Content::plot},
        {"\n  PU 10 20; PD", Content::plot},
        {"LBtext of any kind\003", Content::plot},
        {"PD" + std::string(100, '1') + ";", Content::plot},
        {"", Content::other},
        {std::string(1000, '\0'), Content::other},
        {"# A README\n\nIN;SP1; is how a plot begins.\n", Content::other},
        {"IN the beginning", Content::other},  // a second instruction that is none
        {"PAGE 1", Content::other},
        {"{\"plots\": [\"a.plt\"]}", Content::other},
        {"\177ELF\002\001\001\0\0\0", Content::other},
        {"IN;SP1;PA0,0;\xff\xfe", Content::plot},  // odd bytes after the start are the importer's
        {"ZZ;PD;", Content::other},
        {"  0\r\nSECTION\r\n  2\r\nHEADER\r\n", Content::own_output},
        {"\x89PNG\r\n\x1a\n"s + "\0\0\0\rIHDR"s, Content::own_output},
        {"%PDF-1.5\n", Content::own_output},
        {"<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">", Content::own_output},
        {"<?xml version=\"1.0\"?>\n<note/>", Content::other},
    };
    for (const Case& c : cases) EXPECT_EQ(plt2dxf::content_of_bytes(c.head), c.expected) << c.head;
}

TEST(PlotContent, EveryCorpusPlotAndNoOtherCorpusFile)
{
    const std::set<std::string> plot_extensions = {".plt", ".PLT", ".hpgl", ".hp", ".pcl"};
    int plots = 0;
    for (const auto& entry : fs::recursive_directory_iterator(CORPUS_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::string path = entry.path().string();
        bool plot = plot_extensions.count(entry.path().extension().string()) > 0;
        plots += plot;
        Content got = plt2dxf::content_of(path);
        if (plot)
            EXPECT_EQ(got, Content::plot) << path;
        else
            EXPECT_NE(got, Content::plot) << path;
    }
    EXPECT_GT(plots, 10);
}

}  // namespace
