// Previews: formats by extension, colours, filled discs, odd drawings.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <sstream>
#include <string>

#include "aci_colours.h"
#include "preview.h"
#include "sample_drawing.h"

namespace preview = cadhost::preview;
using cadhost::Drawing;

namespace {

const std::string out_dir = PREVIEW_TEST_OUT_DIR;

std::string head_of(const std::string& path, std::size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

// The width and height of a PNG.
std::pair<int, int> size_of(const std::string& png)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    std::pair<int, int> size{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return size;
}

// The colour of the pixel at (x, y) of a PNG, as 0xRRGGBB.
unsigned pixel(const std::string& png, int x, int y)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    unsigned v = 0;
    if (data && x < cairo_image_surface_get_width(s) && y < cairo_image_surface_get_height(s))
        v = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
    cairo_surface_destroy(s);
    return v;
}

TEST(DxfPreview, KnowsItsExtensions)
{
    for (const char* p : {"a.png", "B.PNG", "c.Svg", "dir.x/d.pdf"})
        EXPECT_TRUE(preview::is_preview_path(p)) << p;
    for (const char* p : {"a.dxf", "png", "a.png.bak", "a."}) EXPECT_FALSE(preview::is_preview_path(p)) << p;
}

TEST(DxfPreview, AciTableFollowsTheColourRule)
{
    struct Case {
        int index;
        unsigned rgb;
    };
    // Values of the standard table, worked out by hand from the rule.
    const Case cases[] = {{1, 0xFF0000},  {5, 0x0000FF},   {7, 0xFFFFFF},   {8, 0x808080},  {9, 0xC0C0C0},
                          {10, 0xFF0000}, {11, 0xFF7F7F},  {12, 0xCC0000},  {19, 0x4C2626}, {21, 0xFF9F7F},
                          {50, 0xFFFF00}, {140, 0x00BFFF}, {250, 0x333333}, {255, 0xFFFFFF}};
    for (const Case& c : cases) {
        auto v = preview::aci_colour(c.index);
        EXPECT_EQ(unsigned(v.r) << 16 | unsigned(v.g) << 8 | v.b, c.rgb) << c.index;
    }
    auto seven = preview::drawn_colour(7);
    EXPECT_EQ(seven.r + seven.g + seven.b, 0);  // black on the white page
}

TEST(DxfPreview, EveryColourStandsOutFromEitherPage)
{
    const preview::Rgb white{255, 255, 255}, black{0, 0, 0};
    for (bool black_page : {false, true}) {
        preview::Rgb page = black_page ? black : white;
        for (int i = 1; i <= 255; ++i) {
            preview::Rgb drawn = preview::drawn_colour(i, black_page), own = preview::aci_colour(i);
            EXPECT_GE(preview::contrast(drawn, page), preview::min_contrast)
                << i << " on " << (black_page ? "black" : "white");
            bool same = drawn.r == own.r && drawn.g == own.g && drawn.b == own.b;
            // a colour that stands out already keeps its own value
            if (i != preview::white_index && preview::contrast(own, page) >= preview::min_contrast) {
                EXPECT_TRUE(same) << i;
            }
        }
    }
    // yellow darkened on white and blue lightened on black, each keeping its hue
    preview::Rgb yellow = preview::drawn_colour(2), blue = preview::drawn_colour(5, true);
    EXPECT_EQ(yellow.r, yellow.g);
    EXPECT_LT(yellow.r, 255);
    EXPECT_EQ(yellow.b, 0);
    EXPECT_EQ(blue.b, 255);
    EXPECT_GT(blue.r, 0);
    EXPECT_EQ(blue.r, blue.g);
    auto seven = preview::drawn_colour(7, true);
    EXPECT_EQ(seven.r + seven.g + seven.b, 3 * 255);  // white on the black page
    // a layer's true colour too: pale yellow and near-black stand out, mid red keeps its value
    const preview::Rgb pale{255, 255, 200}, dark{10, 10, 10}, red{200, 0, 0};
    EXPECT_GE(preview::contrast(preview::readable_colour(pale), white), preview::min_contrast);
    EXPECT_GE(preview::contrast(preview::readable_colour(dark, true), black), preview::min_contrast);
    preview::Rgb kept = preview::readable_colour(red);
    EXPECT_TRUE(kept.r == red.r && kept.g == red.g && kept.b == red.b);
}

TEST(DxfPreview, ReadsSizesAndBackgrounds)
{
    EXPECT_EQ(preview::parse_size("800x600"), std::pair(800, 600));
    EXPECT_EQ(preview::parse_size("1X8192"), std::pair(1, 8192));
    for (const char* bad : {"0x5", "8193x1", "x5", "5x", "5x5x", "-1x5", "5", "5x+5", "800x600 ", ""})
        EXPECT_FALSE(preview::parse_size(bad)) << bad;
    EXPECT_EQ(preview::parse_background("black"), true);
    EXPECT_EQ(preview::parse_background("white"), false);
    EXPECT_FALSE(preview::parse_background("Black"));
}

TEST(DxfPreview, StyledPictureFitsItsBox)
{
    // A red disc on layer colour 1 and a white one (7) beside it: the drawing twice as wide as high.
    Drawing d;
    auto red = d.make_layer("RED");
    d.set_colour(red, 1);
    d.set_current_layer(red);
    d.add_polyline({{{-1, 0, 2, 2, 1}, {1, 0, 2, 2, 1}}, true});
    d.set_current_layer(d.make_layer("W"));
    d.add_polyline({{{3, 0, 2, 2, 1}, {5, 0, 2, 2, 1}}, true});
    std::string png = out_dir + "/styled.png";
    struct Case {
        preview::Style style;
        std::pair<int, int> size;
        unsigned page, left, right;
    };
    const Case cases[] = {
        {{std::pair(400, 400), true, false}, {400, 220}, 0x000000, 0xFF0000, 0xFFFFFF},
        {{std::pair(1000, 100), false, true}, {190, 100}, 0xFFFFFF, 0x000000, 0x000000},
        {{std::nullopt, true, true}, {1600, 880}, 0x000000, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        preview::write(d, png, c.style);
        auto [w, h] = size_of(png);
        EXPECT_EQ(std::pair(w, h), c.size);
        EXPECT_EQ(pixel(png, 1, 1), c.page);
        EXPECT_EQ(pixel(png, w / 4, h / 2), c.left);  // the discs' centres
        EXPECT_EQ(pixel(png, w * 3 / 4, h / 2), c.right);
    }
}

TEST(DxfPreview, WritesEachFormat)
{
    Drawing d = cadhost::testing::sample_drawing();
    const std::pair<const char*, std::string> files[] = {
        {"/sample.png", "\x89PNG"}, {"/sample.SVG", "<?xml"}, {"/sample.pdf", "%PDF"}};
    for (const auto& [name, magic] : files) {
        preview::write(d, out_dir + name);
        EXPECT_EQ(head_of(out_dir + name, magic.size()), magic) << name;
    }
    EXPECT_THROW(preview::write(d, out_dir + "/x.bmp"), std::runtime_error);
    EXPECT_THROW(preview::write(d, "/nonexistent-dir/x.png"), std::runtime_error);
}

TEST(DxfPreview, FilledDiscInItsLayerColourOnWhite)
{
    // One donut (filled disc of radius 2) in red, fitted to the page.
    Drawing d;
    auto red = d.make_layer("RED");
    d.set_colour(red, 1);
    d.set_current_layer(red);
    d.add_polyline({{{-1, 0, 2, 2, 1}, {1, 0, 2, 2, 1}}, true});
    std::string png = out_dir + "/disc.png";
    preview::write(d, png);
    // 1600 px square page with 80 px margins: the centre is at 800, the disc
    // reaches from 80 to 1520; the corners are page.
    EXPECT_EQ(pixel(png, 800, 800), 0xFF0000u);
    EXPECT_EQ(pixel(png, 800, 200), 0xFF0000u);
    EXPECT_EQ(pixel(png, 250, 250), 0xFFFFFFu);  // 778 px from the centre
    EXPECT_EQ(pixel(png, 5, 5), 0xFFFFFFu);
}

cadhost::HatchPath square_path(int flags, double x0, double y0, double side)
{
    return {flags,
            {{x0, y0, 0, 0, 0},
             {x0 + side, y0, 0, 0, 0},
             {x0 + side, y0 + side, 0, 0, 0},
             {x0, y0 + side, 0, 0, 0}}};
}

// A drawing of one entity of the kind on a red layer.
Drawing one_red(cadhost::EntityKind kind, std::uint32_t extra, int lineweight = -1)
{
    Drawing d;
    auto red = d.make_layer("RED");
    d.set_colour(red, 1);
    cadhost::Entity e;
    e.kind = kind;
    e.extra = extra;
    e.lineweight = static_cast<std::int16_t>(lineweight);
    d.add_entity(e, red);
    return d;
}

// Hatches filled by odd parity, patterns as their lines, splines drawn and
// lineweights as widths: a 10 x 10 drawing at 144 px a unit, 80 px margins.
TEST(DxfPreview, HatchesSplinesAndLineweightsAreDrawn)
{
    Drawing solid = one_red(cadhost::EntityKind::Hatch, 0);
    cadhost::HatchData island;
    island.paths = {square_path(3, 0, 0, 10), square_path(2, 3, 3, 4)};
    solid.add_hatch_data(island);  // the entity stored before refers to index 0
    Drawing pattern = one_red(cadhost::EntityKind::Hatch, 0);
    cadhost::HatchData rows = island;
    rows.solid = false;
    rows.lines = {{0, 0, 0.5, 0, 1}};
    pattern.add_hatch_data(rows);
    Drawing curve = one_red(cadhost::EntityKind::Spline, 0);
    curve.add_spline_data({8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}});
    Drawing thick;
    auto red = thick.make_layer("RED");
    thick.set_colour(red, 1);
    thick.set_lineweight(red, 100);
    thick.set_current_layer(red);
    thick.add_line({0, 0, 0}, {10, 0, 0});
    thick.add_line({0, 10, 0}, {10, 10, 0});
    Drawing bulged = thick;  // a half circle of 1 mm, from (0,10) down through (5,5) to (10,10)
    bulged.add_polyline({{{0, 10, 0, 0, 1}, {10, 10, 0, 0, 0}}, false});

    auto at = [](double x, double y) {
        return std::pair<int, int>(static_cast<int>(80 + x * 144), static_cast<int>(1520 - y * 144));
    };
    struct Probe {
        double x, y;
        bool inked;
    };
    struct Case {
        const char* what;
        const Drawing& d;
        std::vector<Probe> probes;
    } cases[] = {
        {"solid hatch with an island",
         solid,
         {{1.5, 1.5, true}, {8.5, 5, true}, {5, 5, false}, {3.5, 6.5, false}}},
        {"pattern rows, none in the island",
         pattern,
         {{5, 0.5, true}, {1, 4.5, true}, {5, 4.5, false}, {5, 1, false}}},
        {"spline through its middle", curve, {{5, 7.5, true}, {5, 5, false}}},
        {"1 mm lines, 144 px wide", thick, {{5, 0.4, true}, {5, 9.6, true}, {5, 0.6, false}, {5, 5, false}}},
        {"1 mm bulged segment", bulged, {{5, 5.4, true}, {5, 4.6, true}, {5, 5.6, false}, {5, 3, false}}},
    };
    for (const auto& c : cases) {
        std::string png = out_dir + "/kinds.png";
        preview::write(c.d, png);
        for (const Probe& p : c.probes) {
            auto [x, y] = at(p.x, p.y);
            unsigned colour = pixel(png, x, y);
            if (p.inked)
                EXPECT_NE(colour, 0xFFFFFFu) << c.what << " at " << p.x << "," << p.y;
            else
                EXPECT_EQ(colour, 0xFFFFFFu) << c.what << " at " << p.x << "," << p.y;
        }
    }
}

TEST(DxfPreview, EmptyAndDegenerateDrawings)
{
    Drawing empty;
    preview::write(empty, out_dir + "/empty.png");
    EXPECT_EQ(pixel(out_dir + "/empty.png", 10, 10), 0xFFFFFFu);

    Drawing point;
    point.add_line({5, 5, 0}, {5, 5, 0});
    point.add_circle({5, 5, 0}, 1e-12);
    preview::write(point, out_dir + "/point.png");
    Drawing huge;
    huge.add_line({-1.7e308, -1.7e308, 0}, {1.7e308, 1.7e308, 0});
    huge.add_circle({1.7e308, 0, 0}, 1.7e308);
    preview::write(huge, out_dir + "/huge.png");
    // A label so far out that the rest shrinks to nothing, and one that is
    // too small to draw: left out, the picture still made.
    Drawing far;
    far.add_line({0, 0, 0}, {1, 1, 0});
    far.add_text({1e300, 0, 0}, 2.5, 0.5, {"far", "", 0, 0});
    far.add_text({5, 5, 0}, 1e-300, 0.5, {"tiny", "", 0, 0});
    EXPECT_EQ(preview::write(far, out_dir + "/far.png"), 2u);
    Drawing flat;
    flat.add_line({0, 3, 0}, {100, 3, 0});
    flat.add_text({0, 3, 0}, 2, 0, {"", "", 0, 0});
    preview::write(flat, out_dir + "/flat.svg");
    EXPECT_EQ(head_of(out_dir + "/flat.svg", 5), "<?xml");
}

}  // namespace
