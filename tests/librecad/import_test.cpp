// Imports through the plugin's mirror into a recording document, each plot
// checked against the DXF that plt2dxf makes of the same plot.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "console_frontend.h"
#include "dialog_run.h"
#include "dxf.h"
#include "fake_document.h"
#include "fills.h"
#include "import_run.h"
#include "mirror.h"
#include "palette.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The script's bytes behind a descriptor of their own, read from the start.
int script_fd(const std::string& script)
{
    int fd = memfd_create("script", MFD_CLOEXEC);
    if (fd < 0 || write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size()) ||
        lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot hold the script");
    return fd;
}

// Answers from a script, as at cadhost's console; the dialogs read the same script.
struct ScriptIo {
    explicit ScriptIo(const std::string& script) : fd(script_fd(script)) {}
    ~ScriptIo() { close(fd); }
    ScriptIo(const ScriptIo&) = delete;
    ScriptIo& operator=(const ScriptIo&) = delete;
    int fd;
    std::ostringstream out;
    cadhost::Console console{out};
    cadhost::Input input{console, fd, false};
};

class ScriptFrontend : private ScriptIo, public cadhost::ConsoleFrontend {
public:
    explicit ScriptFrontend(const std::string& script) : ScriptIo(script), ConsoleFrontend(console, input) {}
    std::string transcript() const { return out.str(); }

    int run_dialog(cadhost::dcl::Dialog& dialog, int handle, cadhost::dcl::DialogIO& session) override
    {
        struct Io : cadhost::dcl::DialogIO {
            ScriptIo& script;
            cadhost::dcl::DialogIO& session;
            Io(ScriptIo& s, cadhost::dcl::DialogIO& io) : script(s), session(io) {}
            std::optional<std::string> next_line(const std::string& prompt) override
            {
                return script.input.line(prompt);
            }
            void print(const std::string& text) override { script.console.print(text); }
            void run_action(int h, const std::string& key, const std::string& value, int reason) override
            {
                session.run_action(h, key, value, reason);
            }
            bool interactive() const override { return false; }
        } io(*this, session);
        return cadhost::dcl::run_dialog(dialog, handle, io);
    }
};

// Rotations pass through degrees in the DXF file: compared to 9 places.
std::string rounded(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9f", v);
    return buf;
}

bool has_width(const cadhost::PolylineData& p)
{
    for (const auto& v : p.vertices)
        if (v.start_width != 0 || v.end_width != 0) return true;
    return false;
}

std::size_t bands(const cadhost::PolylineData& p)
{
    std::size_t n = 0, count = p.closed ? p.vertices.size() : p.vertices.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& a = p.vertices[i];
        const auto& b = p.vertices[(i + 1) % p.vertices.size()];
        if (a.x != b.x || a.y != b.y) ++n;
    }
    return n;
}

// What the recording document should hold for a drawing: its entities in
// order, then each layer's filled areas as one block.
std::vector<std::string> expected_entities(const cadhost::Drawing& d)
{
    std::vector<std::string> out;
    std::map<std::uint32_t, std::size_t> fills;
    for (const cadhost::Entity& e : d.entities()) {
        std::string layer = d.layers()[e.layer].name;
        std::string a = num(e.a.x) + " " + num(e.a.y);
        switch (e.kind) {
        case cadhost::EntityKind::Line:
            out.push_back("LINE " + layer + " " + a + " " + num(e.b.x) + " " + num(e.b.y));
            break;
        case cadhost::EntityKind::Circle: out.push_back("CIRCLE " + layer + " " + a + " " + num(e.r)); break;
        case cadhost::EntityKind::Arc:
            out.push_back("ARC " + layer + " " + a + " " + num(e.r) + " " + num(e.start_angle()) + " " +
                          num(e.end_angle()));
            break;
        case cadhost::EntityKind::Text: {
            const auto& t = d.text(e);
            out.push_back("TEXT " + layer + " " + a + " " + num(e.r) +
                          " rot=" + rounded(cadhost::radians_from_degrees(e.rotation())) + " " +
                          std::to_string(t.halign) + " " + std::to_string(t.valign) + " " +
                          (t.style.empty() ? "standard" : t.style) + " [" + t.text + "]");
            break;
        }
        case cadhost::EntityKind::Polyline: {
            const auto& p = d.polyline(e);
            if (has_width(p)) {
                fills[e.layer] += bands(p);
                break;
            }
            std::string s = "PLINE " + layer + (p.closed ? " closed" : " open");
            for (const auto& v : p.vertices) s += " " + num(v.x) + " " + num(v.y) + " " + num(v.bulge);
            out.push_back(s);
            break;
        }
        case cadhost::EntityKind::Hatch:
            if (d.hatch(e).solid) fills[e.layer] += 1;
            break;
        case cadhost::EntityKind::Spline: break;
        }
    }
    for (const auto& [layer, n] : fills)
        out.push_back("FILL " + d.layers()[layer].name + " " + std::to_string(n));
    return out;
}

// The recording's text lines carry the rotation exactly; round it as above.
std::vector<std::string> recorded_entities(const FakeDocument& doc)
{
    std::vector<std::string> out;
    for (std::string line : doc.entities) {
        if (line.rfind("TEXT ", 0) == 0) {
            std::istringstream s(line);
            std::string kind, layer, x, y, h, rot;
            s >> kind >> layer >> x >> y >> h >> rot;
            std::string rest = line.substr(static_cast<std::size_t>(s.tellg()));  // may hold line feeds
            line = kind + " " + layer + " " + x + " " + y + " " + h +
                   " rot=" + rounded(std::strtod(rot.c_str(), nullptr)) + rest;
        }
        out.push_back(line);
    }
    return out;
}

struct PlotCase {
    const char* name;
    const char* plot;             // under the source tree
    const char* dialog;           // lines for the options dialog
    const char* plt2dxf_options;  // the same choices for plt2dxf
};

const PlotCase plot_cases[] = {
    {"example_at_picked_point", "examples/example.plt", "pick_1\n50,20\naccept\n", "--at 50,20"},
    {"example_freehand", "examples/example.plt", "fhm\nsproz=10\naccept\n", "--freehand 10"},
    {"figures_pens_labels", "tests/golden/figures_pens_labels.plt", "accept\n", ""},
    {"labels_keep_every_byte", "tests/golden/labels_keep_every_byte.plt", "accept\n", ""},
    {"arcs_and_circles", "tests/golden/absolute_lines_and_chorded_arcs.plt", "accept\n", ""},
    {"ink_pens_layers", "tests/golden/ink_pens_layers.plt", "accept\n", ""},
    {"user_units_at_true_scale", "tests/golden/user_units_at_true_scale.plt", "ptreu\naccept\n",
     "--true-scale"},
};

void PrintTo(const PlotCase& c, std::ostream* out) { *out << c.name; }

class PluginImport : public ::testing::TestWithParam<PlotCase> {};

TEST_P(PluginImport, DocumentHoldsWhatPlt2dxfWrites)
{
    const PlotCase& c = GetParam();
    TempDir tmp;
    std::string user = (tmp / "user").string();
    std::string error;
    ASSERT_TRUE(tarvok_librecad::prepare_user_dir(HOST_DIR, user, error)) << error;
    fs::copy_file(fs::path(SOURCE_DIR) / c.plot, fs::path(user) / "plot.plt");

    FakeDocument doc;
    ScriptFrontend front(std::string("plot.plt\n") + c.dialog);
    std::ostringstream log;
    tarvok_librecad::ImportResult result = tarvok_librecad::run_import(
        user, tarvok_librecad::host_drives(HOST_DIR, HOST_DRIVE), doc, front, log, nullptr);
    ASSERT_TRUE(result.ran) << log.str() << front.transcript();
    EXPECT_FALSE(result.stopped);

    // the dialog's defaults are the classic import's
    std::string command = std::string(PLT2DXF) + " --classic -o " + (tmp / "out.dxf").string() + " " +
                          c.plt2dxf_options + " " + (fs::path(user) / "plot.plt").string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    cadhost::Drawing expected;
    cadhost::dxf::ReadReport report = cadhost::dxf::read((tmp / "out.dxf").string(), expected);
    ASSERT_TRUE(report.ok) << report.error;

    // the layers the plot colours get LibreCAD's colours; layer "0" keeps the user's pen
    std::map<std::string, FakePen> layers;
    for (const cadhost::Layer& l : expected.layers())
        layers[l.name] = {tarvok_librecad::librecad_colour(l.colour), DPI::WidthDefault, DPI::SolidLine};
    layers["0"] = FakeDocument::user_layer0;
    EXPECT_EQ(doc.layers, layers);
    std::vector<std::string> want = expected_entities(expected);
    EXPECT_EQ(recorded_entities(doc), want);
    EXPECT_EQ(result.entities, expected.entities().size());
    EXPECT_FALSE(want.empty());
    // the entities per layer, for the message in LibreCAD's command line
    std::vector<std::pair<std::string, std::size_t>> per_layer;
    for (std::uint32_t i = 0; i < expected.layers().size(); ++i) {
        std::size_t n = 0;
        for (const cadhost::Entity& e : expected.entities()) n += e.layer == i;
        if (n) per_layer.emplace_back(expected.layers()[i].name, n);
    }
    EXPECT_EQ(result.per_layer, per_layer);
    // limits cannot reach the document: said once when the plot sets them
    std::string shown = front.transcript();
    std::size_t said = 0;
    for (std::size_t at = shown.find("cannot set them"); at != std::string::npos;
         at = shown.find("cannot set them", at + 1))
        ++said;
    EXPECT_EQ(said, result.limits_changed ? 1u : 0u) << shown;
}

TEST(PluginImportProgress, CancelStopsTheCopyAndSaysHowFarItGot)
{
    TempDir tmp;
    std::string user = (tmp / "user").string();
    std::string error;
    ASSERT_TRUE(tarvok_librecad::prepare_user_dir(HOST_DIR, user, error)) << error;
    std::string plot = "IN;SP1;PU0,0;PD";
    for (int i = 1; i <= 10000; ++i)
        plot += std::to_string(i % 2 ? 400 : 0) + "," + std::to_string(i * 4) + (i < 10000 ? "," : ";");
    write_bytes(fs::path(user) / "plot.plt", plot + "PU;\n");

    FakeDocument doc;
    ScriptFrontend front("plot.plt\naccept\n");
    std::ostringstream log;
    std::vector<std::size_t> calls;
    auto progress = [&](std::size_t n) {
        calls.push_back(n);
        return calls.size() < 2;
    };
    tarvok_librecad::ImportResult result = tarvok_librecad::run_import(
        user, tarvok_librecad::host_drives(HOST_DIR, HOST_DRIVE), doc, front, log, progress);
    ASSERT_TRUE(result.ran) << log.str() << front.transcript();
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(calls, (std::vector<std::size_t>{4096, 8192}));
    EXPECT_EQ(result.entities, 8192u);
    EXPECT_EQ(doc.entities.size(), 8192u);
    EXPECT_NE(front.transcript().find("Import cancelled: 8192 entities"), std::string::npos)
        << front.transcript();
}

TEST(MirrorFills, WithoutRoomForTheirFilesTheyAreCountedAndTheRestArrives)
{
    cadhost::Drawing drawing;
    FakeDocument doc;
    tarvok_librecad::Mirror mirror(drawing, doc, "");
    drawing.set_listener(&mirror);
    cadhost::PolylineData band;
    band.vertices = {{0, 0, 2, 2, 0}, {10, 0, 0, 0, 0}};
    drawing.add_polyline(band);
    drawing.add_line({0, 5, 0}, {10, 5, 0});
    mirror.finish();
    EXPECT_EQ(mirror.fill_layers_lost(), 1u);
    EXPECT_EQ(doc.entities, (std::vector<std::string>{"LINE 0 0 5 10 5"}));
    EXPECT_EQ(doc.layers.at("0"), FakeDocument::user_layer0);
}

// Hatches and splines, which the interface cannot make, arrive in the
// layer's block; a layer's lineweight is its pen's width.
TEST(MirrorManyParts, HatchesAndSplinesInTheBlockAndLineweightsAsPenWidths)
{
    TempDir tmp;
    cadhost::Drawing drawing;
    FakeDocument doc;
    tarvok_librecad::Mirror mirror(drawing, doc, tmp.path().string());
    drawing.set_listener(&mirror);
    auto pen = drawing.make_layer("P1");
    drawing.set_colour(pen, 1);
    drawing.set_lineweight(pen, 35);
    cadhost::HatchData solid;
    solid.paths = {{3, {{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {0, 10, 0, 0, 0}}},
                   {2, {{3, 3, 0, 0, 0}, {7, 3, 0, 0, 0}, {7, 7, 0, 0, 0}}}};
    cadhost::HatchData rows = solid;
    rows.solid = false;
    rows.lines = {{0, 0, 0.5, 0, 1}};
    cadhost::Entity e;
    e.kind = cadhost::EntityKind::Hatch;
    e.extra = drawing.add_hatch_data(solid);
    drawing.add_entity(e, pen);
    e.extra = drawing.add_hatch_data(rows);
    drawing.add_entity(e, pen);
    e.kind = cadhost::EntityKind::Spline;
    e.extra = drawing.add_spline_data(
        {8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 4, 0}}});
    drawing.add_entity(e, pen);
    mirror.finish();

    EXPECT_EQ(doc.layers.at("P1"), (FakePen{0xFF0000, DPI::Width09, DPI::SolidLine}));
    EXPECT_EQ(doc.entities, (std::vector<std::string>{"FILL P1 1"}));  // one solid hatch
    ASSERT_EQ(doc.block_files.size(), 1u);
    const std::string& block = doc.block_files[0];
    EXPECT_NE(block.find("91\n2\n92\n2\n"), std::string::npos) << "both paths in one hatch";
    std::size_t lines = 0;
    for (std::size_t at = block.find("\nLINE\n"); at != std::string::npos;
         at = block.find("\nLINE\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 10u + 4u);  // ten rows, four of them (y 3.5 to 6.5) cut in two by the island
    EXPECT_NE(block.find("\nSPLINE\n"), std::string::npos);
    EXPECT_NE(block.find("71\n3\n72\n8\n73\n4\n"), std::string::npos);
}

// LibreCAD casts the interface's alignments to its own, which count as DXF
// does (baseline, bottom, middle, top), not as the interface's names say.
TEST(MirrorTexts, AlignmentsArriveAsTheirDxfNumbers)
{
    cadhost::Drawing drawing;
    FakeDocument doc;
    tarvok_librecad::Mirror mirror(drawing, doc, "");
    drawing.set_listener(&mirror);
    const int alignments[][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 3}};
    for (const auto& [h, v] : alignments) drawing.add_text({1, 2, 0}, 2.5, 0, {"a", "", h, v});
    mirror.finish();
    ASSERT_EQ(doc.entities.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(doc.entities[i], "TEXT 0 1 2 2.5 0 " + std::to_string(alignments[i][0]) + " " +
                                       std::to_string(alignments[i][1]) + " standard [a]");
}

// A layer's linetype arrives as LibreCAD's nearest line type, its true
// colour as it is.
TEST(MirrorLayers, LinetypesAsTheNearestLineTypesAndTrueColours)
{
    const struct {
        std::vector<double> pattern;
        DPI::LineType type;
    } cases[] = {
        {{0, -1}, DPI::DotLine},
        {{2, -2}, DPI::DashLine},
        {{5, -1, 1, -1}, DPI::CenterLine},
        {{8, -1, 0, -1}, DPI::DashDotLine},
        {{7, -1, 0, -1, 0, -1}, DPI::DivideLine},
        {{5, -1, 0, -1, 1, -1, 0, -1}, DPI::BorderLine},
    };
    for (const auto& c : cases) {
        cadhost::Drawing drawing;
        FakeDocument doc;
        tarvok_librecad::Mirror mirror(drawing, doc, "");
        drawing.set_listener(&mirror);
        drawing.define_linetype({"HP", "", c.pattern});
        auto layer = drawing.make_layer("LT_2");
        drawing.set_true_colour(layer, 0x102030, 250);
        drawing.set_linetype(layer, 0);
        mirror.finish();
        EXPECT_EQ(doc.layers.at("LT_2"), (FakePen{0x102030, DPI::WidthDefault, c.type})) << c.type;
    }
}

INSTANTIATE_TEST_SUITE_P(Plots, PluginImport, ::testing::ValuesIn(plot_cases),
                         [](const auto& plot) { return std::string(plot.param.name); });

}  // namespace
