#include "drawing.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#include "ads.h"

namespace cadhost {

bool same_name(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string folded_name(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

Drawing::Drawing() { clear(); }

namespace {

// Unique across drawings, so that one drawing assigned over another is told apart too.
std::uint64_t next_generation()
{
    static std::atomic<std::uint64_t> generations{0};
    return ++generations;
}

}  // namespace

void Drawing::clear()
{
    generation_ = next_generation();
    layers_.assign(1, Layer{"0", 7});
    layer_index_ = {{"0", 0}};
    current_ = 0;
    linetypes_.clear();
    entities_.clear();
    texts_.clear();
    polylines_.clear();
    hatches_.clear();
    splines_.clear();
    limmin_ = {0, 0, 0};
    limmax_ = {420, 297, 0};
    undo_steps_.clear();
    symbols_.clear();
}

namespace {

bool same_point(Point a, Point b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A symbol's name: printable, without the blanks, brackets, quotes and
// semicolon that end a name where the host reads one.
bool symbol_name(const std::string& name)
{
    if (name.empty()) return false;
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == 0x7F || std::strchr("()'\";", c)) return false;
    }
    return true;
}

bool symbol_value(const host::Value& v)
{
    switch (v.type) {
    case RTSTR:
    case RTSHORT:
    case RTLONG: return true;
    case RTREAL: return std::isfinite(v.real);
    default: return false;
    }
}

}  // namespace

bool Drawing::unchanged_since(const UndoStep& step) const
{
    return entities_.size() == step.entities && layers_ == step.layers && current_ == step.current &&
           same_point(limmin_, step.limmin) && same_point(limmax_, step.limmax);
}

void Drawing::begin_undo_step(const std::string& command)
{
    if (!undo_steps_.empty() && unchanged_since(undo_steps_.back()))
        undo_steps_.pop_back();  // nothing to take back
    undo_steps_.push_back(
        {command, entities_.size(), texts_.size(), polylines_.size(), layers_, current_, limmin_, limmax_});
}

std::optional<Drawing::Undone> Drawing::undo()
{
    while (!undo_steps_.empty() && unchanged_since(undo_steps_.back())) undo_steps_.pop_back();
    if (undo_steps_.empty()) return std::nullopt;
    UndoStep step = std::move(undo_steps_.back());
    undo_steps_.pop_back();
    Undone undone{step.command, entities_.size() - step.entities};
    generation_ = next_generation();  // what was made of the entities taken back no longer holds
    entities_.resize(step.entities);
    texts_.resize(step.texts);
    polylines_.resize(step.polylines);
    layers_ = std::move(step.layers);
    layer_index_.clear();
    for (std::uint32_t i = 0; i < layers_.size(); ++i) layer_index_.emplace(folded_name(layers_[i].name), i);
    current_ = step.current;
    limmin_ = step.limmin;
    limmax_ = step.limmax;
    return undone;
}

bool Drawing::set_symbol(const std::string& name, const std::vector<host::Value>& values)
{
    if (!symbol_name(name)) return false;
    for (const host::Value& v : values)
        if (!symbol_value(v)) return false;
    if (values.empty())
        symbols_.erase(folded_name(name));
    else
        symbols_[folded_name(name)] = values;
    return true;
}

std::optional<std::uint32_t> Drawing::find_layer(const std::string& name) const
{
    auto found = layer_index_.find(folded_name(name));
    if (found == layer_index_.end()) return std::nullopt;
    return found->second;
}

std::uint32_t Drawing::make_layer(const std::string& name)
{
    auto [at, made] = layer_index_.try_emplace(folded_name(name), static_cast<std::uint32_t>(layers_.size()));
    if (made) {
        layers_.push_back(Layer{name, 7});
        if (listener_) listener_->layer_changed(at->second);
    }
    return at->second;
}

void Drawing::set_colour(std::uint32_t layer, int colour)
{
    layers_.at(layer).colour = colour;
    layers_[layer].true_colour = Layer::no_true_colour;  // an index replaces a true colour
    if (listener_) listener_->layer_changed(layer);
}

void Drawing::set_lineweight(std::uint32_t layer, int lineweight)
{
    layers_.at(layer).lineweight = lineweight;
    if (listener_) listener_->layer_changed(layer);
}

void Drawing::set_linetype(std::uint32_t layer, int linetype)
{
    layers_.at(layer).linetype = linetype;
    if (listener_) listener_->layer_changed(layer);
}

void Drawing::set_true_colour(std::uint32_t layer, int rgb, int colour)
{
    Layer& l = layers_.at(layer);
    l.true_colour = rgb;
    l.colour = colour;
    if (listener_) listener_->layer_changed(layer);
}

std::optional<int> Drawing::find_linetype(const std::string& name) const
{
    for (std::size_t i = 0; i < linetypes_.size(); ++i)
        if (same_name(linetypes_[i].name, name)) return static_cast<int>(i);
    return std::nullopt;
}

void Drawing::define_linetype(LinetypeData linetype)
{
    if (std::optional<int> i = find_linetype(linetype.name)) {
        linetypes_[static_cast<std::size_t>(*i)] = std::move(linetype);
        for (std::uint32_t layer = 0; layer < layers_.size(); ++layer)
            if (layers_[layer].linetype == *i && listener_) listener_->layer_changed(layer);
    } else {
        linetypes_.push_back(std::move(linetype));
    }
}

int Drawing::effective_lineweight(const Entity& e) const
{
    int own = e.lineweight;
    if (own == host::lineweight_by_layer) own = layers_[e.layer].lineweight;
    return own >= 0 ? own : host::lineweight_default;
}

void Drawing::set_limmin(Point p)
{
    limmin_ = p;
    if (listener_) listener_->limits_changed();
}

void Drawing::set_limmax(Point p)
{
    limmax_ = p;
    if (listener_) listener_->limits_changed();
}

void Drawing::add_on_current(EntityKind kind, Point a, Point b, double r, std::uint32_t extra)
{
    Entity e;
    e.kind = kind;
    e.layer = current_;
    e.a = a;
    e.b = b;
    e.r = r;
    e.extra = extra;
    entities_.push_back(e);
    if (listener_) listener_->entity_added(e);
}

void Drawing::add_line(Point a, Point b) { add_on_current(EntityKind::Line, a, b, 0, 0); }

void Drawing::add_circle(Point centre, double radius)
{
    add_on_current(EntityKind::Circle, centre, {}, radius, 0);
}

void Drawing::add_arc(Point centre, double radius, double start_deg, double end_deg)
{
    add_on_current(EntityKind::Arc, centre, {start_deg, end_deg, 0}, radius, 0);
}

namespace {

// Stores value at the end of store; its index there.
template <class T>
std::uint32_t appended(std::vector<T>& store, T value)
{
    store.push_back(std::move(value));
    return static_cast<std::uint32_t>(store.size() - 1);
}

}  // namespace

std::uint32_t Drawing::add_text_data(TextData t) { return appended(texts_, std::move(t)); }

std::uint32_t Drawing::add_polyline_data(PolylineData p) { return appended(polylines_, std::move(p)); }

std::uint32_t Drawing::add_hatch_data(HatchData h) { return appended(hatches_, std::move(h)); }

std::uint32_t Drawing::add_spline_data(SplineData s) { return appended(splines_, std::move(s)); }

void Drawing::add_text(Point at, double height, double rotation_deg, TextData text)
{
    add_on_current(EntityKind::Text, at, {rotation_deg, 0, 0}, height, add_text_data(std::move(text)));
}

void Drawing::add_polyline(PolylineData poly)
{
    add_on_current(EntityKind::Polyline, {}, {}, 0, add_polyline_data(std::move(poly)));
}

void Drawing::add_entity(Entity e, std::uint32_t layer)
{
    e.layer = layer;
    entities_.push_back(e);
    if (listener_) listener_->entity_added(e);
}

}  // namespace cadhost
