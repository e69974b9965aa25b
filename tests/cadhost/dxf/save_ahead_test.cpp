// Entities formatted ahead while a drawing is made: the save that uses them
// writes the bytes of a save without them, whatever changed meanwhile.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "dxf.h"
#include "entity_writer.h"
#include "save_ahead.h"
#include "sample_drawing.h"

namespace dxf = cadhost::dxf;
using cadhost::Drawing;

namespace {

const std::string out_dir =
    DXF_TEST_OUT_DIR;  // shared with the other DXF tests, which run at the same time: names of our own

std::string saved(const Drawing& d, dxf::Version version, dxf::SaveAhead* ahead, const std::string& name)
{
    std::string path = out_dir + "/" + name;
    dxf::write(d, path, version, host::Place::replace, ahead);
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines, arcs, texts and polylines in the sample drawing, handed over to
// ahead after every one; change(i, d) may change the drawing on the way.
void make(Drawing& d, dxf::SaveAhead& ahead, const std::function<void(int, Drawing&)>& change)
{
    for (int i = 0; i < 40000; ++i) {
        double x = i * 0.125;
        d.add_line({x, 0, 0}, {x + 1.0 / 3, 7, 0});
        if (i % 7 == 0) d.add_arc({x, 1, 0}, 2, 10, 350);
        if (i % 11 == 0) d.add_text({x, 2, 0}, 1, 0.5, {"T" + std::to_string(i), "", 0, 0});
        if (i % 13 == 0) {
            cadhost::PolylineData p;
            for (int k = 0; k < i % 300 + 2; ++k)
                p.vertices.push_back({x + k, k * 0.5, 0, 0, k % 3 ? 0 : 0.25});
            d.add_polyline(p);
        }
        change(i, d);
        ahead.take(d);
    }
}

// A solid hatch with a hole, a pattern hatch and a spline on the current
// layer; entities of a lineweight of their own before and after them.
void add_plotter_true(Drawing& d, double x)
{
    cadhost::Entity e;
    e.lineweight = 35;
    e.a = {x, 0, 0};
    e.b = {x + 2, 3, 0};
    d.add_entity(e, d.current_layer());
    host::HatchData solid;
    solid.paths = {{3, {{x, 0, 0, 0, 0}, {x + 10, 0, 0, 0, 0}, {x + 10, 10, 0, 0, 0.5}, {x, 10, 0, 0, 0}}},
                   {2, {{x + 3, 3, 0, 0, 0}, {x + 7, 3, 0, 0, 0}, {x + 7, 7, 0, 0, 0}}}};
    host::HatchData rows = solid;
    rows.solid = false;
    rows.lines = {{30, x, 0.5, 0, 1}};
    e = {};
    e.kind = cadhost::EntityKind::Hatch;
    e.extra = d.add_hatch_data(solid);
    d.add_entity(e, d.current_layer());
    e.extra = d.add_hatch_data(rows);
    d.add_entity(e, d.current_layer());
    e.kind = cadhost::EntityKind::Spline;
    e.extra = d.add_spline_data(
        {8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{x, 0, 0}, {x + 1, 2, 0}, {x + 3, 1, 0}, {x + 4, 4, 0}}});
    d.add_entity(e, d.current_layer());
    e = {};
    e.kind = cadhost::EntityKind::Circle;
    e.lineweight = 50;
    e.a = {x, 5, 0};
    e.r = 1.5;
    d.add_entity(e, d.current_layer());
}

// Lines of a lineweight that meet end to start, longer than a part (one R12
// polyline), on a layer of its own with a linetype and a true colour, and a
// text of a width factor and slant.
void add_wide_chain(Drawing& d, double y)
{
    const std::uint32_t back = d.current_layer();
    const std::uint32_t pen = d.make_layer("WIDE");
    d.set_lineweight(pen, 35);
    if (!d.find_linetype("DASHED")) d.define_linetype({"DASHED", "__ __", {2, -1}});
    d.set_linetype(pen, *d.find_linetype("DASHED"));
    d.set_true_colour(pen, 0xc80000, 12);
    d.set_current_layer(pen);
    for (int k = 0; k < 9000; ++k) d.add_line({k * 0.5, y + k % 2, 0}, {(k + 1) * 0.5, y + (k + 1) % 2, 0});
    d.add_text({0, y, 0}, 2, 0, {"Slanted", "", 1, 2, 1.25, 15});
    d.set_current_layer(back);
}

TEST(SaveAhead, SavesTheBytesOfASaveWithoutIt)
{
    if (cadhost::dxf::formatters_available() == 0) GTEST_SKIP() << "one CPU: nothing is formatted ahead";
    const struct {
        const char* what;
        std::function<void(int, Drawing&)> change;
        bool parts_hold[2];  // whether the parts formatted early are still used, in R12 and in R2000
    } cases[] = {
        {"nothing changes", [](int, Drawing&) {}, {true, true}},
        {"layers and colours change early",
         [](int i, Drawing& d) {
             if (i == 10) d.set_current_layer(d.make_layer("PEN_2"));
             if (i == 30000) d.set_colour(1, 3);
             if (i == 35000) d.set_current_layer(0);
         },
         {true, true}},
        {"lineweights, hatches and splines",
         [](int i, Drawing& d) {
             if (i == 5) d.set_lineweight(d.current_layer(), 25);
             if (i % 9000 == 100) add_plotter_true(d, i * 0.125);
         },
         {true, true}},
        {"a layer's lineweight changes late",  // the R12 forms of the lines of that layer change
         [](int i, Drawing& d) {
             if (i == 39000) d.set_lineweight(d.current_layer(), 70);
         },
         {false, true}},
        {"a step is undone",
         [](int i, Drawing& d) {
             if (i == 15000) d.begin_undo_step("LINE");
             if (i == 25000) d.undo();
         },
         {true, true}},
        {"wide lines that meet across parts, linetypes and slanted texts",
         [](int i, Drawing& d) {
             if (i == 1000 || i == 20000) add_wide_chain(d, i);
             if (i == 30000) d.set_linetype(*d.find_layer("WIDE"), cadhost::Layer::continuous);
             if (i == 31000) d.set_true_colour(*d.find_layer("WIDE"), 0x00a0, 174);
         },
         {true, true}},
        {"a linetype is defined late",
         [](int i, Drawing& d) {
             if (i == 39000) d.define_linetype({"LATE", "", {1, -1}});
         },
         {false, false}},
        {"a layer is made late",
         [](int i, Drawing& d) {
             if (i == 39000) d.set_current_layer(d.make_layer("LATE"));
         },
         {false, false}},
        {"a text style comes late",
         [](int i, Drawing& d) {
             if (i == 39000) d.add_text({0, 0, 0}, 1, 0, {"S", "LATE_STYLE", 0, 0});
         },
         {false, false}},
        {"the drawing starts afresh",
         [](int i, Drawing& d) {
             if (i == 20000) {
                 d.clear();
                 d.add_line({0, 0, 0}, {1, 1, 0});
             }
         },
         {true, true}},
    };
    for (auto version : {dxf::Version::R12, dxf::Version::R2000}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (version == dxf::Version::R12 ? ", R12" : ", R2000"));
            Drawing d = cadhost::testing::sample_drawing();
            dxf::SaveAhead ahead(version == dxf::Version::R2000);
            make(d, ahead, c.change);
            std::string with = saved(d, version, &ahead, "ahead_parts.dxf");
            EXPECT_TRUE(with == saved(d, version, nullptr, "ahead_stream.dxf"));
            EXPECT_EQ(ahead.used() > 0, c.parts_hold[version == dxf::Version::R2000])
                << ahead.used() << " parts used";
        }
    }
}

// A number that cannot be written fails the save with the message of a
// save without parts formatted ahead.
TEST(SaveAhead, ANumberThatCannotBeWrittenFailsTheSaveAlike)
{
    Drawing d;
    dxf::SaveAhead ahead(false);
    make(d, ahead, [](int i, Drawing& drawing) {
        if (i == 100) drawing.add_line({0, 0, 0}, {INFINITY, 0, 0});
    });
    std::string messages[2];
    for (dxf::SaveAhead* with : {&ahead, static_cast<dxf::SaveAhead*>(nullptr)}) {
        try {
            saved(d, dxf::Version::R12, with, "ahead_bad.dxf");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            messages[with != nullptr] = e.what();
        }
    }
    EXPECT_NE(messages[true].find("not finite"), std::string::npos) << messages[true];
    EXPECT_EQ(messages[true], messages[false]);
}

}  // namespace
