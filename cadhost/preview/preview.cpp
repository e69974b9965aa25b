// Previews of the drawing with cairo: fitted to the extents, white page,
// entities in their layer colours.
#include "preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "aci_colours.h"
#include "cairo_library.h"
#include "curves.h"
#include "extents.h"
#include "error_text.h"
#include "hatch_fill.h"
#include "file_replacement.h"

namespace cadhost::preview {
namespace {

constexpr double png_long_side = 1600;    // pixels
constexpr double page_long_side = 842;    // points (A4)
constexpr double margin_share = 0.05;     // of the box's shorter side, on each side
constexpr double hairline = 1.0;          // device units, for lines without width
constexpr double curve_tolerance = 0.25;  // device units: curves drawn as chords off by a quarter pixel
constexpr double lineweights_per_mm = 100;
constexpr double cap_height_per_em = 0.72;  // CAD text height is the capital height
constexpr int arc_steps_per_turn = 128;
// Path pieces stroked at once: cairo holds the outline of a whole stroke, so
// one path of every line of a big plot would cost many times the drawing.
constexpr int stroke_batch = 4096;
// Texts drawn at all, in device units: smaller ones make cairo's font
// matrix singular, and nothing this far off the page shows.
constexpr double min_text_size = 1e-3;
constexpr double max_device_coordinate = 1e7;
constexpr char font_family[] = "sans-serif";
constexpr char cannot_write[] = "cannot write preview ";

// Maps drawing coordinates to the page (y up becomes y down). Long double
// keeps spans between the largest coordinates finite.
struct View {
    long double scale = 1, x0 = 0, y0 = 0, margin = 0, height = 0;
    double x(double dx) const { return static_cast<double>(margin + (dx - x0) * scale); }
    double y(double dy) const { return static_cast<double>(height - margin - (dy - y0) * scale); }
    double length(double d) const { return static_cast<double>(d * scale); }
};

// A linetype's pattern as cairo's dash array (on and off lengths in device
// units, on first) and its offset: runs of one sign join, and a pattern that
// opens with a gap starts at its first dash.
struct Dashes {
    std::vector<double> lengths;
    double offset = 0;
};

Dashes dashes_of(const host::LinetypeData& lt, const View& v)
{
    std::vector<double> signed_runs;  // on positive (a dot 0), off negative
    for (double d : lt.pattern) {
        bool on = d >= 0;
        if (!signed_runs.empty() && (signed_runs.back() >= 0) == on)
            signed_runs.back() += d;
        else
            signed_runs.push_back(d);
    }
    if (signed_runs.size() > 1 && (signed_runs.front() >= 0) == (signed_runs.back() >= 0)) {
        signed_runs.front() += signed_runs.back();
        signed_runs.pop_back();
    }
    Dashes out;
    if (signed_runs.size() < 2) return out;  // all dash or all gap: drawn solid
    if (signed_runs.front() < 0) std::rotate(signed_runs.begin(), signed_runs.begin() + 1, signed_runs.end());
    for (double d : signed_runs) out.lengths.push_back(v.length(std::fabs(d)));
    if (lt.pattern.front() < 0) {
        double total = 0;
        for (double d : out.lengths) total += d;
        out.offset = total - out.lengths.back();
    }
    return out;
}

struct Page {
    double width = 0, height = 0;
    View view;
};

// The page size and view for the drawing's area, fitted into the box with
// its aspect kept; a point or a line still gets a visible area, an empty
// drawing its limits.
Page fit(const Drawing& d, double box_width, double box_height)
{
    Extents box = drawing_extents(d);
    if (box.empty) {
        box.add(d.limmin().x, d.limmin().y);
        box.add(d.limmax().x, d.limmax().y);
    }
    long double min_x = box.min_x, min_y = box.min_y;
    long double w = box.max_x - min_x, h = box.max_y - min_y;
    // A degenerate side gets a tenth of the other one (or 1 unit for a point).
    long double min_side = std::max({w, h, 1.0L}) * 0.1L;
    if (w < min_side) {
        min_x -= (min_side - w) / 2;
        w = min_side;
    }
    if (h < min_side) {
        min_y -= (min_side - h) / 2;
        h = min_side;
    }
    Page p;
    long double margin = std::min(box_width, box_height) * margin_share;
    long double scale = std::min((box_width - 2 * margin) / w, (box_height - 2 * margin) / h);
    p.view.margin = margin;
    p.width = std::min(box_width, static_cast<double>(std::ceil(w * scale + 2 * margin)));
    p.height = std::min(box_height, static_cast<double>(std::ceil(h * scale + 2 * margin)));
    p.width = std::max(p.width, 1.0);
    p.height = std::max(p.height, 1.0);
    p.view.scale = scale;
    p.view.x0 = min_x;
    p.view.y0 = min_y;
    p.view.height = p.height;
    return p;
}

std::string utf8_of(const std::string& latin1)
{
    std::string out;
    for (char ch : latin1) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            out += ' ';  // no glyph for controls
        } else if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class Painter {
public:
    Painter(cairo_t* cr, const Drawing& d, const View& v, const Style& style)
        : cr_(cr), d_(d), v_(v), style_(style)
    {
    }

    // Texts that could not be drawn and were left out.
    std::size_t left_out() const { return left_out_; }

    void paint(double width, double height)
    {
        double page = style_.black ? 0 : 1;
        cairo().set_source_rgb(cr_, page, page, page);
        cairo().rectangle(cr_, 0, 0, width, height);
        cairo().fill(cr_);
        cairo().set_line_width(cr_, hairline);
        cairo().set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo().set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        for (const Entity& e : d_.entities()) entity(e);
        stroke();
    }

private:
    // Strokes the collected path when the colour, linetype or the line's
    // width changes (or at the end), so that runs of lines of one pen are
    // drawn in one go. A true colour or a colour index is drawn as it is, or
    // darker (lighter) where it would stand out too little from the page.
    void use_pen(const Entity& e)
    {
        const Layer& layer = d_.layers()[e.layer];
        // In monochrome every layer is drawn as colour 7: black on white, white on black.
        int index = style_.monochrome ? white_index : layer.colour;
        int true_colour = style_.monochrome ? Layer::no_true_colour : layer.true_colour;
        int weight = d_.effective_lineweight(e);
        if (index == colour_ && weight == weight_ && true_colour == true_colour_ &&
            layer.linetype == linetype_)
            return;
        stroke();
        if (weight != weight_) {
            line_width_ = std::max(hairline, v_.length(std::max(weight, 0) / lineweights_per_mm));
            cairo().set_line_width(cr_, line_width_);
        }
        weight_ = weight;
        if (layer.linetype != linetype_) {
            linetype_ = layer.linetype;
            Dashes dashes;
            if (linetype_ != Layer::continuous)
                dashes = dashes_of(d_.linetypes()[static_cast<std::size_t>(linetype_)], v_);
            cairo().set_dash(cr_, dashes.lengths.data(), static_cast<int>(dashes.lengths.size()),
                             dashes.offset);
        }
        if (index == colour_ && true_colour == true_colour_) return;
        colour_ = index;
        true_colour_ = true_colour;
        Rgb c = drawn_colour(index, style_.black);
        if (true_colour_ != Layer::no_true_colour)
            c = readable_colour({static_cast<std::uint8_t>(true_colour_ >> 16),
                                 static_cast<std::uint8_t>(true_colour_ >> 8 & 255),
                                 static_cast<std::uint8_t>(true_colour_ & 255)},
                                style_.black);
        cairo().set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    }

    void stroke()
    {
        if (pending_) cairo().stroke(cr_);
        pending_ = false;
        pieces_ = 0;
    }

    // A piece of the path to stroke has been added.
    void added()
    {
        pending_ = true;
        if (++pieces_ >= stroke_batch) stroke();
    }

    void entity(const Entity& e)
    {
        use_pen(e);
        switch (e.kind) {
        case EntityKind::Line:
            cairo().move_to(cr_, v_.x(e.a.x), v_.y(e.a.y));
            cairo().line_to(cr_, v_.x(e.b.x), v_.y(e.b.y));
            added();
            break;
        case EntityKind::Circle: arc(e.a.x, e.a.y, e.r, 0, 2 * std::numbers::pi); break;
        case EntityKind::Arc: {
            double a0 = radians_from_degrees(e.start_angle());
            double a1 = radians_from_degrees(e.end_angle());
            while (a1 <= a0) a1 += 2 * std::numbers::pi;
            arc(e.a.x, e.a.y, e.r, a0, a1);
            break;
        }
        case EntityKind::Text: text(e); break;
        case EntityKind::Polyline: polyline(d_.polyline(e)); break;
        case EntityKind::Hatch: hatch(d_.hatch(e)); break;
        case EntityKind::Spline: chain(flatten_spline(d_.spline(e), tolerance())); break;
        }
    }

    double tolerance() const { return static_cast<double>(curve_tolerance / v_.scale); }

    void chain(const std::vector<Xy>& points)
    {
        if (points.empty()) return;
        cairo().move_to(cr_, v_.x(points[0].x), v_.y(points[0].y));
        for (const Xy& p : points) cairo().line_to(cr_, v_.x(p.x), v_.y(p.y));
        added();
    }

    // A solid hatch filled by odd parity; a pattern as its lines inside the area.
    void hatch(const HatchData& h)
    {
        std::vector<Loop> loops = hatch_loops(h, tolerance());
        if (!h.solid) {
            for (const Segment& s : pattern_segments(h, loops)) chain({s.a, s.b});
            return;
        }
        stroke();
        for (const Loop& loop : loops) {
            if (loop.empty()) continue;
            cairo().move_to(cr_, v_.x(loop[0].x), v_.y(loop[0].y));
            for (const Xy& p : loop) cairo().line_to(cr_, v_.x(p.x), v_.y(p.y));
            cairo().close_path(cr_);
        }
        // odd parity for the hatch only: a wide band that overlaps itself stays filled
        cairo().set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo().fill(cr_);
        cairo().set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    }

    // Counter-clockwise in the drawing is clockwise on the page.
    void arc(double cx, double cy, double r, double a0, double a1)
    {
        cairo().new_sub_path(cr_);
        cairo().arc_negative(cr_, v_.x(cx), v_.y(cy), v_.length(r), -a0, -a1);
        added();
    }

    void text(const Entity& e)
    {
        const TextData& t = d_.text(e);
        std::string s = utf8_of(t.text);
        if (s.empty()) return;
        double size = v_.length(e.r) / cap_height_per_em;
        double x = v_.x(e.a.x), y = v_.y(e.a.y);
        if (!(size >= min_text_size) || !std::isfinite(size) || !(std::fabs(x) <= max_device_coordinate) ||
            !(std::fabs(y) <= max_device_coordinate) || !std::isfinite(e.rotation())) {
            ++left_out_;  // a failed cairo call would spoil the whole picture
            return;
        }
        stroke();
        cairo().save(cr_);
        cairo().select_font_face(cr_, font_family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo().set_font_size(cr_, size);
        cairo_text_extents_t ext;
        cairo().text_extents(cr_, s.c_str(), &ext);
        double cap = v_.length(e.r);
        double dx = t.halign == 1 || t.halign == 4 ? -ext.x_advance / 2 : t.halign == 2 ? -ext.x_advance : 0;
        double dy = t.valign == 2 ? cap / 2 : t.valign == 3 ? cap : t.valign == 1 ? -size * 0.2 : 0;
        cairo().translate(cr_, x, y);
        cairo().rotate(cr_, -radians_from_degrees(e.rotation()));
        if (t.width != 1 || t.oblique != 0) {
            // slanted to the right by the oblique angle (y grows downwards here), then widened
            cairo_matrix_t shear{1, 0, -std::tan(radians_from_degrees(t.oblique)), 1, 0, 0};
            cairo().transform(cr_, &shear);
            cairo().scale(cr_, t.width, 1);
        }
        cairo().move_to(cr_, dx, dy);
        cairo().show_text(cr_, s.c_str());
        cairo().restore(cr_);
    }

    // A wide segment is filled as the band between its two edges, sampled
    // along the line or the bulge arc, its width changing linearly.
    void wide_segment(const Vertex& s, const Vertex& e)
    {
        std::vector<std::pair<double, double>> left, right;
        double dx = e.x - s.x, dy = e.y - s.y;
        double chord = std::hypot(dx, dy);
        if (chord == 0) return;
        int steps = 1;
        Xy c;
        double a0 = 0, theta = 0, r = 0;
        if (bulge_arc({s.x, s.y}, {e.x, e.y}, s.bulge, c, r, a0)) {
            theta = 4 * std::atan(s.bulge);
            steps =
                std::max(4, static_cast<int>(std::fabs(theta) / (2 * std::numbers::pi) * arc_steps_per_turn));
        }
        for (int k = 0; k <= steps; ++k) {
            double f = static_cast<double>(k) / steps;
            double half = (s.start_width + (s.end_width - s.start_width) * f) / 2;
            double px, py, nx, ny;
            if (s.bulge == 0) {
                px = s.x + dx * f;
                py = s.y + dy * f;
                nx = -dy / chord;
                ny = dx / chord;
            } else {
                double a = a0 + theta * f;
                nx = std::cos(a);
                ny = std::sin(a);
                px = c.x + r * nx;
                py = c.y + r * ny;
            }
            left.emplace_back(px + nx * half, py + ny * half);
            right.emplace_back(px - nx * half, py - ny * half);
        }
        stroke();
        cairo().move_to(cr_, v_.x(left[0].first), v_.y(left[0].second));
        for (const auto& [x, y] : left) cairo().line_to(cr_, v_.x(x), v_.y(y));
        for (auto it = right.rbegin(); it != right.rend(); ++it)
            cairo().line_to(cr_, v_.x(it->first), v_.y(it->second));
        cairo().close_path(cr_);
        cairo().fill(cr_);
    }

    void thin_segment(const Vertex& s, const Vertex& e)
    {
        if (s.bulge == 0) {
            cairo().move_to(cr_, v_.x(s.x), v_.y(s.y));
            cairo().line_to(cr_, v_.x(e.x), v_.y(e.y));
            added();
            return;
        }
        Vertex wide = s;
        wide.start_width = wide.end_width = static_cast<double>(line_width_ / v_.scale);
        wide_segment(wide, e);
    }

    void polyline(const PolylineData& p)
    {
        const auto& v = p.vertices;
        if (v.empty()) return;
        std::size_t segments = p.closed ? v.size() : v.size() - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const Vertex& s = v[i];
            const Vertex& e = v[(i + 1) % v.size()];
            if (s.start_width > 0 || s.end_width > 0)
                wide_segment(s, e);
            else
                thin_segment(s, e);
        }
    }

    cairo_t* cr_;
    const Drawing& d_;
    const View& v_;
    const Style& style_;
    int colour_ = -1;
    int true_colour_ = Layer::no_true_colour;
    int linetype_ = Layer::continuous;
    int weight_ = host::lineweight_default;
    double line_width_ = hairline;  // device units
    bool pending_ = false;
    int pieces_ = 0;
    std::size_t left_out_ = 0;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo().surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo().destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// What a failed write says: the file's own reason where there is one.
void check(cairo_status_t status, const std::string& path, const host::FileReplacement& file)
{
    if (file.error()) throw std::runtime_error(cannot_write + path + ": " + host::error_text(file.error()));
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(cannot_write + path + ": " + cairo().status_to_string(status));
}

cairo_status_t put(void* file, const unsigned char* data, unsigned int length)
{
    return static_cast<host::FileReplacement*>(file)->write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                          : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::size_t write(const Drawing& drawing, const std::string& path, const Style& style, host::Place place)
{
    Format format = format_of(path);
    if (format == Format::None) throw std::runtime_error(path + unknown_format_msg);
    double long_side = format == Format::Png ? png_long_side : page_long_side;
    auto [box_width, box_height] = style.size
                                       ? std::pair<double, double>(style.size->first, style.size->second)
                                       : std::pair(long_side, long_side);
    Page page = fit(drawing, box_width, box_height);
    host::FileReplacement file(path, place);
    Surface surface;
    switch (format) {
    case Format::Png:
        surface.reset(cairo().image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(page.width),
                                                   static_cast<int>(page.height)));
        break;
    case Format::Svg:
        surface.reset(cairo().svg_surface_create_for_stream(put, &file, page.width, page.height));
        break;
    default: surface.reset(cairo().pdf_surface_create_for_stream(put, &file, page.width, page.height)); break;
    }
    check(cairo().surface_status(surface.get()), path, file);
    std::size_t left_out = 0;
    {
        Context cr(cairo().create(surface.get()));
        Painter painter(cr.get(), drawing, page.view, style);
        painter.paint(page.width, page.height);
        left_out = painter.left_out();
        check(cairo().status(cr.get()), path, file);
    }
    if (format == Format::Png)
        check(cairo().surface_write_to_png_stream(surface.get(), put, &file), path, file);
    cairo().surface_finish(surface.get());
    check(cairo().surface_status(surface.get()), path, file);
    file.commit();
    check(CAIRO_STATUS_SUCCESS, path, file);
    return left_out;
}

}  // namespace cadhost::preview
