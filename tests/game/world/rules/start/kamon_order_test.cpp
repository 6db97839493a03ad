// The crest choice's list: the display order without the crests living clans bear, the
// crest being edited kept.
#include "game/world/rules/start/kamon_order.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"

namespace {

TEST(KamonOrderTest, TheOrderHoldsOneHundredFortyDistinctCrests) {
  const std::set<std::int32_t> distinct(kKamonDisplayOrder.begin(), kKamonDisplayOrder.end());
  EXPECT_EQ(distinct.size(), 140u);
}

TEST(KamonOrderTest, LivingClansCrestsAreHiddenExceptTheOneEdited) {
  fixtures::TestWorld world;
  std::vector<std::int32_t> crests = BuildOfferedCrests(-1);
  ASSERT_EQ(crests.size(), 140u);
  EXPECT_EQ(std::vector<std::int32_t>(crests.begin(), crests.begin() + 6),
            (std::vector<std::int32_t>{182, 36, 86, 91, 92, 112}));
  CSeiryoku& a = world.Seiryoku(1);
  CSeiryoku& b = world.Seiryoku(2);
  world.MakeSeiryokuValid(&a);
  world.MakeSeiryokuValid(&b);
  a.SetKamon(36);
  b.SetKamon(5);
  crests = BuildOfferedCrests(-1);
  EXPECT_EQ(crests.size(), 138u);
  EXPECT_EQ(std::vector<std::int32_t>(crests.begin(), crests.begin() + 6),
            (std::vector<std::int32_t>{182, 86, 91, 92, 112, 0}));
  // The clan being edited keeps its crest on offer, in its place.
  crests = BuildOfferedCrests(5);
  EXPECT_EQ(crests.size(), 139u);
  EXPECT_EQ(FindCrestPosition(crests, 5), 8);
  EXPECT_EQ(FindCrestPosition(crests, 36), 0);       // absent
  EXPECT_EQ(FindCrestPosition(crests, 256 + 5), 8);  // the low byte compared
}

}  // namespace
