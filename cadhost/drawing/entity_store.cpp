/*
 * Stores entities in order while keeping plain lines small: these go into lines_ as four
 * coordinates, others into whole_. Each run in runs_ covers neighbouring entities of one sort and
 * says where they begin, both overall and in their column.
 */
#include <algorithm>
#include <bit>
#include <optional>

#include "drawing.h"

namespace cadhost {
namespace {

// Looks at the bits because -0.0 == 0 holds, yet packing a -0.0 away would lose its sign.
bool is_plus_zero(double v) { return std::bit_cast<std::uint64_t>(v) == 0; }

// A line that its four coordinates and its layer give back whole.
bool compact_line(const Entity& e)
{
    return e.kind == EntityKind::Line && e.extra == 0 && is_plus_zero(e.r) && is_plus_zero(e.a.z) &&
           is_plus_zero(e.b.z);
}

}  // namespace

void EntityStore::push_back(const Entity& e)
{
    const bool compact = compact_line(e);
    // Compact lines share their run's layer and lineweight, so a change of either starts a new
    // run. Three lines, a circle and a line give runs starting at 0, 3 and 4.
    if (runs_.empty() || runs_.back().compact != compact ||
        (compact && (runs_.back().layer != e.layer || runs_.back().lineweight != e.lineweight)))
        runs_.push_back({size_, compact ? lines_.size() : whole_.size(), compact ? e.layer : 0,
                         compact ? e.lineweight : std::int16_t{0}, compact});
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

// Only shrinks; a larger n does nothing.
void EntityStore::resize(std::size_t n)
{
    if (n >= size_) return;
    const std::size_t run = run_of(n);
    // A run that begins exactly at n keeps nothing and goes too.
    runs_.resize(n > runs_[run].first ? run + 1 : run);
    size_ = n;
    // Each column keeps what its last run still holds.
    std::optional<std::size_t> lines, whole;
    // Walking backwards, the first run met of each sort fixes its column's length. Cutting the
    // example above to 4 leaves one whole entity and three lines.
    std::size_t end = n;
    for (std::size_t k = runs_.size(); k-- > 0;) {
        const Run& r = runs_[k];
        std::optional<std::size_t>& column = r.compact ? lines : whole;
        if (!column) column = r.column_first + (end - r.first);
        end = r.first;
    }
    lines_.resize(lines.value_or(0));
    whole_.resize(whole.value_or(0));
}

// Needs at least one run. The run before the first one starting after i holds i.
std::size_t EntityStore::run_of(std::size_t i) const
{
    auto after = std::upper_bound(runs_.begin(), runs_.end(), i,
                                  [](std::size_t n, const Run& r) { return n < r.first; });
    return static_cast<std::size_t>(after - runs_.begin()) - 1;
}

}  // namespace cadhost
