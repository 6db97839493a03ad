// The war council's route cache: a lookup passes over freed slots, storing a unit's route
// twice keeps one entry, units of one home base are dropped together, a full cache or a
// closed one stores nothing, and Close zeroes every slot.
#include "game/screens/command/panels/military/gungi_route_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/world.h"

namespace {

namespace grc = gungi_route_cache;

class GungiRouteCacheTest : public ::testing::Test {
 protected:
  // Units 0..n of the world's table: unit i starts its probe at slot i % 256.
  CButai* Unit(std::int32_t i) { return world_.World().GetButai(i); }
  // Node pointers stand for themselves: the cache only copies them.
  std::vector<const CMapGraphElement*> Nodes(std::size_t n, std::uintptr_t tag) {
    std::vector<const CMapGraphElement*> nodes;
    for (std::size_t i = 0; i < n; ++i)
      nodes.push_back(reinterpret_cast<const CMapGraphElement*>((tag << 16) + 8 * (i + 1)));
    return nodes;
  }

  fixtures::TestWorld world_;
  CGungiRouteCache cache_;
};

TEST_F(GungiRouteCacheTest, ALookupPassesOverFreedSlotsAndARepeatKeepsOneEntry) {
  cache_.Open();
  // Units 1 and 257 share the home slot 1; 257 lands in slot 2.
  CButai* a = Unit(1);
  CButai* b = Unit(257);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  cache_.Store(a, Nodes(3, 1));
  cache_.Store(b, Nodes(4, 2));
  cache_.Drop(a);
  ASSERT_EQ(cache_.Find(b).size(), 4u);
  EXPECT_EQ(cache_.Find(b)[3], Nodes(4, 2)[3]);
  cache_.Store(b, Nodes(5, 3));
  cache_.Store(b, Nodes(6, 4));
  EXPECT_EQ(cache_.Count(), 1u);
  EXPECT_EQ(cache_.Find(b).size(), 6u);
  EXPECT_TRUE(cache_.Find(a).empty());
  // An empty route stores nothing.
  cache_.Store(a, {});
  EXPECT_TRUE(cache_.Find(a).empty());
}

TEST_F(GungiRouteCacheTest, TheUnitsOfAHomeBaseAreDroppedTogether) {
  cache_.Open();
  for (std::int32_t i = 0; i < 6; ++i) cache_.Store(Unit(i), Nodes(2, std::uintptr_t(i + 1)));
  cache_.DropWhere([](const CButai* unit) { return unit->GetIndex() % 2 == 0; });
  EXPECT_EQ(cache_.Count(), 3u);
  EXPECT_TRUE(cache_.Find(Unit(2)).empty());
  EXPECT_EQ(cache_.Find(Unit(3)).size(), 2u);
}

TEST_F(GungiRouteCacheTest, AFullOrClosedCacheStoresNothingAndCloseZeroesEverySlot) {
  cache_.Store(Unit(1), Nodes(2, 1));
  EXPECT_EQ(cache_.Count(), 0u);
  cache_.Open();
  for (std::int32_t i = 0; i <= static_cast<std::int32_t>(grc::kSlots); ++i) {
    ASSERT_NE(Unit(i), nullptr) << i;
    cache_.Store(Unit(i), Nodes(1, std::uintptr_t(i + 1)));
  }
  EXPECT_EQ(cache_.Count(), grc::kSlots);
  EXPECT_TRUE(cache_.Find(Unit(static_cast<std::int32_t>(grc::kSlots))).empty());
  // A route larger than the arena is not cached.
  cache_.Drop(Unit(0));
  cache_.Store(Unit(0), Nodes(grc::kArenaBytes / sizeof(void*), 9));
  EXPECT_TRUE(cache_.Find(Unit(0)).empty());
  cache_.Close();
  EXPECT_FALSE(cache_.IsOpen());
  EXPECT_EQ(cache_.Count(), 0u);
  EXPECT_TRUE(cache_.Find(Unit(1)).empty());
}

}  // namespace
