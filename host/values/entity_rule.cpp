/*
 * Checks a list of DXF group values for one entity or linetype and sorts it into an EntityGroups.
 * check_entity clears the old result, reads the type from the first value and hands the list to
 * one checker. Entities of one part go through a table of slots, those of many parts through a
 * Cursor that reads group after group. Single groups are kept as pointers into the list, so the
 * list must outlive the result and stay unchanged meanwhile. A refusal returns false with a text
 * in why, if given, and may leave the result half filled, so it is to be read only after true.
 */
#include "entity_rule.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "ads.h"

namespace host {

namespace {

// The refusal texts. Pieces with a space at their start or end are joined to a code or a name:
// group_word, 40 and missing_suffix give "group 40 missing".
constexpr char no_type[] = "entity list must start with the entity type (group 0)";
constexpr char unknown_type[] = "entity type not held: ";
constexpr char group_word[] = "group ";
constexpr char missing_suffix[] = " missing";
constexpr char not_taken[] = " is not taken by ";
constexpr char not_finite_suffix[] = " is not a finite number";
constexpr char bad_radius[] = "radius must be above 0";
constexpr char bad_height[] = "text height must be above 0";
constexpr char bad_justification[] = "text justification out of range (72: 0-5, 73: 0-3)";
constexpr char bad_width_factor[] = "text width factor (41) must be above 0";
constexpr char bad_oblique[] = "text oblique angle (51) must lie within 85 degrees of upright (in radians)";
constexpr char bad_layer[] = "invalid layer name: ";
constexpr char bad_lineweight[] = "lineweight (370) must be a standard one or -1, -2, -3, got ";
constexpr char bad_flags_suffix[] = " flags not taken: ";
constexpr char negative_width[] = "polyline width must not be negative";
constexpr char vertex_count_mismatch[] = "vertex count (90) does not match the vertices given";
constexpr char too_few_vertices[] = "a polyline needs at least 2 vertices";
constexpr char before_vertex_suffix[] = " before the first vertex";
constexpr char expected_word[] = "expected ";
constexpr char got_word[] = ", got ";
constexpr char list_ends[] = "the end of the list";
constexpr char bad_flag_value[] = " must be 0 or 1";
constexpr char associative_hatch[] = "associative hatches are not taken (71 must be 0)";
constexpr char no_paths[] = "a hatch needs at least one boundary path (91)";
constexpr char edge_path[] = "only polyline boundary paths are taken (92 must include 2)";
constexpr char short_path[] = "a boundary path needs at least 2 vertices";
constexpr char source_objects[] = "boundary paths with source objects are not taken (97 must be 0)";
constexpr char bad_style[] = "hatch style (75) must be 0, 1 or 2";
constexpr char bad_pattern_type[] = "pattern type (76) must be 0, 1 or 2";
constexpr char bad_scale[] = "pattern scale (41) must be above 0";
constexpr char no_pattern_lines[] = "a pattern hatch needs its pattern lines (78)";
constexpr char dashed_pattern[] = "dashed pattern lines are not taken (79 must be 0)";
constexpr char dense_pattern[] = "pattern lines too dense for the area (more than 100000 lines across it)";
constexpr char bad_pattern_name[] = "invalid pattern name: ";
constexpr char negative_count[] = "a count must not be negative";
constexpr char bad_degree[] = "spline degree (71) must be 1 to 10";
constexpr char fit_points[] = "fit points are not taken (74 must be 0)";
constexpr char negative_tolerance[] = "spline tolerances must not be negative";
constexpr char knot_count_mismatch[] = "knot count (72) must be the control points (73) + degree + 1";
constexpr char count_mismatch_suffix[] = " count does not match the values given";
constexpr char knots_word[] = "knot";
constexpr char control_word[] = "control point";
constexpr char too_few_control[] = "a spline needs more control points than its degree";
constexpr char knots_decrease[] = "knots must not decrease";
constexpr char empty_domain[] = "the knots leave the spline no length";

constexpr char bad_linetype_name[] = "invalid linetype name: ";
constexpr char bad_dash_count[] = "a linetype needs 1 to 12 dashes (49), as its count (73) says";
constexpr char bad_alignment[] = "linetype alignment (72) must be 65";
constexpr char bad_pattern_length[] = "pattern length (40) must be above 0 and the sum of the dash lengths";
constexpr char complex_linetype[] = "complex linetypes are not taken (74 must be 0)";

constexpr std::size_t max_layer_name = 255;
// About 1.4835, as group 51 is compared in radians.
constexpr double max_oblique = 85 * std::numbers::pi / 180;  // as far as hosts slant text
constexpr int max_dashes = 12;                               // as many as a DXF linetype holds
// 65 in ASCII, the number bad_alignment names.
constexpr int linetype_alignment = 'A';
constexpr double pattern_tolerance = 1e-9;  // relative, for the sum of the dashes
// Held in upper case, because valid_linetype_name raises only the letters of the name it is given
// before comparing.
constexpr const char* reserved_linetypes[] = {"CONTINUOUS", "BYLAYER", "BYBLOCK"};
constexpr char refused_name_chars[] = "<>/\\\":;?*|,=`";

// Masks of the bits taken: a checker refuses when flags & ~mask leaves anything. For 129, flags of
// 1 or 129 leave 0 and pass, while 2 leaves 2 and is refused.
constexpr int lwpolyline_flags = 1 | 128;     // closed, linetype through the vertices
constexpr int spline_flags = 1 | 2 | 8 | 16;  // closed, periodic, planar, linear: not rational
constexpr int path_polyline = 2;
constexpr int max_spline_degree = 10;
constexpr double max_pattern_lines = 100000;

// Holds only values from 0 up; the negative ones with a special meaning are tested apart in
// valid_lineweight.
constexpr int standard_weights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                    53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// Always returns false, so a check can store its message and leave in one return statement. A null
// why drops the message.
bool refused(std::string* why, std::string message)
{
    if (why) *why = std::move(message);
    return false;
}

std::string group_text(int code) { return group_word + std::to_string(code); }

bool finite_point(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether a count group says as many as were given.
bool counts(const Value& count, std::size_t given)
{
    // The sign is tested before the cast, since a negative count would turn into a huge unsigned
    // number.
    return count.integer >= 0 && static_cast<std::size_t>(count.integer) == given;
}

bool is_point_group(int code) { return code >= 10 && code <= 18; }

bool is_real_group(int code) { return code >= 38 && code <= 59; }

// The group code decides which field is looked at: the point for 10 to 18, the real for 38 to 59.
// Values of other codes pass untested. The checkers call this before they use a number, so later
// comparisons meet neither NaN nor infinity.
bool finite_value(const Value& v)
{
    return !((is_point_group(v.type) && !finite_point(v.point)) ||
             (is_real_group(v.type) && !std::isfinite(v.real)));
}

// Where group code goes for an entity of one part, or nullptr when not taken.
const Value** slot(EntityGroups& g, int code)
{
    // The same code can be taken by one type and refused for another. Only line, circle, arc and
    // text get here, so "not line" for 40 means the other three, and a text with 370 is refused.
    const EntityType t = g.type;
    switch (code) {
    case 8: return &g.layer;
    case 10: return &g.p10;
    case 11: return t == EntityType::line || t == EntityType::text ? &g.p11 : nullptr;
    case 41: return t == EntityType::text ? &g.g41 : nullptr;
    case 40: return t != EntityType::line ? &g.g40 : nullptr;
    case 1: return t == EntityType::text ? &g.g1 : nullptr;
    case 50: return t == EntityType::text || t == EntityType::arc ? &g.g50 : nullptr;
    // Shared by two types, so a reader must look at g.type before it judges the value.
    case 51: return t == EntityType::arc || t == EntityType::text ? &g.g51 : nullptr;
    case 7: return t == EntityType::text ? &g.g7 : nullptr;
    case 72: return t == EntityType::text ? &g.g72 : nullptr;
    case 73: return t == EntityType::text ? &g.g73 : nullptr;
    case 370: return t != EntityType::text ? &g.g370 : nullptr;
    default: return nullptr;
    }
}

// Empties the groups of one part for the next check; the entities of many
// parts clear their own storage, which stays allocated.
void reset(EntityGroups& g)
{
    // The pointers may still lead into the list of an earlier check. Left in place, they would
    // also let a missing group pass as given. The type is only a placeholder until check_entity
    // has matched the name.
    g.type = EntityType::line;
    g.layer = g.p10 = g.p11 = g.g40 = g.g1 = g.g50 = g.g51 = g.g7 = g.g72 = g.g73 = g.g370 = g.g41 = nullptr;
}

// The groups common to every entity (layer, lineweight), checked at the end.
bool common_groups_valid(const EntityGroups& g, std::string* why)
{
    // Both groups are optional, and a null pointer means not given, which is valid.
    if (g.layer && !valid_layer_name(g.layer->text)) return refused(why, bad_layer + g.layer->text);
    if (g.g370 && !valid_lineweight(g.g370->integer))
        return refused(why, bad_lineweight + std::to_string(g.g370->integer));
    return true;
}

// Works in two passes: the first files each group in its slot whatever the order, the second looks
// for missing groups and values out of range.
bool check_single(const std::vector<Value>& list, EntityGroups& g, const std::string& type, std::string* why)
{
    // Index 0 holds the entity type, which check_entity has already read.
    for (std::size_t i = 1; i < list.size(); ++i) {
        const Value& v = list[i];
        // The address of a pointer inside g, so writing through it fills that member.
        const Value** at = slot(g, v.type);
        if (!at) return refused(why, group_text(v.type) + not_taken + type);
        if (!finite_value(v)) return refused(why, group_text(v.type) + not_finite_suffix);
        *at = &v;  // a repeated group: the last one counts
    }

    const EntityType t = g.type;
    // These tests for missing groups must come before the range tests below, which read g40
    // without asking again whether it is there.
    if (!g.p10) return refused(why, group_text(10) + missing_suffix);
    if (t == EntityType::line && !g.p11) return refused(why, group_text(11) + missing_suffix);
    if (t != EntityType::line && !g.g40) return refused(why, group_text(40) + missing_suffix);
    if (t == EntityType::text && !g.g1) return refused(why, group_text(1) + missing_suffix);
    if (t == EntityType::arc && !g.g50) return refused(why, group_text(50) + missing_suffix);
    if (t == EntityType::arc && !g.g51) return refused(why, group_text(51) + missing_suffix);
    if ((t == EntityType::circle || t == EntityType::arc) && !(g.g40->real > 0))
        return refused(why, bad_radius);
    if (t == EntityType::text && !(g.g40->real > 0)) return refused(why, bad_height);
    // Needs no test of the type, as slot() fills g72 and g73 for text alone.
    if ((g.g72 && (g.g72->integer < 0 || g.g72->integer > 5)) ||
        (g.g73 && (g.g73->integer < 0 || g.g73->integer > 3)))
        return refused(why, bad_justification);
    if (t == EntityType::text && g.g41 && !(g.g41->real > 0)) return refused(why, bad_width_factor);
    // The type test matters here: an arc also keeps its group 51 in g51, and an arc's 3.0 must not
    // be held to the limit of about 1.48 for slanted text.
    if (t == EntityType::text && g.g51 && !(std::fabs(g.g51->real) <= max_oblique))
        return refused(why, bad_oblique);
    return common_groups_valid(g, why);
}

// Reads the groups of a list of many parts one after another.
class Cursor {
public:
    // Keeps references to the list and the type name, so both must outlive the cursor. The values
    // it hands out lie in that same list.
    Cursor(const std::vector<Value>& list, const std::string& type, std::string* why)
        : list_(list), type_(type), why_(why)
    {
    }

    bool at_end() const { return next_ >= list_.size(); }
    // Neither peek nor take tests the bounds; callers ask at_end first.
    const Value& peek() const { return list_[next_]; }
    const Value& take() { return list_[next_++]; }
    // Takes the next group, which must be of code; false (refused) otherwise.
    const Value* expect(int code)
    {
        // The comma drops the false from fail and yields a null pointer, so the message is stored
        // and the caller sees the failure in one step.
        if (at_end()) return fail(expected_word + group_text(code) + got_word + list_ends), nullptr;
        // A group of another code is named in the message but not taken.
        if (peek().type != code)
            return fail(expected_word + group_text(code) + got_word + group_text(peek().type)), nullptr;
        const Value& v = take();
        if (!finite_value(v)) return fail(group_text(code) + not_finite_suffix), nullptr;
        return &v;
    }
    // Takes a group of code that must hold 0 or 1.
    bool expect_flag(int code, bool& flag)
    {
        const Value* v = expect(code);
        // On failure the caller's flag keeps its old value; expect or is_flag has then stored the
        // message.
        if (!v || !is_flag(*v)) return false;
        flag = v->integer == 1;
        return true;
    }
    // Takes a count group; false (refused) when it is negative.
    bool expect_count(int code, int& count)
    {
        const Value* v = expect(code);
        if (!v || !is_count(*v)) return false;
        count = v->integer;
        return true;
    }
    // Whether v holds 0 or 1; false (refused) otherwise.
    bool is_flag(const Value& v)
    {
        // fail runs only when the value is neither 0 nor 1, and its false then becomes the result.
        return v.integer == 0 || v.integer == 1 || fail(group_text(v.type) + bad_flag_value);
    }
    // Whether the count v holds is not negative; false (refused) otherwise.
    bool is_count(const Value& v) { return v.integer >= 0 || fail(negative_count); }
    // Refuses flags outside those taken.
    bool bad_flags(int code, int flags)
    {
        // Makes no test itself: the caller has already found the stray bits, and this only words
        // the refusal and returns false.
        return fail(group_text(code) + bad_flags_suffix + std::to_string(flags));
    }
    bool fail(std::string message) { return refused(why_, std::move(message)); }
    bool not_taken_here(const Value& v) { return fail(group_text(v.type) + not_taken + type_); }

private:
    const std::vector<Value>& list_;
    const std::string& type_;
    std::string* why_;
    // Reading starts after the entity type at index 0.
    std::size_t next_ = 1;
};

// The layer and lineweight groups, which any entity takes anywhere in its
// list; false when v is neither.
bool common_group(EntityGroups& g, const Value& v)
{
    // Only files the value, so a repeated group counts by its last one. Whether the name or weight
    // is valid is left to common_groups_valid at the end.
    if (v.type == 8)
        g.layer = &v;
    else if (v.type == 370)
        g.g370 = &v;
    else
        return false;
    return true;
}

// Groups may come in any order, except that 40, 41 and 42 belong to the vertex opened by the
// latest 10. What depends on the whole list, such as the count and the common width, is settled
// after the loop.
bool check_lwpolyline(const std::vector<Value>& list, EntityGroups& g, const std::string& type,
                      std::string* why)
{
    Cursor in(list, type, why);
    const Value* count = nullptr;
    double width = 0;
    int flags = 0;
    std::vector<Vertex>& vertices = g.poly.vertices;
    vertices.clear();
    while (!in.at_end()) {
        const Value& v = in.take();
        if (!finite_value(v)) return in.fail(group_text(v.type) + not_finite_suffix);
        if (common_group(g, v)) continue;
        switch (v.type) {
        case 90: count = &v; break;
        case 70: flags = v.integer; break;
        case 43: width = v.real; break;
        case 10: vertices.push_back({v.point.x, v.point.y, -1, -1, 0}); break;  // -1: no width of its own
        case 40:
        case 41:
        case 42:
            // There must be a vertex to write to, as back() on an empty vector is undefined.
            if (vertices.empty()) return in.fail(group_text(v.type) + before_vertex_suffix);
            if (v.type == 42)
                vertices.back().bulge = v.real;
            else
                (v.type == 40 ? vertices.back().start_width : vertices.back().end_width) = v.real;
            // A negative width must not get through, since a value below 0 marks a vertex without
            // a width of its own.
            if (v.type != 42 && v.real < 0) return in.fail(negative_width);
            break;
        default: return in.not_taken_here(v);
        }
    }
    if (!count) return in.fail(group_text(90) + missing_suffix);
    if (flags & ~lwpolyline_flags) return in.bad_flags(70, flags);
    if (width < 0) return in.fail(negative_width);
    // Compared only now, so that 90 may stand before or after the vertices.
    if (!counts(*count, vertices.size())) return in.fail(vertex_count_mismatch);
    if (vertices.size() < 2) return in.fail(too_few_vertices);
    // Filled in last because 43 may follow the vertices. With 43 at 0.5, a vertex that gave 40 as
    // 0.2 and no 41 ends up with 0.2 at its start and 0.5 at its end.
    for (Vertex& v : vertices) {
        if (v.start_width < 0) v.start_width = width;
        if (v.end_width < 0) v.end_width = width;
    }
    g.poly.closed = (flags & 1) != 0;
    return common_groups_valid(g, why);
}

// One boundary path: 92 flags, 72 bulges, 73 closed, 93 count, the vertices, 97 0.
bool read_path(Cursor& in, HatchPath& path)
{
    // Unlike the loops of the checkers, this part has a fixed order: expect refuses the first
    // group that is out of place.
    const Value* flags = in.expect(92);
    if (!flags) return false;
    // A bit test, so other bits may be set beside it; the whole value is kept in path.flags.
    if (!(flags->integer & path_polyline)) return in.fail(edge_path);
    path.flags = flags->integer;
    bool bulges = false, closed = false;
    int count = 0;
    // The || stops at the first failure, which keeps the groups in order and the first message in
    // place.
    if (!in.expect_flag(72, bulges) || !in.expect_flag(73, closed) || !in.expect_count(93, count))
        return false;
    path.vertices.clear();
    // Nothing is reserved from count, so an overlarge number costs no memory: the loop ends at the
    // first vertex that is not there.
    for (int i = 0; i < count; ++i) {
        const Value* p = in.expect(10);
        if (!p) return false;
        Vertex v{p->point.x, p->point.y, 0, 0, 0};
        // Even with bulges announced, a vertex may leave out its 42 and stays straight with 0.
        // Without the announcement a 42 is not taken here, and the next expect refuses it.
        if (bulges && !in.at_end() && in.peek().type == 42) {
            const Value* b = in.expect(42);
            if (!b) return false;
            v.bulge = b->real;
        }
        path.vertices.push_back(v);
    }
    if (path.vertices.size() < 2) return in.fail(short_path);
    const Value* sources = in.expect(97);
    if (!sources) return false;
    if (sources->integer != 0) return in.fail(source_objects);
    return true;
}

// One pattern definition line: 53 angle, 43/44 base, 45/46 offset, 79 0.
bool read_pattern_line(Cursor& in, PatternLine& line)
{
    // Each group is read only if the one before it was, so the single null test on dashes covers
    // all six and the message of the first failure stays.
    const Value *angle = in.expect(53), *bx = angle ? in.expect(43) : nullptr,
                *by = bx ? in.expect(44) : nullptr, *ox = by ? in.expect(45) : nullptr,
                *oy = ox ? in.expect(46) : nullptr, *dashes = oy ? in.expect(79) : nullptr;
    if (!dashes) return false;
    if (dashes->integer != 0) return in.fail(dashed_pattern);
    line = {angle->real, bx->real, by->real, ox->real, oy->real};
    return true;
}

// The box of a path's outline, each bulged segment bounded by its circle.
void add_path_box(const HatchPath& path, double box[4])
{
    // The box holds least x, least y, greatest x, greatest y and is only ever widened, so several
    // paths can share one.
    const auto& v = path.vertices;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vertex& s = v[i];
        // The index wraps round, so the last vertex is joined to the first.
        const Vertex& e = v[(i + 1) % v.size()];
        double pad = 0;
        if (s.bulge != 0) {
            double chord = std::hypot(e.x - s.x, e.y - s.y);
            // No point of a circle is further from the segment's start than the diameter, so
            // padding the start alone covers the arc. The box may be larger than the outline. A
            // chord of 10 with bulge 1, a half circle, gives 10 * 2 / 2 = 10; bulge 0.5 gives 10 *
            // 1.25 / 1 = 12.5.
            pad = chord * (1 + s.bulge * s.bulge) / (2 * std::fabs(s.bulge));  // the circle's diameter
        }
        box[0] = std::min(box[0], s.x - pad);
        box[1] = std::min(box[1], s.y - pad);
        box[2] = std::max(box[2], s.x + pad);
        box[3] = std::max(box[3], s.y + pad);
    }
}

// Whether every pattern line leaves a spacing that a drawing of the area can hold.
bool pattern_fits(const HatchData& h)
{
    // Starts inside out, so that the first vertex sets all four sides.
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const HatchPath& p : h.paths) add_path_box(p, box);
    // The diagonal of the box, which no straight line across the area can exceed.
    const double across = std::hypot(box[2] - box[0], box[3] - box[1]);
    for (const PatternLine& l : h.lines) {
        const double a = l.angle * (std::numbers::pi / 180);
        // The part of the offset at right angles to the line, as a shift along the line does not
        // part it from its neighbour. At 45 degrees an offset of (-1, 1) gives 0.707 + 0.707 =
        // 1.414.
        const double spacing = std::fabs(l.offset_y * std::cos(a) - l.offset_x * std::sin(a));
        // Multiplying avoids a division by a spacing of 0, which is refused for an area of any
        // extent. With 500 across, a spacing of 0.01 allows 1000 and passes, while 0.004 allows
        // only 400 and is refused.
        if (!(across <= spacing * max_pattern_lines)) return false;
    }
    return true;
}

// The loop takes single groups in any order, but 91, 78 and 98 each pull the parts they announce
// from the same cursor before the loop goes on.
bool check_hatch(const std::vector<Value>& list, EntityGroups& g, const std::string& type, std::string* why)
{
    Cursor in(list, type, why);
    HatchData& h = g.hatch;
    // reset() does not touch the hatch, so without these defaults a group left out would keep its
    // value from an earlier check.
    h.elevation = Point{};
    h.style = 0;
    h.pattern_type = 1;
    h.angle = 0;
    h.scale = 1;
    h.cross = false;
    h.lines.clear();
    h.paths.clear();
    const Value *name = nullptr, *solid = nullptr, *paths = nullptr;
    while (!in.at_end()) {
        const Value& v = in.take();
        if (!finite_value(v)) return in.fail(group_text(v.type) + not_finite_suffix);
        if (common_group(g, v)) continue;
        switch (v.type) {
        case 10:
            // A 10 is the elevation only before the paths. Vertices and seed points are taken by
            // their own readers, so one met here after 91 belongs to nothing, such as a vertex
            // beyond the count in 93.
            if (paths) return in.not_taken_here(v);
            h.elevation = v.point;
            break;
        case 2: name = &v; break;
        case 70:
            if (!in.is_flag(v)) return false;
            solid = &v;
            break;
        case 71:
            if (v.integer != 0) return in.fail(associative_hatch);
            break;
        case 91: {
            if (v.integer < 1) return in.fail(no_paths);
            paths = &v;
            for (int i = 0; i < v.integer; ++i)  // a count beyond the list ends at its end
                if (!read_path(in, h.paths.emplace_back())) return false;
            break;
        }
        case 75:
            if (v.integer < 0 || v.integer > 2) return in.fail(bad_style);
            h.style = v.integer;
            break;
        case 76:
            if (v.integer < 0 || v.integer > 2) return in.fail(bad_pattern_type);
            h.pattern_type = v.integer;
            break;
        case 52: h.angle = v.real; break;
        case 41:
            if (!(v.real > 0)) return in.fail(bad_scale);
            h.scale = v.real;
            break;
        case 77:
            if (!in.is_flag(v)) return false;
            h.cross = v.integer == 1;
            break;
        case 78: {
            // A count of 0 passes here; whether lines are needed depends on 70, which may come
            // later.
            if (!in.is_count(v)) return false;
            for (int i = 0; i < v.integer; ++i)
                if (!read_pattern_line(in, h.lines.emplace_back())) return false;
            break;
        }
        case 98: {
            if (!in.is_count(v)) return false;
            // The points are still taken one by one, or they would reach case 10 above and be
            // refused.
            for (int i = 0; i < v.integer; ++i)  // seed points: not needed for a drawing
                if (!in.expect(10)) return false;
            break;
        }
        default: return in.not_taken_here(v);
        }
    }
    // Kept as pointers through the loop, so that a missing group differs from one that holds 0.
    if (!name) return in.fail(group_text(2) + missing_suffix);
    if (!solid) return in.fail(group_text(70) + missing_suffix);
    if (!paths) return in.fail(no_paths);
    h.pattern = name->text;
    h.solid = solid->integer == 1;
    // Only a hatch that is not solid needs lines and is held to their density. The density test
    // needs the paths as well, so it waits until both are read.
    if (!h.solid && h.lines.empty()) return in.fail(no_pattern_lines);
    if (!h.solid && !pattern_fits(h)) return in.fail(dense_pattern);
    if (!valid_layer_name(h.pattern)) return in.fail(bad_pattern_name + h.pattern);
    return common_groups_valid(g, why);
}

// Knots and control points may be mixed in the list; each kind is gathered in its own order, and
// the counts are compared once the list is read.
bool check_spline(const std::vector<Value>& list, EntityGroups& g, const std::string& type, std::string* why)
{
    Cursor in(list, type, why);
    SplineData& s = g.spline;
    s.knots.clear();
    s.control.clear();
    const Value *degree = nullptr, *knots = nullptr, *control = nullptr;
    int flags = 0;
    while (!in.at_end()) {
        const Value& v = in.take();
        if (!finite_value(v)) return in.fail(group_text(v.type) + not_finite_suffix);
        if (common_group(g, v)) continue;
        switch (v.type) {
        case 70: flags = v.integer; break;
        case 71: degree = &v; break;
        case 72: knots = &v; break;
        case 73: control = &v; break;
        case 74:
            if (v.integer != 0) return in.fail(fit_points);
            break;
        // These are checked but not kept in the result.
        case 42:
        case 43:
        case 44:
            if (v.real < 0) return in.fail(negative_tolerance);
            break;
        case 40: s.knots.push_back(v.real); break;
        case 10: s.control.push_back(v.point); break;
        default: return in.not_taken_here(v);
        }
    }
    if (!degree) return in.fail(group_text(71) + missing_suffix);
    if (!knots) return in.fail(group_text(72) + missing_suffix);
    if (!control) return in.fail(group_text(73) + missing_suffix);
    // The mask is 27, so flags of 12 leave 4 and are refused.
    if (flags & ~spline_flags) return in.bad_flags(70, flags);
    // Must come before the cast to an unsigned size and before the degree serves as an index into
    // the knots.
    if (degree->integer < 1 || degree->integer > max_spline_degree) return in.fail(bad_degree);
    if (!counts(*knots, s.knots.size())) return in.fail(knots_word + std::string(count_mismatch_suffix));
    if (!counts(*control, s.control.size()))
        return in.fail(control_word + std::string(count_mismatch_suffix));
    const std::size_t p = static_cast<std::size_t>(degree->integer), n = s.control.size();
    if (n <= p) return in.fail(too_few_control);
    // Degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots. This also makes the indexes p and
    // n below valid.
    if (s.knots.size() != n + p + 1) return in.fail(knot_count_mismatch);
    // Equal neighbours pass, so knots may repeat.
    if (!std::is_sorted(s.knots.begin(), s.knots.end())) return in.fail(knots_decrease);
    // The curve runs from knot p to knot n. For degree 3 and 4 points, the knots 0 0 0 0 1 1 1 1
    // give 0 to 1 and pass; eight equal knots give no length and are refused.
    if (!(s.knots[p] < s.knots[n])) return in.fail(empty_domain);
    s.flags = flags;
    s.degree = degree->integer;
    return common_groups_valid(g, why);
}

// An LTYPE record: 2 name, 3 description, 70 flags, 72 65, 73 count, 40
// pattern length, then per dash 49 its length (and 74 0).
bool check_ltype(const std::vector<Value>& list, EntityGroups& g, const std::string& type, std::string* why)
{
    // common_group is not asked here, so a layer or lineweight is refused like any other foreign
    // group.
    Cursor in(list, type, why);
    LinetypeData& lt = g.linetype;
    lt.pattern.clear();
    lt.description.clear();
    const Value *name = nullptr, *count = nullptr, *length = nullptr;
    while (!in.at_end()) {
        const Value& v = in.take();
        if (!finite_value(v)) return in.fail(group_text(v.type) + not_finite_suffix);
        switch (v.type) {
        case 2: name = &v; break;
        case 3: lt.description = v.text; break;
        case 70:
            // No flag is taken, so the group may only be left out or hold 0.
            if (v.integer != 0) return in.bad_flags(70, v.integer);
            break;
        case 72:
            if (v.integer != linetype_alignment) return in.fail(bad_alignment);
            break;
        case 73: count = &v; break;
        case 40: length = &v; break;
        case 49: lt.pattern.push_back(v.real); break;
        case 74:
            if (v.integer != 0) return in.fail(complex_linetype);
            break;
        default: return in.not_taken_here(v);
        }
    }
    if (!name) return in.fail(group_text(2) + missing_suffix);
    if (!valid_linetype_name(name->text)) return in.fail(bad_linetype_name + name->text);
    if (!count) return in.fail(group_text(73) + missing_suffix);
    if (!length) return in.fail(group_text(40) + missing_suffix);
    // The number announced must lie in 1 to 12 and match the 49 groups met, wherever 73 stood
    // among them.
    if (count->integer < 1 || count->integer > max_dashes || !counts(*count, lt.pattern.size()))
        return in.fail(bad_dash_count);
    double sum = 0;
    // Dashes count by size whatever their sign: 0.5 and -0.25 add up to 0.75, which group 40 must
    // then hold.
    for (double d : lt.pattern) sum += std::fabs(d);
    // The slack grows with the length, here 7.5e-10 for 0.75, to absorb rounding in the sum.
    if (!(length->real > 0) || std::fabs(sum - length->real) > pattern_tolerance * length->real)
        return in.fail(bad_pattern_length);
    lt.name = name->text;
    return true;
}

}  // namespace

bool check_entity(const std::vector<Value>& list, EntityGroups& g, std::string* why)
{
    // Comes before any refusal, so even a failed check leaves no pointer into an earlier list.
    reset(g);
    // The test for an empty list must stand first, as list[0] is read right after it.
    if (list.empty() || list[0].type != RTDXF0) return refused(why, no_type);
    const std::string& type = list[0].text;
    const std::string_view name = type;  // compared length first, then in place
    // The match is exact, so a name in lower case is refused as unknown.
    if (name == "LINE")
        g.type = EntityType::line;
    else if (name == "CIRCLE")
        g.type = EntityType::circle;
    else if (name == "TEXT")
        g.type = EntityType::text;
    else if (name == "ARC")
        g.type = EntityType::arc;
    else if (name == "LWPOLYLINE")
        g.type = EntityType::lwpolyline;
    else if (name == "HATCH")
        g.type = EntityType::hatch;
    else if (name == "SPLINE")
        g.type = EntityType::spline;
    else if (name == "LTYPE")
        g.type = EntityType::ltype;
    else
        return refused(why, unknown_type + type);

    switch (g.type) {
    case EntityType::lwpolyline: return check_lwpolyline(list, g, type, why);
    case EntityType::hatch: return check_hatch(list, g, type, why);
    case EntityType::spline: return check_spline(list, g, type, why);
    case EntityType::ltype: return check_ltype(list, g, type, why);
    // Line, circle, text and arc, the types slot() knows.
    default: return check_single(list, g, type, why);
    }
}

// Also used for hatch pattern names and as the first step for linetype names. A valid name has 1
// to 255 bytes.
bool valid_layer_name(const std::string& name)
{
    if (name.empty() || name.size() > max_layer_name) return false;
    // The cast keeps bytes from 128 up acceptable: where char is signed they would be negative and
    // fall below 32. A zero byte is refused by the first test.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr(refused_name_chars, c)) return false;
    return true;
}

bool valid_linetype_name(const std::string& name)
{
    if (!valid_layer_name(name)) return false;
    // The sizes are compared first, so std::equal stays within the reserved word, and a longer
    // name such as "BYLAYER2" passes while "ByLayer" is refused.
    for (const char* reserved : reserved_linetypes)
        if (name.size() == std::strlen(reserved) &&
            std::equal(name.begin(), name.end(), reserved,
                       [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
            return false;
    return true;
}

// A view of the constant table, which lasts as long as the program; nothing is copied.
std::span<const int> standard_lineweights() { return standard_weights; }

bool valid_lineweight(int value)
{
    // These special values are not in the table, so they must be let through before the search.
    if (value == lineweight_by_layer || value == lineweight_by_block || value == lineweight_default)
        return true;
    return std::find(std::begin(standard_weights), std::end(standard_weights), value) !=
           std::end(standard_weights);
}

}  // namespace host
