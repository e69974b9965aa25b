// The host's drawing: layers, entities in creation order, limits.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "shapes.h"
#include "value_types.h"

namespace cadhost {

using host::HatchData;
using host::HatchPath;
using host::LinetypeData;
using host::PatternLine;
using host::Point;
using host::PolylineData;
using host::SplineData;
using host::Vertex;

struct Layer {
    std::string name;                           // as first given; matched case-insensitively
    int colour = 7;                             // 1..255
    int lineweight = host::lineweight_default;  // hundredths of a millimetre
    int linetype = continuous;                  // index into Drawing::linetypes, or continuous
    int true_colour = no_true_colour;           // 0xRRGGBB, beside the colour index
    bool operator==(const Layer&) const = default;

    static constexpr int continuous = -1;
    static constexpr int no_true_colour = -1;
};

enum class EntityKind : std::uint8_t { Line, Circle, Arc, Text, Polyline, Hatch, Spline };

struct TextData {
    std::string text;    // Latin-1 bytes as the application gave them
    std::string style;   // group 7, empty for the default
    int halign = 0;      // group 72
    int valign = 0;      // group 73
    double width = 1;    // group 41, the width factor
    double oblique = 0;  // group 51, degrees from the vertical, clockwise
};

// One stored entity, kept small because plots hold millions of lines.
// Geometry by kind:
//   Line:     a = start, b = end
//   Circle:   a = centre, r = radius
//   Arc:      a = centre, r = radius, start_angle/end_angle in degrees, ccw
//   Text:     a = insertion point, r = height, b.x = rotation in degrees,
//             extra = index into Drawing::texts
//   Polyline: extra = index into Drawing::polylines
//   Hatch:    extra = index into Drawing::hatches
//   Spline:   extra = index into Drawing::splines
// Every angle is in degrees, as DXF has them, so files read back exactly.
struct Entity {
    EntityKind kind = EntityKind::Line;
    std::int16_t lineweight = host::lineweight_by_layer;  // in the padding after kind
    std::uint32_t layer = 0;                              // index into Drawing::layers
    std::uint32_t extra = 0;
    Point a;
    Point b;
    double r = 0;

    double start_angle() const { return b.x; }
    double end_angle() const { return b.y; }
    double rotation() const { return b.x; }
};

// The entities of a drawing in creation order. A LINE as the importer makes
// it (z both +0.0, nothing else set but its lineweight) is kept as its four
// coordinates, 32 bytes, in runs of lines of one layer and lineweight; every
// other entity, of whatever kind, is kept whole. An entity reads back
// exactly as stored, bit for bit.
class EntityStore {
public:
    class const_iterator {
    public:
        Entity operator*() const { return store_->at_run(run_, index_); }
        const_iterator& operator++();
        bool operator==(const const_iterator& o) const { return index_ == o.index_; }

    private:
        friend class EntityStore;
        const_iterator(const EntityStore* store, std::size_t run, std::size_t index)
            : store_(store), run_(run), index_(index)
        {
        }
        const EntityStore* store_;
        std::size_t run_;
        std::size_t index_;
    };

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Entity operator[](std::size_t i) const { return at_run(run_of(i), i); }
    Entity back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return from(0); }
    const_iterator end() const { return {this, runs_.size(), size_}; }
    // The entities from the one at index i on.
    const_iterator from(std::size_t i) const { return {this, i < size_ ? run_of(i) : runs_.size(), i}; }

    // Calls f(index, entity) for the entities kept whole, in order: those
    // kept as coordinates are all plain LINEs, so a pass that looks for
    // other kinds steps over them a run at a time.
    template <class F>
    void for_each_whole(F f) const
    {
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            const Run& r = runs_[k];
            if (r.compact) continue;
            const std::size_t end = k + 1 < runs_.size() ? runs_[k + 1].first : size_;
            for (std::size_t i = r.first; i < end; ++i) f(i, whole_[r.column_first + (i - r.first)]);
        }
    }

    void push_back(const Entity& e);
    void clear();
    // Keeps the first n entities (n no more than size()).
    void resize(std::size_t n);

private:
    struct LineCoords {
        double x1, y1, x2, y2;
    };
    // Entities from first on, up to the next run's first: lines of one layer
    // and lineweight kept as coordinates (compact), or whole entities.
    struct Run {
        std::size_t first;
        std::size_t column_first;  // in lines_ or whole_
        std::uint32_t layer;       // of compact lines
        std::int16_t lineweight;   // of compact lines
        bool compact;
    };
    std::size_t run_of(std::size_t i) const;
    Entity at_run(std::size_t run, std::size_t i) const;

    std::vector<Run> runs_;
    std::deque<LineCoords> lines_;  // deques: no doubling waste or copy at ten million lines
    std::deque<Entity> whole_;
    std::size_t size_ = 0;
};

// Inline, as every pass over a drawing (its extents, its handles, the save's
// parts) reads each entity through these two.
inline EntityStore::const_iterator& EntityStore::const_iterator::operator++()
{
    ++index_;
    if (run_ + 1 < store_->runs_.size() && store_->runs_[run_ + 1].first == index_) ++run_;
    return *this;
}

inline Entity EntityStore::at_run(std::size_t run, std::size_t i) const
{
    const Run& r = runs_[run];
    const std::size_t at = r.column_first + (i - r.first);
    if (!r.compact) return whole_[at];
    const LineCoords& c = lines_[at];
    Entity e;
    e.kind = EntityKind::Line;
    e.layer = r.layer;
    e.lineweight = r.lineweight;
    e.a = {c.x1, c.y1, 0.0};
    e.b = {c.x2, c.y2, 0.0};
    return e;
}

// Between the entities' degrees and the radians in which the applications
// give text rotations and the --dump listing shows them.
inline double degrees_from_radians(double rad) { return rad * 180.0 / std::numbers::pi; }
inline double radians_from_degrees(double deg) { return deg * (std::numbers::pi / 180.0); }

// Told of every change to a drawing, so that another program can keep a copy of it.
class DrawingListener {
public:
    virtual ~DrawingListener() = default;
    // A layer was made or given a new colour.
    virtual void layer_changed(std::uint32_t layer) = 0;
    // An entity was stored (the drawing's last one).
    virtual void entity_added(const Entity& entity) = 0;
    // A limit changed.
    virtual void limits_changed() = 0;
};

class Drawing {
public:
    Drawing();

    // Tells the listener (or nobody, with null) of every change from now on.
    void set_listener(DrawingListener* listener) { listener_ = listener; }

    // Layer "0" (colour 7) always exists at index 0.
    const std::vector<Layer>& layers() const { return layers_; }
    // The index of the named layer, if the drawing has it.
    std::optional<std::uint32_t> find_layer(const std::string& name) const;
    // Makes the layer if missing (colour 7) and returns its index.
    std::uint32_t make_layer(const std::string& name);
    // Gives an existing layer a new colour.
    void set_colour(std::uint32_t layer, int colour);
    // Gives an existing layer a lineweight (a standard one or default).
    void set_lineweight(std::uint32_t layer, int lineweight);
    // Gives an existing layer a linetype (an index of linetypes(), or
    // Layer::continuous).
    void set_linetype(std::uint32_t layer, int linetype);
    // Gives an existing layer a true colour (0xRRGGBB) and its colour index.
    void set_true_colour(std::uint32_t layer, int rgb, int colour);
    // The layer that new entities go to.
    std::uint32_t current_layer() const { return current_; }
    void set_current_layer(std::uint32_t layer) { current_ = layer; }

    // The linetypes defined besides CONTINUOUS, in the order first defined.
    const std::vector<LinetypeData>& linetypes() const { return linetypes_; }
    // The index of the named linetype (case-insensitive), if defined.
    std::optional<int> find_linetype(const std::string& name) const;
    // Defines a linetype; a name already defined gets the new pattern.
    void define_linetype(LinetypeData linetype);

    // Entities are stored on the current layer unless a layer is given.
    void add_line(Point a, Point b);
    void add_circle(Point centre, double radius);
    void add_arc(Point centre, double radius, double start_deg, double end_deg);
    void add_text(Point at, double height, double rotation_deg, TextData text);
    void add_polyline(PolylineData poly);
    // Adds an entity read from a file, on the given layer.
    void add_entity(Entity e, std::uint32_t layer);

    // Every entity, in creation order.
    const EntityStore& entities() const { return entities_; }
    // The data that a Text, Polyline, Hatch or Spline entity refers to.
    const TextData& text(const Entity& e) const { return texts_[e.extra]; }
    const PolylineData& polyline(const Entity& e) const { return polylines_[e.extra]; }
    const HatchData& hatch(const Entity& e) const { return hatches_[e.extra]; }
    const SplineData& spline(const Entity& e) const { return splines_[e.extra]; }
    // Stores the data of an entity built elsewhere; the index goes into its extra.
    std::uint32_t add_text_data(TextData t);
    std::uint32_t add_polyline_data(PolylineData p);
    std::uint32_t add_hatch_data(HatchData h);
    std::uint32_t add_spline_data(SplineData s);
    // The lineweight an entity is drawn with: its own, or its layer's for
    // ByLayer; lineweight_default where neither gives one.
    int effective_lineweight(const Entity& e) const;

    // The drawing limits, lower left and upper right.
    Point limmin() const { return limmin_; }
    Point limmax() const { return limmax_; }
    void set_limmin(Point p);
    void set_limmax(Point p);

    // The applications' variables (ads_putsym), by name in upper case:
    // listed by the dump, never saved.
    const std::map<std::string, std::vector<host::Value>>& symbols() const { return symbols_; }
    // Sets a variable to a list of strings, integers and finite reals, or
    // removes it with an empty list; false, and nothing changed, for a name
    // that no symbol may have or a value of another kind.
    bool set_symbol(const std::string& name, const std::vector<host::Value>& values);

    // Back to a new drawing: layer "0" only, no entities, default limits,
    // no variables.
    void clear();
    // Changes at every clear() and undo(), and differs between drawings made apart: what
    // was made of the entities of another generation does not hold for these.
    std::uint64_t generation() const { return generation_; }

    // The undo list: a command begins a step, and undo() takes back the last
    // step that changed the drawing (its entities, layers, current layer and
    // limits). A listener is not told of what is taken back.
    void begin_undo_step(const std::string& command);
    struct Undone {
        std::string command;
        std::size_t entities = 0;  // how many were taken back
    };
    // nullopt when no step changed anything.
    std::optional<Undone> undo();

private:
    // The drawing as a step found it.
    struct UndoStep {
        std::string command;
        std::size_t entities, texts, polylines;
        std::vector<Layer> layers;
        std::uint32_t current;
        Point limmin, limmax;
    };
    // Whether the drawing is still as the step found it.
    bool unchanged_since(const UndoStep& step) const;

    // Stores an entity of the given geometry (see Entity) on the current layer.
    void add_on_current(EntityKind kind, Point a, Point b, double r, std::uint32_t extra);

    std::vector<Layer> layers_;
    std::unordered_map<std::string, std::uint32_t> layer_index_;  // by folded name
    std::uint32_t current_ = 0;
    std::vector<LinetypeData> linetypes_;
    EntityStore entities_;
    std::vector<TextData> texts_;
    std::vector<PolylineData> polylines_;
    std::vector<HatchData> hatches_;
    std::vector<SplineData> splines_;
    Point limmin_{0, 0, 0};
    Point limmax_{420, 297, 0};
    std::map<std::string, std::vector<host::Value>> symbols_;
    DrawingListener* listener_ = nullptr;
    std::vector<UndoStep> undo_steps_;  // oldest first
    std::uint64_t generation_ = 0;
};

// Case-insensitive comparison of layer names (ASCII letters only, as the host).
bool same_name(const std::string& a, const std::string& b);
// The name as same_name compares it: ASCII letters in upper case.
std::string folded_name(const std::string& name);

}  // namespace cadhost
