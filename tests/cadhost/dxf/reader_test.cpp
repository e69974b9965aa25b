// Reading DXF files: our own (round trip), other programs' and broken ones.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "drawing_compare.h"
#include "dxf.h"
#include "reader.h"
#include "sample_drawing.h"

namespace dxf = cadhost::dxf;
using cadhost::Drawing;
using cadhost::EntityKind;
using cadhost::Point;

namespace {

const std::string out_dir = DXF_TEST_OUT_DIR;

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Drawing non_empty()
{
    Drawing d;
    d.add_line({1, 1, 0}, {2, 2, 0});
    return d;
}

// Writes d to out_dir/name and reads it back into a drawing that held
// something before; the report of the read.
dxf::ReadReport round_trip(const Drawing& d, const std::string& name, dxf::Version version, Drawing& back)
{
    dxf::write(d, out_dir + "/" + name, version);
    back = non_empty();
    return dxf::read(out_dir + "/" + name, back);
}

TEST(DxfRoundTrip, WriteThenReadGivesTheSameDrawing)
{
    for (auto version : {dxf::Version::R12, dxf::Version::R2000}) {
        Drawing d = cadhost::testing::sample_drawing();
        d.add_line({1.0 / 3, -2e-300, 1e300}, {0.1, 0.2, -0.0});  // exact numbers
        d.add_text({0, 0, 0}, 1, 30, {"", "", 0, 0});             // empty text; 30 is inexact in radians
        d.add_text({5, 6, 0}, 2, 15,
                   {"centred", "", 1, 2, 0.75, -12.5});  // justified, narrowed, slanted left
        d.define_linetype({"HP_LT4_10MM", "f\xFCnf", {8, -1, 0, -1}});
        d.define_linetype({"gaps first", "", {-0.25, 1.0 / 3}});
        d.set_linetype(*d.find_layer("PEN2"), 1);
        d.set_linetype(*d.find_layer("Beschriftung"), 0);
        Drawing back;
        dxf::ReadReport report =
            round_trip(d, version == dxf::Version::R12 ? "round_r12.dxf" : "round_r2000.dxf", version, back);
        ASSERT_TRUE(report.ok) << report.error;
        EXPECT_TRUE(report.skipped.empty());
        EXPECT_EQ(cadhost::testing::drawing_difference(d, back), "");
    }
}

// Numbers written in their short fixed form (whole millionths) and those
// next to them come back exactly, signs and zeros included.
TEST(DxfRoundTrip, ShortFixedNumbersReadBackExactly)
{
    const double values[] = {0.025,
                             12.5,
                             -7.125,
                             0.1,
                             123456.789012,
                             -999999999.999999,
                             999999999.5,
                             0.000001,
                             -0.000001,
                             0.0000015,
                             1e9,
                             -0.0,
                             0.0,
                             401 * 0.025,
                             1.0 / 3,
                             std::nextafter(0.1, 1.0),
                             std::nextafter(12.5, 0.0),
                             5e-324};
    Drawing d;
    for (double v : values) d.add_line({v, -v, v * 3}, {v / 7, v * 1e3, 0});
    Drawing back;
    dxf::ReadReport report = round_trip(d, "short_fixed.dxf", dxf::Version::R12, back);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(cadhost::testing::drawing_difference(d, back), "");
    std::string text = file_text(out_dir + "/short_fixed.dxf");
    EXPECT_NE(text.find("\n12.5\n"), std::string::npos);
    EXPECT_NE(text.find("\n-7.125\n"), std::string::npos);
    EXPECT_NE(text.find("\n-0.0\n"), std::string::npos);
}

TEST(DxfRoundTrip, EmptyDrawingAndManyLayers)
{
    Drawing d;
    for (int i = 1; i <= 300; ++i) d.set_colour(d.make_layer("L" + std::to_string(i)), i % 255 + 1);
    d.set_current_layer(*d.find_layer("L77"));
    Drawing back;
    ASSERT_TRUE(round_trip(d, "layers.dxf", dxf::Version::R2000, back).ok);
    EXPECT_EQ(cadhost::testing::drawing_difference(d, back), "");
    std::string path = out_dir + "/layers.dxf";
    std::string check = "/usr/bin/python3 " DXF_CHECKER " --strict " + path + " > /dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << "independent checker refused " << path;
}

TEST(DxfRoundTrip, BigFileReadInBlocksAsFromMemory)
{
    // One polyline record far longer than a block, and lines on many layers
    // around it: read from the file as the data in memory reads.
    Drawing d;
    cadhost::PolylineData long_one;
    for (int i = 0; i < 60000; ++i) long_one.vertices.push_back({i * 0.5, i % 7 * 1.25, 0, 0, 0});
    for (int i = 0; i < 20000; ++i) {
        if (i == 10000) d.add_polyline(long_one);
        d.set_current_layer(d.make_layer("L" + std::to_string(i % 300)));
        d.add_line({i * 1.0, 0, 0}, {i + 0.5, 1.0 / 3, 0});
    }
    Drawing back;
    ASSERT_TRUE(round_trip(d, "big.dxf", dxf::Version::R12, back).ok);
    EXPECT_EQ(cadhost::testing::drawing_difference(d, back), "");
    Drawing from_memory;
    ASSERT_TRUE(dxf::read_data(file_text(out_dir + "/big.dxf"), "big.dxf", from_memory).ok);
    EXPECT_EQ(cadhost::testing::drawing_difference(from_memory, back), "");
}

TEST(DxfRoundTrip, CoordinatesNearTheLargestNumber)
{
    Drawing d;
    d.add_line({-1.7e308, -1.7e308, 0}, {1.7e308, 1.7e308, 0});
    d.add_circle({1.7e308, 0, 0}, 1.7e308);
    Drawing back;
    dxf::ReadReport report = round_trip(d, "huge.dxf", dxf::Version::R2000, back);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(cadhost::testing::drawing_difference(d, back), "");
}

TEST(DxfWrite, UnwritablePathThrowsAndLeavesNothing)
{
    Drawing d = cadhost::testing::sample_drawing();
    EXPECT_THROW(dxf::write(d, "/nonexistent-dir/x.dxf"), std::runtime_error);
    // An existing file is replaced whole, never left half-written.
    std::string path = out_dir + "/replace.dxf";
    {
        std::ofstream(path) << "old";
    }
    dxf::write(d, path);
    EXPECT_NE(file_text(path).find("EOF"), std::string::npos);
}

// The bytes of d written as DXF, made on this thread alone when one_cpu (a
// process that may run on one CPU writes in one stream) or as the machine allows.
std::string written(const Drawing& d, dxf::Version version, bool one_cpu, const std::string& name)
{
    cpu_set_t all, one;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    if (one_cpu) sched_setaffinity(0, sizeof one, &one);
    std::string path = out_dir + "/" + name;
    try {
        dxf::write(d, path, version);
    } catch (...) {
        sched_setaffinity(0, sizeof all, &all);
        throw;
    }
    sched_setaffinity(0, sizeof all, &all);
    return file_text(path);
}

// Where two files' texts part, with the lines around it; empty when they are equal.
std::string first_difference(const std::string& a, const std::string& b)
{
    if (a == b) return "";
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ":\n" + a.substr(from, 80) + "\n---\n" + b.substr(from, 80);
}

// A large drawing is formatted in parts on other threads: the file is the
// one a single stream gives, handles and all; a polyline too big for a
// part, and a number that cannot be written, behave as in a stream.
TEST(DxfWrite, LargeDrawingInPartsIsTheSameAsInOneStream)
{
    Drawing d = cadhost::testing::sample_drawing();
    for (int i = 0; i < 30000; ++i) {
        double x = i * 0.125;
        d.add_line({x, 0, 0}, {x + 1.0 / 3, 7, 0});
        if (i % 7 == 0) d.add_arc({x, 1, 0}, 2, 10, 350);
        if (i % 11 == 0)
            d.add_text({x, 2, 0}, 1, 0.5, {"T" + std::to_string(i), i % 22 ? "" : "ROMANS", 0, 0});
        if (i % 13 == 0) {
            cadhost::PolylineData p;
            for (int k = 0; k < i % 300 + 2; ++k)
                p.vertices.push_back({x + k, k * 0.5, 0, 0, k % 3 ? 0 : 0.25});
            d.add_polyline(p);
        }
        if (i == 20000) d.set_current_layer(d.make_layer("LATE"));
    }
    for (auto version : {dxf::Version::R12, dxf::Version::R2000}) {
        SCOPED_TRACE(version == dxf::Version::R12 ? "R12" : "R2000");
        std::string stream = written(d, version, true, "stream.dxf");
        EXPECT_EQ(first_difference(written(d, version, false, "parts.dxf"), stream), "");
    }

    // Just above the size written in parts, the parts are finer; a polyline
    // heavier than one of them, but not than a full part, stands in one alone.
    Drawing few = cadhost::testing::sample_drawing();
    for (int i = 0; i < 9000; ++i) {
        few.add_line({i * 0.5, 0, 0}, {i * 0.5 + 0.1, 3, 0});
        if (i == 4500) {
            cadhost::PolylineData p;
            for (int k = 0; k < 3000; ++k) p.vertices.push_back({k * 0.25, 1, 0, 0, 0});
            few.add_polyline(p);
        }
    }
    EXPECT_EQ(first_difference(written(few, dxf::Version::R2000, false, "few.dxf"),
                               written(few, dxf::Version::R2000, true, "few.dxf")),
              "");

    Drawing huge = d;
    cadhost::PolylineData long_one;
    for (int k = 0; k < 10000; ++k) long_one.vertices.push_back({k * 1.0, 0, 0, 0, 0});
    huge.add_polyline(long_one);
    EXPECT_EQ(first_difference(written(huge, dxf::Version::R12, false, "long.dxf"),
                               written(huge, dxf::Version::R12, true, "long.dxf")),
              "");

    Drawing bad = d;
    bad.add_line({0, 0, 0}, {INFINITY, 0, 0});
    for (int i = 0; i < 20000; ++i) bad.add_line({0, 0, 0}, {1, 1, 0});
    std::string messages[2];
    for (bool one_cpu : {true, false}) {
        std::string path = out_dir + "/bad.dxf";
        std::remove(path.c_str());
        try {
            written(bad, dxf::Version::R12, one_cpu, "bad.dxf");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            messages[one_cpu] = e.what();
        }
        EXPECT_FALSE(std::ifstream(path).good());
    }
    EXPECT_NE(messages[true].find("not finite"), std::string::npos) << messages[true];
    EXPECT_EQ(messages[false], messages[true]);
}

// Files made by ezdxf (make_foreign.py), read once for all cases.
class DxfForeign : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string command = "/usr/bin/python3 " DXF_TEST_SCRIPT_DIR "/make_foreign.py " + out_dir;
        made_ = std::system(command.c_str()) == 0;
    }
    static bool made_;
};
bool DxfForeign::made_ = false;

TEST_F(DxfForeign, ReadsWhatTheHostHoldsAndNamesTheRest)
{
    ASSERT_TRUE(made_) << "make_foreign.py failed";
    struct Expect {
        const char* file;
        bool lwpolyline;
        std::vector<std::string> skipped;
    };
    const std::string fit_spline = "1 SPLINE: fit points are not taken (74 must be 0)";
    const Expect files[] = {
        {"foreign_r12.dxf", false, {"1 POLYLINE (3D)", "1 INSERT", "1 POINT"}},
        {"foreign_r2000.dxf", true, {"1 POLYLINE (3D)", "1 INSERT", fit_spline}},
        {"foreign_r2018.dxf", true, {"1 POLYLINE (3D)", "1 INSERT", fit_spline}},
    };
    for (const Expect& f : files) {
        SCOPED_TRACE(f.file);
        Drawing d;
        dxf::ReadReport report = dxf::read(out_dir + "/" + f.file, d);
        ASSERT_TRUE(report.ok) << report.error;
        EXPECT_EQ(report.skipped, f.skipped);

        auto walls = d.find_layer("WALLS");
        auto hidden = d.find_layer("Hidden");
        ASSERT_TRUE(walls && hidden);
        EXPECT_EQ(d.layers()[*walls].colour, 3);
        EXPECT_EQ(d.layers()[*hidden].colour, 4);  // off: stored as -4
        EXPECT_EQ(d.limmin().x, -10);
        EXPECT_EQ(d.limmin().y, -5);
        EXPECT_EQ(d.limmax().x, 841);
        EXPECT_EQ(d.limmax().y, 594);

        const auto& e = d.entities();
        ASSERT_EQ(e.size(), f.lwpolyline ? 8u : 5u);  // block and paper-space lines left out
        EXPECT_EQ(e[0].kind, EntityKind::Line);
        EXPECT_EQ(e[0].layer, *walls);
        EXPECT_EQ(e[0].b.x, 3.25);
        EXPECT_EQ(e[0].b.y, 4.5);
        EXPECT_EQ(e[1].kind, EntityKind::Circle);
        EXPECT_EQ(e[1].layer, *hidden);
        EXPECT_EQ(e[1].r, 2.5);
        EXPECT_EQ(e[2].kind, EntityKind::Arc);
        EXPECT_EQ(e[2].start_angle(), 45);
        EXPECT_EQ(e[2].end_angle(), 135);
        ASSERT_EQ(e[3].kind, EntityKind::Text);
        EXPECT_EQ(d.text(e[3]).text, "f\xFCr 30\xB0");
        EXPECT_EQ(e[3].r, 2);
        EXPECT_EQ(e[3].rotation(), 30);
        EXPECT_EQ(e[3].a.x, 5);
        std::size_t next = 4;
        if (f.lwpolyline) {
            ASSERT_EQ(e[next].kind, EntityKind::Polyline);
            const auto& p = d.polyline(e[next]);
            EXPECT_TRUE(p.closed);
            ASSERT_EQ(p.vertices.size(), 3u);
            EXPECT_EQ(p.vertices[0].start_width, 0.5);
            EXPECT_EQ(p.vertices[0].end_width, 1.0);
            EXPECT_EQ(p.vertices[1].bulge, 0.25);
            EXPECT_EQ(p.vertices[2].y, 5);
            ++next;
        }
        ASSERT_EQ(e[next].kind, EntityKind::Polyline);
        const auto& p = d.polyline(e[next]);
        EXPECT_FALSE(p.closed);
        ASSERT_EQ(p.vertices.size(), 3u);
        EXPECT_EQ(p.vertices[0].start_width, 0.25);
        EXPECT_EQ(p.vertices[0].end_width, 0.75);
        EXPECT_EQ(p.vertices[1].bulge, -0.5);
        EXPECT_EQ(p.vertices[2].x, 8);
        EXPECT_EQ(p.vertices[2].y, 4);
        if (!f.lwpolyline) continue;
        for (std::size_t i : {next + 1, next + 2}) {
            ASSERT_EQ(e[i].kind, EntityKind::Hatch);
            const auto& h = d.hatch(e[i]);
            EXPECT_TRUE(h.solid);
            ASSERT_EQ(h.paths.size(), 1u);
            ASSERT_EQ(h.paths[0].vertices.size(), 3u);
            EXPECT_EQ(h.paths[0].vertices[1].x, 1);
        }
    }
}

const char entities_head[] = "0\nSECTION\n2\nENTITIES\n";

TEST(DxfBroken, ClearMessageAndEmptyDrawing)
{
    struct Case {
        std::string data;
        std::string message;  // part of the error
    };
    const Case cases[] = {
        {"", "the file is empty"},
        {"\n \n", "the file is empty"},
        {std::string(entities_head) + "0", "line 5: group code without a value"},
        {std::string(entities_head) + "LINE\n0\n", "line 5: group code is not a number: \"LINE\""},
        {std::string(entities_head) + "0\nLINE\n10\n1.5x\n0\nENDSEC\n0\nEOF\n",
         "line 8: bad number for group code 10: \"1.5x\""},
        {std::string(entities_head) + "0\nLINE\n10\nnan\n0\nEOF\n", "bad number for group code 10"},
        {std::string(entities_head) + "0\nLINE\n20\n1e999\n0\nEOF\n", "bad number for group code 20"},
        {std::string(entities_head) + "0\nCIRCLE\n62\n1.5\n0\nEOF\n", "bad number for group code 62"},
        {std::string(entities_head) + "0\nLINE\n8\n0\n10\n1\n0\nENDSEC\n", "the file ends without EOF"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 1: group code is not a number"},
        {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "binary DXF is not supported"},
        // layer names a drawing may not hold, in the table or on an entity
        {"0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\n\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
         "line 12: a layer name that a drawing may not hold: \"\""},
        {std::string(entities_head) + "0\nLINE\n8\nA<B>\x01\n0\nENDSEC\n0\nEOF\n",
         "line 8: a layer name that a drawing may not hold: \"A<B>?\""},
        {std::string(entities_head) + "0\nLINE\n8\n" + std::string(256, 'L') + "\n0\nENDSEC\n0\nEOF\n",
         "a layer name that a drawing may not hold"},
    };
    for (const Case& c : cases) {
        Drawing d = non_empty();
        dxf::ReadReport report = dxf::read_data(c.data, "t.dxf", d);
        EXPECT_FALSE(report.ok) << c.message;
        EXPECT_EQ(report.error.rfind("t.dxf: ", 0), 0u) << report.error;
        EXPECT_NE(report.error.find(c.message), std::string::npos) << report.error;
        EXPECT_EQ(d.entities().size(), 0u) << c.message;
        EXPECT_EQ(d.layers().size(), 1u) << c.message;
    }
}

TEST(DxfBroken, EveryCutOfAGoodFileIsRefused)
{
    std::string path = out_dir + "/whole.dxf";
    dxf::write(cadhost::testing::sample_drawing(), path, dxf::Version::R2000);
    std::string whole = file_text(path);
    std::size_t eof = whole.rfind("EOF");
    ASSERT_NE(eof, std::string::npos);
    for (std::size_t cut = 0; cut < eof; cut += 7) {
        Drawing d = non_empty();
        dxf::ReadReport report = dxf::read_data(std::string_view(whole).substr(0, cut), "cut.dxf", d);
        ASSERT_FALSE(report.ok) << "cut at " << cut;
        EXPECT_EQ(d.entities().size(), 0u);
    }
}

TEST(DxfBroken, MissingFile)
{
    Drawing d = non_empty();
    dxf::ReadReport report = dxf::read(out_dir + "/no-such.dxf", d);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("no-such.dxf: cannot open: No such file"), std::string::npos) << report.error;
    EXPECT_TRUE(d.entities().empty());
}

TEST(DxfBroken, NotAFileOrNoLineEndsIsRefusedAtOnce)
{
    std::string fifo = out_dir + "/pipe.dxf";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string endless = out_dir + "/one_line.dxf";
    std::ofstream(endless, std::ios::binary) << std::string(300000, '0');
    const std::pair<std::string, std::string> cases[] = {
        {out_dir, "not a regular file"},
        {fifo, "not a regular file"},  // opening it would wait for a writer without O_NONBLOCK
        {endless, "line 1: line longer than any DXF line"},
    };
    for (const auto& [path, message] : cases) {
        Drawing d = non_empty();
        dxf::ReadReport report = dxf::read(path, d);
        EXPECT_FALSE(report.ok) << path;
        EXPECT_NE(report.error.find(message), std::string::npos) << report.error;
        EXPECT_TRUE(d.entities().empty());
    }
}

TEST(DxfRead, LenientWhereFilesDiffer)
{
    // CR LF lines, indented codes, lower-case names, integers written as reals,
    // a layer used but not in the table, a POLYLINE ended by the section end,
    // invalid geometry (no radius, no vertices) named rather than stored, a
    // paper-space POLYLINE whose VERTEXes do not say so left out whole.
    std::string data = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
                       "  0\r\nPOLYLINE\r\n 67\r\n1\r\n  0\r\nVERTEX\r\n 10\r\n0\r\n  0\r\nSEQEND\r\n"
                       "  0\r\nline\r\n  8\r\nNew\r\n 62\r\n3.0\r\n 10\r\n+1\r\n 11\r\n 2.5 \r\n"
                       "  0\r\nCIRCLE\r\n 40\r\n0\r\n"
                       "  0\r\nLWPOLYLINE\r\n  0\r\nPOLYLINE\r\n  0\r\nSEQEND\r\n"
                       "  0\r\nPOLYLINE\r\n 70\r\n1\r\n 40\r\n2\r\n 41\r\n2\r\n"
                       "  0\r\nVERTEX\r\n 10\r\n1\r\n 20\r\n1\r\n"
                       "  0\r\nVERTEX\r\n 10\r\n3\r\n 20\r\n1\r\n 70\r\n16\r\n"
                       "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    Drawing d;
    dxf::ReadReport report = dxf::read_data(data, "x.dxf", d);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.skipped,
              (std::vector<std::string>{"1 invalid CIRCLE", "1 invalid LWPOLYLINE", "1 invalid POLYLINE"}));
    ASSERT_EQ(d.entities().size(), 2u);
    EXPECT_EQ(d.layers()[d.entities()[0].layer].name, "New");
    EXPECT_EQ(d.entities()[0].a.x, 1);
    EXPECT_EQ(d.entities()[0].b.x, 2.5);
    const auto& p = d.polyline(d.entities()[1]);
    EXPECT_TRUE(p.closed);
    ASSERT_EQ(p.vertices.size(), 1u);  // the spline frame point is not on the line
    EXPECT_EQ(p.vertices[0].start_width, 2);
}

}  // namespace

namespace {

// The independent checker's --strict --json summary of a file; empty when it refuses the file.
std::string checked_summary(const std::string& path)
{
    std::string command = "/usr/bin/python3 " DXF_CHECKER " --strict --json " + path;
    std::FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    return pclose(p) == 0 ? out : std::string();
}

// The checker's count of one entity type.
std::string count_of(const std::string& summary, const std::string& type)
{
    std::size_t at = summary.find("\"entities_by_type\"");
    at = summary.find("\"" + type + "\": ", at);
    if (at == std::string::npos) return "none";
    at += type.size() + 4;
    return summary.substr(at, summary.find_first_of(",}\n", at) - at);
}

double shoelace(const std::vector<cadhost::Vertex>& v)
{
    double twice = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        twice += v[i].x * v[(i + 1) % v.size()].y - v[(i + 1) % v.size()].x * v[i].y;
    return std::fabs(twice) / 2;
}

// The sample's spline: a cubic Bezier curve of its four control points.
Point bezier(double t)
{
    const Point c[4] = {{0, 50, 0}, {10, 70, 0}, {20, 30, 0}, {30, 50, 0}};
    const double u = 1 - t, w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    Point p;
    for (int i = 0; i < 4; ++i) {
        p.x += w[i] * c[i].x;
        p.y += w[i] * c[i].y;
    }
    return p;
}

}  // namespace

TEST(DxfManyParts, R2000HoldsHatchesSplinesAndLineweightsAsTheyAre)
{
    Drawing d = cadhost::testing::many_parts_drawing(), back;
    dxf::ReadReport report = round_trip(d, "parts_r2000.dxf", dxf::Version::R2000, back);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(cadhost::testing::drawing_difference(d, back), "");
    std::string summary = checked_summary(out_dir + "/parts_r2000.dxf");
    ASSERT_FALSE(summary.empty()) << "independent checker refused parts_r2000.dxf";
    EXPECT_EQ(count_of(summary, "HATCH"), "3");
    EXPECT_EQ(count_of(summary, "SPLINE"), "1");
    EXPECT_EQ(count_of(summary, "LWPOLYLINE"), "1");
    EXPECT_NE(file_text(out_dir + "/parts_r2000.dxf").find("$LWDISPLAY\n290\n1\n"), std::string::npos)
        << "CAD programs show the lineweights";
}

// R12 has no hatches, splines or lineweights: what they cover comes as
// SOLIDs, LINEs and wide polylines, read back as solid hatches and polylines.
TEST(DxfManyParts, R12HoldsWhatTheyCover)
{
    Drawing d = cadhost::testing::many_parts_drawing(), back;
    dxf::ReadReport report = round_trip(d, "parts_r12.dxf", dxf::Version::R12, back);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_TRUE(report.skipped.empty());
    std::string summary = checked_summary(out_dir + "/parts_r12.dxf");
    ASSERT_FALSE(summary.empty()) << "independent checker refused parts_r12.dxf";
    EXPECT_EQ(count_of(summary, "HATCH"), "none");
    EXPECT_EQ(count_of(summary, "SPLINE"), "none");
    EXPECT_EQ(count_of(summary, "LINE"), "14");  // the pattern: 6 whole rows, 4 cut by the island
    EXPECT_EQ(count_of(summary, "POLYLINE"), "4");

    double square_area = 0, disc_area = 0, pattern_length = 0;
    std::vector<const cadhost::PolylineData*> polylines;
    for (const auto& e : back.entities()) {
        if (e.kind == EntityKind::Polyline) polylines.push_back(&back.polyline(e));
        if (e.kind == EntityKind::Line) pattern_length += std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
        if (e.kind != EntityKind::Hatch) continue;
        const auto& path = back.hatch(e).paths.at(0).vertices;
        (path[0].x < 120 ? square_area : disc_area) += shoelace(path);
    }
    EXPECT_NEAR(square_area, 84, 1e-9);
    EXPECT_LT(disc_area, 4 * M_PI);  // inscribed, within 0.01 of the circle
    EXPECT_GT(disc_area, 4 * M_PI - 4 * M_PI * 0.01);
    EXPECT_NEAR(pattern_length, 6 * 10 + 4 * 6, 1e-9);

    ASSERT_EQ(polylines.size(), 4u);
    const auto& line = polylines[0]->vertices;  // the layer's 0.35 mm
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].start_width, 0.35);
    EXPECT_EQ(line[1].x, 50);
    const auto& arc = polylines[1]->vertices;  // its own 0.50 mm, a quarter turn
    ASSERT_EQ(arc.size(), 2u);
    EXPECT_EQ(arc[0].end_width, 0.5);
    EXPECT_NEAR(arc[0].bulge, std::tan(M_PI / 8), 1e-12);
    EXPECT_NEAR(arc[1].x, 60, 1e-12);
    EXPECT_NEAR(arc[1].y, 35, 1e-12);
    const auto& curve = polylines[2]->vertices;
    EXPECT_LT(curve.size(), 400u);
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        // every chord's middle lies within the tolerance of the curve
        const double mx = (curve[i].x + curve[i + 1].x) / 2, my = (curve[i].y + curve[i + 1].y) / 2;
        double nearest = 1e9;
        for (int k = 0; k <= 20000; ++k) {
            Point p = bezier(k / 20000.0);
            nearest = std::min(nearest, std::hypot(p.x - mx, p.y - my));
        }
        EXPECT_LE(nearest, 0.0101) << "chord " << i;
    }
    EXPECT_NEAR(curve.front().y, 50, 1e-12);
    EXPECT_NEAR(curve.back().x, 30, 1e-12);
    EXPECT_TRUE(polylines[3]->closed);
    EXPECT_EQ(polylines[3]->vertices[1].bulge, 0.5);
    EXPECT_EQ(polylines[3]->vertices[2].start_width, 0.25);
}

namespace {

void add_line(Drawing& d, std::uint32_t layer, Point a, Point b, int lineweight = host::lineweight_by_layer)
{
    cadhost::Entity e;
    e.a = a;
    e.b = b;
    e.lineweight = static_cast<std::int16_t>(lineweight);
    d.add_entity(e, layer);
}

}  // namespace

// In R12 the wide lines of a layer and lineweight that meet end to start are
// one polyline of that width: a new one starts where a line leaves a gap,
// changes layer or width, or another entity comes between.
TEST(DxfManyParts, R12JoinsTheWideLinesThatMeet)
{
    Drawing d;
    const std::uint32_t pen = d.make_layer("P"), other = d.make_layer("Q");
    d.set_lineweight(pen, 35);
    d.set_lineweight(other, 35);
    add_line(d, pen, {0, 0, 0}, {1, 0, 0});
    add_line(d, pen, {1, 0, 0}, {1, 1, 0});
    add_line(d, pen, {1, 1, 0}, {0, 1, 0});
    add_line(d, pen, {5, 5, 0}, {6, 5, 0});      // a gap
    add_line(d, pen, {6, 5, 0}, {7, 5, 0}, 50);  // its own width
    add_line(d, other, {7, 5, 0}, {8, 5, 0});    // another layer
    d.set_current_layer(other);
    d.add_circle({8, 5, 0}, 1);  // between two lines that meet, a polyline of its own
    add_line(d, other, {8, 5, 0}, {9, 5, 0});
    add_line(d, 0, {9, 5, 0}, {10, 5, 0});  // no width: a LINE
    Drawing back;
    ASSERT_TRUE(round_trip(d, "joined_r12.dxf", dxf::Version::R12, back).ok);
    std::vector<std::string> polylines;
    for (const auto& e : back.entities()) {
        if (e.kind != EntityKind::Polyline) continue;
        std::string text = back.layers()[e.layer].name + ":";
        for (const auto& v : back.polyline(e).vertices)
            text += " " + std::to_string(static_cast<int>(v.x)) + "," +
                    std::to_string(static_cast<int>(v.y)) + "/" +
                    std::to_string(static_cast<int>(std::lround(v.start_width * 100)));
        polylines.push_back(text);
    }
    EXPECT_EQ(polylines, (std::vector<std::string>{"P: 0,0/35 1,0/35 1,1/35 0,1/35", "P: 5,5/35 6,5/35",
                                                   "P: 6,5/50 7,5/50", "Q: 7,5/35 8,5/35", "Q: 9,5/35 7,5/35",
                                                   "Q: 8,5/35 9,5/35"}));
    std::string summary = checked_summary(out_dir + "/joined_r12.dxf");
    ASSERT_FALSE(summary.empty()) << "independent checker refused joined_r12.dxf";
    EXPECT_EQ(count_of(summary, "LINE"), "1");

    // Polylines across where the parts of a large drawing would part, one
    // longer than a part, come out as from one stream.
    Drawing big;
    big.set_lineweight(0, 25);
    double x = 0;
    for (int i = 0; i < 30000; ++i, x += 1) add_line(big, 0, {x, 0, 0}, {x + (i % 37 ? 1 : 0.5), 0, 0});
    for (int i = 0; i < 9000; ++i, x += 1) add_line(big, 0, {x, 1, 0}, {x + 1, 1, 0});
    const std::string stream = written(big, dxf::Version::R12, true, "joined_stream.dxf");
    EXPECT_EQ(first_difference(written(big, dxf::Version::R12, false, "joined_parts.dxf"), stream), "");
    summary = checked_summary(out_dir + "/joined_parts.dxf");
    ASSERT_FALSE(summary.empty()) << "independent checker refused joined_parts.dxf";
    EXPECT_EQ(count_of(summary, "POLYLINE"), "813");  // gaps after 0, 37, ... 29970, and the long one
}
