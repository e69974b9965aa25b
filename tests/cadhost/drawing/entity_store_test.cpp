// The drawing's entity store gives back every entity exactly as stored, in
// creation order, whichever way it keeps it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "drawing.h"

using cadhost::Entity;
using cadhost::EntityKind;
using cadhost::EntityStore;

namespace {

// The defaults describe a plain line: no radius, no extra and the layer's lineweight. Cases that
// differ from this spell the values out.
Entity make(EntityKind kind, std::uint32_t layer, cadhost::Point a, cadhost::Point b, double r = 0,
            std::uint32_t extra = 0, std::int16_t lineweight = host::lineweight_by_layer)
{
    Entity e;
    e.lineweight = lineweight;
    e.kind = kind;
    e.layer = layer;
    e.a = a;
    e.b = b;
    e.r = r;
    e.extra = extra;
    return e;
}

// Comparing with == would not do: it treats 0.0 and -0.0 as equal, and a NaN as different from
// itself.
bool same_bits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

void expect_same(const Entity& got, const Entity& want, std::size_t i)
{
    EXPECT_EQ(got.kind, want.kind) << i;
    EXPECT_EQ(got.layer, want.layer) << i;
    EXPECT_EQ(got.lineweight, want.lineweight) << i;
    EXPECT_EQ(got.extra, want.extra) << i;
    const double g[] = {got.a.x, got.a.y, got.a.z, got.b.x, got.b.y, got.b.z, got.r};
    const double w[] = {want.a.x, want.a.y, want.a.z, want.b.x, want.b.y, want.b.z, want.r};
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(same_bits(g[k], w[k])) << "entity " << i << ", value " << k;
}

TEST(EntityStore, GivesBackEveryEntityBitForBitInOrder)
{
    // The smallest positive double and a NaN made with a payload would expose any rounding or
    // conversion on the way through the store.
    const double tiny = 4.9e-324, nan = std::nan("7");
    const std::vector<Entity> kept = {
        make(EntityKind::Line, 0, {1, 2, 0}, {3, 4, 0}),
        make(EntityKind::Line, 0, {0.1, -0.0, 0}, {tiny, 1e308, 0}),  // a run of compact lines
        make(EntityKind::Line, 2, {5, 6, 0}, {7, 8, 0}),              // another layer: a new run
        make(EntityKind::Line, 2, {5, 6, 0}, {7, 8, 0}, 0, 0, 35),    // another lineweight: a new run
        make(EntityKind::Line, 2, {5, 6, 0}, {7, 8, 0}, 0, 0, 35),
        make(EntityKind::Line, 2, {5, 6, -0.0}, {7, 8, 0}),  // z of -0.0 is kept whole
        make(EntityKind::Line, 2, {5, 6, 0}, {7, 8, 1.5}),
        make(EntityKind::Line, 2, {5, 6, 0}, {7, 8, 0}, nan, 3),  // values a line does not use, kept
        make(EntityKind::Circle, 1, {9, 9, 0}, {}, 2.5),
        make(EntityKind::Text, 1, {1, 1, 0}, {30, 0, 0}, 3.5, 4),
        make(EntityKind::Line, 1, {1, 1, 0}, {2, 2, 0}),
        make(EntityKind::Line, 0, {3, 3, 0}, {4, 4, 0}),
        make(EntityKind::Polyline, 0, {}, {}, 0, 1),
        make(EntityKind::Line, 0, {6, 6, 0}, {7, 7, 0}),
    };
    EntityStore store;
    for (const Entity& e : kept) store.push_back(e);
    ASSERT_EQ(store.size(), kept.size());
    std::size_t i = 0;
    // Iterating, indexing and from() are separate ways to reach an entity, and all three have to
    // give the same result across the borders between runs.
    for (const Entity& e : store) {
        expect_same(e, kept[i], i);
        ++i;
    }
    EXPECT_EQ(i, kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        expect_same(store[k], kept[k], k);
        expect_same(*store.from(k), kept[k], k);
    }
    // from() accepts the size itself as a position and then gives end(), so a loop may start there
    // and do nothing.
    EXPECT_TRUE(store.from(kept.size()) == store.end());
    expect_same(store.back(), kept.back(), kept.size() - 1);

    // Cut back anywhere (an undo), then grown again: the same entities.
    for (std::size_t n = 0; n <= kept.size(); ++n) {
        // Trying every length makes some cuts fall inside a run: with n = 4 the cut separates the
        // two lines of lineweight 35. The shortened run then has to grow again, and entities
        // stored in other ways must not leave remains behind.
        EntityStore cut;
        for (const Entity& e : kept) cut.push_back(e);
        cut.resize(n);
        ASSERT_EQ(cut.size(), n);
        for (std::size_t k = n; k < kept.size(); ++k) cut.push_back(kept[k]);
        for (std::size_t k = 0; k < kept.size(); ++k) expect_same(cut[k], kept[k], k);
    }

    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_TRUE(store.begin() == store.end());
    // The first entity after clear() must start a run of its own, with nothing carried over from
    // the last one.
    store.push_back(kept[2]);
    expect_same(store[0], kept[2], 0);
}

}  // namespace
