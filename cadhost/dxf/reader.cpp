// The DXF reader: layers, limits and the entities the host holds.
#include "reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "ads.h"
#include "entity_rule.h"
#include "group_scanner.h"
#include "text_codec.h"

namespace cadhost::dxf {
namespace {

constexpr char cannot_open_msg[] = "cannot open: ";
constexpr char empty_msg[] = "the file is empty";
constexpr char binary_msg[] = "binary DXF is not supported";
constexpr char not_a_file_msg[] = "not a regular file";
constexpr char no_eof_msg[] = "the file ends without EOF (cut short?)";
constexpr char binary_signature[] = "AutoCAD Binary DXF";
constexpr char invalid_prefix[] = "invalid ";
constexpr char bad_layer_name_msg[] = ": a layer name that a drawing may not hold: \"";

constexpr int flag_closed = 1;
constexpr std::size_t max_linetype_dashes = 12;
constexpr double max_oblique_degrees = 85;
constexpr int flags_not_2d = 8 | 16 | 64;  // 3D polyline, mesh, polyface
constexpr int vertex_spline_frame = 16;    // a control point, not on the line

// One record: the type of a "0" group and the groups up to the next "0"
// that the host may use. Their values are its own, so that the scanner's
// blocks go as they are read: a record costs what it keeps.
struct Record {
    std::string type;
    std::vector<Group> groups;
    std::deque<std::string> values;  // a deque: the groups' views stay valid as it grows
};

// An entity's lineweight (370), ByLayer where it gives none or one the
// drawing cannot hold.
int lineweight_of(const std::vector<Group>& groups)
{
    for (const Group& g : groups)
        if (g.code == 370 && g.integer >= INT16_MIN && g.integer <= INT16_MAX &&
            host::valid_lineweight(static_cast<int>(g.integer)))
            return static_cast<int>(g.integer);
    return host::lineweight_by_layer;
}

// The codes of a HATCH's or SPLINE's record that its list gives the entity
// rule; handles, owners, the normal, colours and the like are left out.
bool taken_by_rule(int code, bool hatch)
{
    if (code == 370 || code == 2 || code == 10) return true;
    if (hatch)
        return code == 70 || code == 71 || (code >= 91 && code <= 93) || code == 72 || code == 73 ||
               code == 97 || code == 42 || code == 75 || code == 76 || code == 52 || code == 41 ||
               code == 77 || code == 78 || code == 53 || (code >= 43 && code <= 46) || code == 79 ||
               code == 98;
    return (code >= 70 && code <= 74) || (code >= 40 && code <= 44);
}

bool is_point_code(int code) { return code >= 10 && code <= 18; }

// Comments and extended data: nothing the host holds comes from them.
bool unused(int code) { return code == 999 || (code >= 1000 && code <= 1071); }

bool is(std::string_view a, const char* b)
{
    std::string_view t = trimmed(a);
    std::size_t n = std::strlen(b);
    if (t.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = t[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != b[i]) return false;
    }
    return true;
}

class Reader {
public:
    Reader(GroupScanner& scanner, Drawing& d) : scanner_(scanner), d_(d) {}

    // False with error() set when the file is broken.
    bool run();
    const std::string& error() const { return error_; }
    std::vector<std::string> skipped() const;

private:
    bool next_record();
    void header_record();
    void layer_record();
    void linetype_record();
    void entity_record();
    void skip(std::string_view type);
    std::uint32_t layer_of(const Record& r);
    // The layer of that name, made if missing; a name the host would refuse
    // fails the read.
    std::uint32_t layer_named(std::string_view raw, std::size_t line);
    void line_or_circle(const Record& r, EntityKind kind);
    void text(const Record& r);
    void lwpolyline(const Record& r);
    void begin_polyline(const Record& r);
    void vertex(const Record& r);
    void end_polyline();
    // A HATCH or SPLINE, taken by the entity rule the applications' lists
    // meet; what it refuses is named with the reason.
    void by_entity_rule(const Record& r, const char* type);
    void solid(const Record& r);
    // Adds the polyline read as a record of type, or counts it as invalid
    // when it has no vertices.
    void add_polyline(PolylineData p, std::uint32_t layer, const char* type, int lineweight);

    GroupScanner& scanner_;
    Drawing& d_;
    std::string error_;
    Record rec_;
    Group pending_;  // the "0" group that starts the next record
    bool have_pending_ = false;
    bool utf8_ = false;
    std::string current_layer_;
    std::string last_layer_name_{"\x01", 1};  // cache for runs of one layer
    std::uint32_t last_layer_ = 0;
    bool in_polyline_ = false;
    bool polyline_skipped_ = false;  // swallow the VERTEXes of a skipped one
    PolylineData poly_;
    std::uint32_t poly_layer_ = 0;
    int poly_lineweight_ = host::lineweight_by_layer;
    double poly_widths_[2] = {0, 0};
    std::vector<std::pair<std::string, int>> skipped_;
};

// Reads up to the next "0" group; rec_ holds the record that ended there.
bool Reader::next_record()
{
    rec_.groups.clear();
    rec_.values.clear();
    if (!have_pending_) {
        // Anything before the first "0" group is not a record.
        do {
            if (!scanner_.next(pending_)) return false;
        } while (pending_.code != 0);
    }
    rec_.type = trimmed(pending_.value);
    scanner_.release();
    Group g;
    while (scanner_.next(g)) {
        if (g.code == 0) {
            pending_ = g;
            have_pending_ = true;
            return true;
        }
        if (!unused(g.code)) {
            g.value = rec_.values.emplace_back(g.value);
            rec_.groups.push_back(g);
        }
        scanner_.release();
    }
    have_pending_ = false;
    return scanner_.error().empty();
}

void Reader::skip(std::string_view type)
{
    for (auto& [name, count] : skipped_)
        if (name == type) {
            ++count;
            return;
        }
    skipped_.emplace_back(std::string(type), 1);
}

std::vector<std::string> Reader::skipped() const
{
    std::vector<std::string> out;
    for (const auto& [name, count] : skipped_) out.push_back(std::to_string(count) + " " + name);
    return out;
}

void Reader::header_record()
{
    std::string_view variable;
    for (const Group& g : rec_.groups) {
        if (g.code == 9) {
            variable = trimmed(g.value);
        } else if (variable == "$ACADVER" && g.code == 1) {
            utf8_ = trimmed(g.value) >= "AC1021";  // later files are UTF-8
        } else if (variable == "$CLAYER" && g.code == 8) {
            current_layer_ = decode_name(g.value, utf8_);
        } else if (variable == "$LIMMIN" || variable == "$LIMMAX") {
            Point p = variable == "$LIMMIN" ? d_.limmin() : d_.limmax();
            if (g.code == 10) p.x = g.real;
            if (g.code == 20) p.y = g.real;
            if (variable == "$LIMMIN")
                d_.set_limmin(p);
            else
                d_.set_limmax(p);
        }
    }
}

void Reader::layer_record()
{
    const Group* name_group = nullptr;
    long colour = 7;
    for (const Group& g : rec_.groups) {
        if (g.code == 2) name_group = &g;
        if (g.code == 62) colour = std::labs(g.integer);  // negative: layer off
    }
    if (!name_group) return;
    if (colour < 1 || colour > 255) colour = 7;
    std::uint32_t layer = layer_named(name_group->value, name_group->line);
    if (!error_.empty()) return;
    d_.set_colour(layer, static_cast<int>(colour));
    const int lineweight = lineweight_of(rec_.groups);
    if (lineweight >= 0) d_.set_lineweight(layer, lineweight);
    for (const Group& g : rec_.groups) {
        if (g.code == 420 && g.integer >= 0 && g.integer <= 0xFFFFFF)
            d_.set_true_colour(layer, static_cast<int>(g.integer), static_cast<int>(colour));
        if (g.code == 6)  // a linetype the table defined; CONTINUOUS and unknown ones draw solid
            if (std::optional<int> linetype = d_.find_linetype(decode_name(g.value, utf8_)))
                d_.set_linetype(layer, *linetype);
    }
}

// A linetype of the table with its dashes; the ones every drawing has, and
// those the host cannot hold, are passed over.
void Reader::linetype_record()
{
    host::LinetypeData lt;
    for (const Group& g : rec_.groups) {
        if (g.code == 2) lt.name = decode_name(g.value, utf8_);
        if (g.code == 3) lt.description = decode_text(g.value, utf8_);
        if (g.code == 49) lt.pattern.push_back(g.real);
    }
    if (!host::valid_linetype_name(lt.name)) return;
    bool holdable = !lt.pattern.empty() && lt.pattern.size() <= max_linetype_dashes;
    double length = 0;
    for (double d : lt.pattern) {
        holdable = holdable && std::isfinite(d);
        length += std::fabs(d);
    }
    if (!holdable || !(length > 0)) {
        skip("LTYPE");
        return;
    }
    d_.define_linetype(std::move(lt));
}

std::uint32_t Reader::layer_named(std::string_view raw, std::size_t line)
{
    std::string name = decode_name(raw, utf8_);
    if (host::valid_layer_name(name)) return d_.make_layer(name);
    if (error_.empty()) error_ = "line " + std::to_string(line + 1) + bad_layer_name_msg + quoted(raw);
    return 0;
}

std::uint32_t Reader::layer_of(const Record& r)
{
    const Group* named = nullptr;
    for (const Group& g : r.groups)
        if (g.code == 8) named = &g;
    std::string_view name = named ? named->value : "0";
    if (name == last_layer_name_) return last_layer_;
    last_layer_name_ = name;
    last_layer_ = layer_named(name, named ? named->line : 0);
    return last_layer_;
}

void Reader::line_or_circle(const Record& r, EntityKind kind)
{
    Entity e;
    e.kind = kind;
    for (const Group& g : r.groups) {
        switch (g.code) {
        case 10: e.a.x = g.real; break;
        case 20: e.a.y = g.real; break;
        case 30: e.a.z = g.real; break;
        case 11: e.b.x = g.real; break;
        case 21: e.b.y = g.real; break;
        case 31: e.b.z = g.real; break;
        case 40: e.r = g.real; break;
        case 50: e.b.x = g.real; break;
        case 51: e.b.y = g.real; break;
        default: break;
        }
    }
    if (kind != EntityKind::Line && !(e.r > 0)) {
        skip(std::string(invalid_prefix) + std::string(trimmed(r.type)));
        return;
    }
    e.lineweight = static_cast<std::int16_t>(lineweight_of(r.groups));
    d_.add_entity(e, layer_of(r));
}

void Reader::text(const Record& r)
{
    Entity e;
    e.kind = EntityKind::Text;
    TextData t;
    Point align;
    bool aligned = false;
    for (const Group& g : r.groups) {
        switch (g.code) {
        case 10: e.a.x = g.real; break;
        case 20: e.a.y = g.real; break;
        case 30: e.a.z = g.real; break;
        case 11:
            align.x = g.real;
            aligned = true;
            break;
        case 21: align.y = g.real; break;
        case 31: align.z = g.real; break;
        case 40: e.r = g.real; break;
        case 50: e.b.x = g.real; break;
        case 1: t.text = decode_text(g.value, utf8_); break;
        case 7: t.style = decode_name(g.value, utf8_); break;
        case 41: t.width = g.real > 0 ? g.real : 1.0; break;
        case 51: t.oblique = std::fabs(g.real) <= max_oblique_degrees ? g.real : 0.0; break;
        case 72: t.halign = static_cast<int>(g.integer); break;
        case 73: t.valign = static_cast<int>(g.integer); break;
        default: break;
        }
    }
    if (!(e.r > 0)) {
        skip(std::string(invalid_prefix) + "TEXT");
        return;
    }
    // A justified text is placed by its alignment point; aligned and fitted
    // texts (3, 5) span from the first point.
    bool justified = t.halign != 0 || t.valign != 0;
    if (justified && aligned && t.halign != 3 && t.halign != 5) e.a = align;
    e.extra = d_.add_text_data(std::move(t));
    d_.add_entity(e, layer_of(r));
}

void Reader::lwpolyline(const Record& r)
{
    PolylineData p;
    double width = 0;
    for (const Group& g : r.groups) {
        if (g.code == 70) p.closed = (g.integer & flag_closed) != 0;
        if (g.code == 43) width = g.real;
    }
    bool any = false;
    for (const Group& g : r.groups) {
        if (g.code == 10) {
            p.vertices.push_back({g.real, 0, width, width, 0});
            any = true;
            continue;
        }
        if (!any) continue;
        Vertex& v = p.vertices.back();
        if (g.code == 20) v.y = g.real;
        if (g.code == 40) v.start_width = g.real;
        if (g.code == 41) v.end_width = g.real;
        if (g.code == 42) v.bulge = g.real;
    }
    add_polyline(std::move(p), layer_of(r), "LWPOLYLINE", lineweight_of(r.groups));
}

void Reader::begin_polyline(const Record& r)
{
    long flags = 0;
    poly_widths_[0] = poly_widths_[1] = 0;
    for (const Group& g : r.groups) {
        if (g.code == 70) flags = g.integer;
        if (g.code == 40) poly_widths_[0] = g.real;
        if (g.code == 41) poly_widths_[1] = g.real;
    }
    in_polyline_ = true;
    polyline_skipped_ = (flags & flags_not_2d) != 0;
    if (polyline_skipped_) {
        skip("POLYLINE (3D)");
        return;
    }
    poly_ = PolylineData{};
    poly_.closed = (flags & flag_closed) != 0;
    poly_layer_ = layer_of(r);
    poly_lineweight_ = lineweight_of(r.groups);
}

void Reader::vertex(const Record& r)
{
    if (polyline_skipped_) return;
    Vertex v{0, 0, poly_widths_[0], poly_widths_[1], 0};
    long flags = 0;
    for (const Group& g : r.groups) {
        switch (g.code) {
        case 10: v.x = g.real; break;
        case 20: v.y = g.real; break;
        case 40: v.start_width = g.real; break;
        case 41: v.end_width = g.real; break;
        case 42: v.bulge = g.real; break;
        case 70: flags = g.integer; break;
        default: break;
        }
    }
    if ((flags & vertex_spline_frame) == 0) poly_.vertices.push_back(v);
}

void Reader::end_polyline()
{
    bool keep = in_polyline_ && !polyline_skipped_;
    in_polyline_ = false;
    if (!keep) return;
    add_polyline(std::move(poly_), poly_layer_, "POLYLINE", poly_lineweight_);
}

void Reader::add_polyline(PolylineData p, std::uint32_t layer, const char* type, int lineweight)
{
    if (p.vertices.empty()) {
        skip(std::string(invalid_prefix) + type);
        return;
    }
    Entity e;
    e.kind = EntityKind::Polyline;
    e.lineweight = static_cast<std::int16_t>(lineweight);
    e.extra = d_.add_polyline_data(std::move(p));
    d_.add_entity(e, layer);
}

void Reader::by_entity_rule(const Record& r, const char* type)
{
    const bool hatch = std::strcmp(type, "HATCH") == 0;
    std::vector<host::Value> list(1);
    list[0].type = RTDXF0;
    list[0].text = type;
    for (const Group& g : r.groups) {
        const int code = g.code;
        // A point's y and z follow its x.
        if (code >= 20 && code <= 38 && !list.empty() && list.back().type == (code % 10) + 10 &&
            is_point_code(list.back().type)) {
            (code < 30 ? list.back().point.y : list.back().point.z) = g.real;
            continue;
        }
        if (!taken_by_rule(code, hatch)) continue;
        host::Value v;
        v.type = code;
        if (code == 10)
            v.point.x = g.real;
        else if (code >= 38 && code <= 59)
            v.real = g.real;
        else if (code == 2)
            v.text = decode_name(g.value, utf8_);
        else
            v.integer = static_cast<int>(std::clamp<long>(g.integer, INT32_MIN, INT32_MAX));
        // Associations and source objects do not change what a hatch covers.
        if (hatch && (code == 71 || code == 97)) v.integer = 0;
        list.push_back(std::move(v));
    }
    // Fit points beside the control points are another form of the same curve.
    bool control = false;
    for (const host::Value& v : list) control = control || v.type == 10;
    for (host::Value& v : list)
        if (!hatch && control && v.type == 74) v.integer = 0;
    host::EntityGroups groups;
    std::string why;
    if (!host::check_entity(list, groups, &why)) {
        skip(std::string(type) + ": " + why);
        return;
    }
    Entity e;
    e.lineweight = static_cast<std::int16_t>(groups.g370 ? groups.g370->integer : host::lineweight_by_layer);
    if (hatch) {
        e.kind = EntityKind::Hatch;
        e.a = groups.hatch.elevation;
        e.extra = d_.add_hatch_data(std::move(groups.hatch));
    } else {
        e.kind = EntityKind::Spline;
        e.extra = d_.add_spline_data(std::move(groups.spline));
    }
    d_.add_entity(e, layer_of(r));
}

// A SOLID of R12 as the solid hatch of its three or four corners (its third
// and fourth corners lie across from its first two).
void Reader::solid(const Record& r)
{
    Point corner[4];
    for (const Group& g : r.groups) {
        if (g.code >= 10 && g.code <= 13) corner[g.code - 10].x = g.real;
        if (g.code >= 20 && g.code <= 23) corner[g.code - 20].y = g.real;
        if (g.code == 30) corner[0].z = g.real;
    }
    HatchData h;
    h.pattern = "SOLID";
    h.elevation = {0, 0, corner[0].z};
    HatchPath path;
    path.flags = 3;  // an external polyline
    for (int i : {0, 1, 3, 2})
        if (path.vertices.empty() || corner[i].x != path.vertices.back().x ||
            corner[i].y != path.vertices.back().y)
            path.vertices.push_back({corner[i].x, corner[i].y, 0, 0, 0});
    if (path.vertices.size() < 3) {
        skip(std::string(invalid_prefix) + "SOLID");
        return;
    }
    h.paths.push_back(std::move(path));
    Entity e;
    e.kind = EntityKind::Hatch;
    e.a = h.elevation;
    e.extra = d_.add_hatch_data(std::move(h));
    d_.add_entity(e, layer_of(r));
}

void Reader::entity_record()
{
    const std::string_view type = rec_.type;
    if (in_polyline_) {
        if (is(type, "VERTEX")) return vertex(rec_);
        bool seqend = is(type, "SEQEND");
        end_polyline();
        if (seqend) return;
    }
    for (const Group& g : rec_.groups) {
        if (g.code != 67 || g.integer != 1) continue;
        // Paper space is not the drawing; a polyline's vertices go with it.
        if (is(type, "POLYLINE")) in_polyline_ = polyline_skipped_ = true;
        return;
    }
    if (is(type, "LINE")) return line_or_circle(rec_, EntityKind::Line);
    if (is(type, "CIRCLE")) return line_or_circle(rec_, EntityKind::Circle);
    if (is(type, "ARC")) return line_or_circle(rec_, EntityKind::Arc);
    if (is(type, "TEXT")) return text(rec_);
    if (is(type, "LWPOLYLINE")) return lwpolyline(rec_);
    if (is(type, "POLYLINE")) return begin_polyline(rec_);
    if (is(type, "HATCH")) return by_entity_rule(rec_, "HATCH");
    if (is(type, "SPLINE")) return by_entity_rule(rec_, "SPLINE");
    if (is(type, "SOLID")) return solid(rec_);
    // Attributes and sequence ends belong to the entity before them.
    if (is(type, "ATTRIB") || is(type, "SEQEND")) return;
    std::string name(trimmed(type));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    skip(name);
}

enum class Section { None, Header, Tables, Blocks, Entities, Other };

bool Reader::run()
{
    Section section = Section::None;
    bool in_layer_table = false;
    bool in_linetype_table = false;
    bool model_block = false;  // inside the model space block
    while (error_.empty()) {
        if (!next_record()) {
            error_ = scanner_.error().empty() ? no_eof_msg : scanner_.error();
            return false;
        }
        std::string_view type = rec_.type;
        if (is(type, "EOF")) {
            end_polyline();  // its layer is known already
            if (auto layer = d_.find_layer(current_layer_)) d_.set_current_layer(*layer);
            return true;
        }
        if (is(type, "SECTION")) {
            end_polyline();
            section = Section::Other;
            // The name is the first group; header variables follow in the same record.
            if (!rec_.groups.empty() && rec_.groups.front().code == 2) {
                std::string_view n = rec_.groups.front().value;
                section = is(n, "HEADER")     ? Section::Header
                          : is(n, "TABLES")   ? Section::Tables
                          : is(n, "BLOCKS")   ? Section::Blocks
                          : is(n, "ENTITIES") ? Section::Entities
                                              : Section::Other;
            }
            if (section == Section::Header) header_record();
            continue;
        }
        if (is(type, "ENDSEC")) {
            end_polyline();
            section = Section::None;
            continue;
        }
        switch (section) {
        case Section::Tables:
            if (is(type, "TABLE")) {
                in_layer_table = in_linetype_table = false;
                for (const Group& g : rec_.groups)
                    if (g.code == 2) {
                        in_layer_table = is(g.value, "LAYER");
                        in_linetype_table = is(g.value, "LTYPE");
                    }
            } else if (is(type, "ENDTAB")) {
                in_layer_table = in_linetype_table = false;
            } else if (in_layer_table && is(type, "LAYER")) {
                layer_record();
            } else if (in_linetype_table && is(type, "LTYPE")) {
                linetype_record();
            }
            break;
        case Section::Blocks:
            if (is(type, "BLOCK")) {
                model_block = false;
                for (const Group& g : rec_.groups)
                    if (g.code == 2) model_block = is(g.value, "*MODEL_SPACE") || is(g.value, "$MODEL_SPACE");
            } else if (is(type, "ENDBLK")) {
                end_polyline();
                model_block = false;
            } else if (model_block) {
                entity_record();
            }
            break;
        case Section::Entities: entity_record(); break;
        default: break;
        }
    }
    return false;
}

// Reads the text that the scanner stands at the start of.
ReadReport read_scanned(GroupScanner& scanner, const std::string& name, Drawing& out)
{
    ReadReport report;
    out.clear();
    constexpr std::size_t head_size = 1 << 16;
    std::string_view head = scanner.peek(head_size);
    if (head.size() < head_size && head.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        report.error = name + ": " + empty_msg;
        return report;
    }
    if (head.substr(0, sizeof binary_signature - 1) == binary_signature) {
        report.error = name + ": " + binary_msg;
        return report;
    }
    Drawing d;
    Reader reader(scanner, d);
    if (!reader.run()) {
        report.error = name + ": " + reader.error();
        return report;
    }
    report.ok = true;
    report.skipped = reader.skipped();
    out = std::move(d);
    return report;
}

}  // namespace

ReadReport read_data(std::string_view data, const std::string& name, Drawing& out)
{
    GroupScanner scanner(data);
    return read_scanned(scanner, name, out);
}

ReadReport read(const std::string& path, Drawing& out)
{
    out.clear();
    ReadReport report;
    // Not blocking: a FIFO would wait here for a writer before it is refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        report.error = path + ": " + cannot_open_msg + std::strerror(errno);
        return report;
    }
    struct stat st;
    std::FILE* f = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(f = fdopen(fd, "rb"))) {
        ::close(fd);
        report.error = path + ": " + not_a_file_msg;
        return report;
    }
    GroupScanner scanner(f);
    report = read_scanned(scanner, path, out);
    std::fclose(f);
    return report;
}

}  // namespace cadhost::dxf
