// The machinery the think modules share: the walk over a clan's stationed units, the
// corps' proposal counters and target slots, route handles and the route request, and the
// clan analysis the queue caches for one game step.
#include "game/ai/think/nested_range.h"

#include "fixtures/world/ai/think_world.h"
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using fixtures::ThinkWorld;

// GoogleTest builds a new w_ for each test, but the route pool, the route search and the analysis
// builder are reached through free or static functions. Tests that touch those measure against a
// starting value, set every field again or put the earlier object back.
class ThinkSharedTest : public ::testing::Test {
 protected:
  ThinkWorld w_;
};

TEST_F(ThinkSharedTest, TheClanWalkVisitsUnitsCorpsByCorpsAndBaseByBase) {
  // Corps 1 holds A (units 20, 21) and R (none), corps 300 holds nothing, corps 301 holds a
  // base at v2 with unit 22.
  CGundan* empty = w_.world.World().GetGundan(300);
  CGundan* third = w_.world.World().GetGundan(301);
  // Corps 300 joins before 301 and stays without bases, so the walk has to step over an empty
  // corps to reach unit 22, just as it steps over R inside corps 1.
  for (CGundan* corps : {empty, third}) {
    w_.world.MakeGundanValid(corps, w_.Clan(1));
    w_.Clan(1)->AddGundan(corps, false);
  }
  CKyoten* far = w_.map.PlaceBase(102, w_.Clan(1), w_.v[2]);
  // Membership has two sides, the corps' base list and the base's own corps pointer, so the move
  // changes both. If far also stayed in corps 1's list, two corps would name it and unit 22 could
  // be visited twice.
  w_.Corps(1)->RemoveMemberBase(far);
  third->AddMemberBase(far);
  far->SetGundan(third);
  CButai* u20 = w_.Unit(20, 1, w_.v[0], 100, 9, w_.baseA);
  CButai* u21 = w_.Unit(21, 1, w_.v[0], 100, 9, w_.baseA);
  CButai* u22 = w_.Unit(22, 1, w_.v[2], 100, 9, far);
  std::vector<CButai*> seen;
  for (CNestedRange it = ClanUnitsBegin(*w_.Clan(1)); it != ClanUnitsEnd(*w_.Clan(1)); ++it)
    seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<CButai*>{u20, u21, u22}));
  EXPECT_TRUE(ClanUnitsBegin(*w_.Clan(2)) == ClanUnitsEnd(*w_.Clan(2))) << "no units: empty";
}

TEST_F(ThinkSharedTest, CorpsCountersAndSlotsOutsideTheirRangeAreInert) {
  CGundan* corps = w_.Corps(1);
  corps->SetCountdown(12, 4);
  corps->SetCountdown(13, 5);
  // Read after the write to 13, so this also shows that the ignored write did not spill into the
  // last valid counter.
  EXPECT_EQ(corps->GetCountdown(12), 4);
  EXPECT_EQ(corps->GetCountdown(13), 0) << "counter 13 reads 0, and the write was ignored";
  corps->SetDesignatedBase(3, w_.baseE);
  EXPECT_EQ(corps->GetDesignatedBase(3), w_.baseE);
  EXPECT_EQ(corps->GetDesignatedBase(4), nullptr);
}

TEST_F(ThinkSharedTest, ARouteHandleGivesItsIdBackExactlyOnce) {
  CRoutePool& pool = GetRoadRoutePool();
  // The pool is shared, so the test compares with this count rather than with a fixed number.
  const std::int32_t freeIds = pool.FreeIdCount();
  CRoute empty;
  EXPECT_EQ(empty.Release(), -1);
  EXPECT_EQ(empty.Release(), -1) << "a second release is harmless";
  {
    CRoute route;
    ASSERT_TRUE(route.EnsureId());
    const std::int32_t id = route.GetId();
    CRoute moved(std::move(route));
    // Reading the moved-from handle is intended: it must hold -1, or two destructors would own the
    // same id.
    EXPECT_EQ(route.GetId(), -1) << "the moved-from handle holds nothing";
    EXPECT_EQ(moved.GetId(), id);
    EXPECT_EQ(pool.FreeIdCount(), freeIds - 1);
    CRoute target;
    target = std::move(moved);
    EXPECT_EQ(target.Release(), id);
    EXPECT_EQ(target.Release(), -1);
    EXPECT_EQ(pool.FreeIdCount(), freeIds);
  }
  // Three handles have just been destroyed, all already without an id; a second return would push
  // the count above freeIds.
  EXPECT_EQ(pool.FreeIdCount(), freeIds) << "destroying released handles gives nothing back";
}

TEST_F(ThinkSharedTest, ARouteRequestKeepsNothingOfAnEarlierSetUp) {
  CRouteSearch& search = CRouteSearch::GetInstance();
  GameList<CEntityRef> avoid(1);
  // Flags and limit get values that differ from the next call's 0 and -1, so anything left over
  // would show.
  search.Setup(CRouteSearch::kCorridor, w_.baseA, &avoid, 7, nullptr);
  EXPECT_EQ(search.GetOriginClan(), w_.Clan(1)) << "a base speaks for its clan";
  CButai* tribe = w_.Unit(20, 2, w_.v[1], 100, 9, nullptr);
  // Units 20 and 21 both belong to clan 2 and differ in this flag, which alone turns the origin
  // clan into null.
  tribe->SetFlags(tribe->GetFlags() | CButai::kFlagTribeUnit);
  search.Setup(0, tribe, nullptr, -1, nullptr);
  EXPECT_EQ(search.GetFlags(), 0u);
  EXPECT_EQ(search.GetLimit(), -1);
  EXPECT_EQ(search.GetOriginClan(), nullptr) << "a tribe's unit speaks for no clan";
  CButai* unit = w_.Unit(21, 2, w_.v[1], 100, 9, nullptr);
  search.Setup(0, unit, nullptr, -1, nullptr);
  EXPECT_EQ(search.GetOriginClan(), w_.Clan(2));
}

TEST_F(ThinkSharedTest, TheAnalysisIsBuiltOncePerClanRunInAStep) {
  CGundan* second = w_.world.World().GetGundan(300);
  w_.world.MakeGundanValid(second, w_.Clan(1));
  w_.Clan(1)->AddGundan(second, false);
  // A1, A2, B1, A3 in one step: A, B, A.
  for (CGundan* corps : {w_.Corps(1), second, w_.Corps(2), w_.Corps(1)}) ThinkAnalysisFor(corps);
  // Four calls give three builds: the second corps reuses clan 1's analysis, clan 2 then displaces
  // it, and the last call has to build clan 1 again.
  EXPECT_EQ(w_.analysis.builds,
            (std::vector<const CSeiryoku*>{w_.Clan(1), w_.Clan(2), w_.Clan(1)}));
  // Without this step the next call would find clan 1 still cached and the count would stay at 3.
  w_.world.GameState().GetCommandCandidates().Step();  // the step ends: the cache goes
  ThinkAnalysisFor(w_.Corps(1));
  EXPECT_EQ(w_.analysis.builds.size(), 4u);
}

TEST_F(ThinkSharedTest, AUnitAtTwoBasesCountsHalfItsSoldiersAgainstEach) {
  IAiClanAnalysisBuilder* standIn = SetAiClanAnalysisBuilder(nullptr);
  CButai* enemy = w_.Unit(20, 2, w_.v[1], 1001, 0, w_.baseE);
  // The number of entries in this map is the divisor: 1001 soldiers over two bases give 500 each
  // in whole numbers, and the odd soldier is dropped.
  enemy->NearbyBases()[w_.baseA] = 0;
  enemy->NearbyBases()[w_.baseR] = 0;
  AiClanAnalysis* analysis = ThinkAnalysisFor(w_.Corps(1));
  ASSERT_NE(analysis, nullptr);
  EXPECT_EQ(analysis->threatSoldiers.at(w_.baseA), 500);
  EXPECT_EQ(analysis->threatSoldiers.at(w_.baseR), 500);
  SetAiClanAnalysisBuilder(standIn);
}

// A clan's defended bases are the active bases its table names for the other clans, and a
// table emptied again lists none.
TEST_F(ThinkSharedTest, TheDefendedBasesAreTheActiveOnesTheTableNamesForOtherClans) {
  CSeiryoku* own = w_.Clan(1);
  // The list starts with R in it, so the empty result proves that the call clears old content
  // before filling.
  GameList<CKyoten*> out = {w_.baseR};
  ListEngunKyoten(own, out);
  EXPECT_TRUE(out.empty());
  own->SetEngunDefence(w_.Clan(2)->GetIndex(), w_.baseE);
  // A is a base of the clan itself, entered under the clan's own index; the listing must skip it
  // because of that index.
  own->SetEngunDefence(own->GetIndex(), w_.baseA);
  ListEngunKyoten(own, out);
  EXPECT_EQ(out, GameList<CKyoten*>{w_.baseE}) << "the clan's own entry is no defence";
  own->SetEngunDefence(w_.Clan(2)->GetIndex(), nullptr);
  ListEngunKyoten(own, out);
  EXPECT_TRUE(out.empty()) << "only the own entry is left";
  ListEngunKyoten(nullptr, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
