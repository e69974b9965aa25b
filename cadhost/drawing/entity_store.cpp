#include <algorithm>
#include <bit>

#include "drawing.h"

namespace cadhost {
namespace {

bool is_plus_zero(double v) { return std::bit_cast<std::uint64_t>(v) == 0; }

// A line that its four coordinates and its layer give back whole.
bool compact_line(const Entity& e)
{
    return e.kind == EntityKind::Line && e.extra == 0 && is_plus_zero(e.r) && is_plus_zero(e.a.z) &&
           is_plus_zero(e.b.z);
}

}  // namespace

EntityStore::const_iterator& EntityStore::const_iterator::operator++()
{
    ++index_;
    if (run_ + 1 < store_->runs_.size() && store_->runs_[run_ + 1].first == index_) ++run_;
    return *this;
}

void EntityStore::push_back(const Entity& e)
{
    const bool compact = compact_line(e);
    if (runs_.empty() || runs_.back().compact != compact || (compact && runs_.back().layer != e.layer))
        runs_.push_back({size_, compact ? lines_.size() : whole_.size(), compact ? e.layer : 0, compact});
    if (compact)
        lines_.push_back({e.a.x, e.a.y, e.b.x, e.b.y});
    else
        whole_.push_back(e);
    ++size_;
}

void EntityStore::clear()
{
    runs_.clear();
    lines_.clear();
    whole_.clear();
    size_ = 0;
}

std::size_t EntityStore::run_of(std::size_t i) const
{
    auto after = std::upper_bound(runs_.begin(), runs_.end(), i,
                                  [](std::size_t n, const Run& r) { return n < r.first; });
    return static_cast<std::size_t>(after - runs_.begin()) - 1;
}

Entity EntityStore::at_run(std::size_t run, std::size_t i) const
{
    const Run& r = runs_[run];
    const std::size_t at = r.column_first + (i - r.first);
    if (!r.compact) return whole_[at];
    const LineCoords& c = lines_[at];
    Entity e;
    e.kind = EntityKind::Line;
    e.layer = r.layer;
    e.a = {c.x1, c.y1, 0.0};
    e.b = {c.x2, c.y2, 0.0};
    return e;
}

}  // namespace cadhost
