// Corps-instruction targets and sortie dispatch: key provinces, threats and friendly
// objects, troop rounding, and the raising of units toward a target, toward the nearest
// targets and from a sortie plan, which never touches the player's no-horses option.
#include "game/command/military/sortie_dispatch.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/ai/analysis/march_distances.h"
#include "game/army/butai.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Provinces 0..3 in a row. The own clan's corps holds S1 and S2 (province 0) and S3
// (province 3, far away by road); the enemy holds T (province 1) and F (province 3). Roads:
// S1-T, S2-T, S3-F, F-T.
class SortieDispatchTest : public ::testing::Test {
 protected:
  // S1 founds the corps, and S2 and S3 join it through the last argument, so the three draw on one
  // stock of supplies and horses although S3 lies far away.
  SortieDispatchTest() : world_(4) {
    // With a minimum of 300, nothing held back, horses at 10 percent and no guns, a base of 2,000
    // can send all its soldiers with 200 horses.
    world_.Params()
        .Set(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN, 0)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER, 0)
        .Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500)
        .Set(ParamId::BUTAI_CARRY_GUNBA_PARAM, 10)
        .Set(ParamId::BUTAI_CARRY_TEPPOU_PARAM, 0);
    own_ = world_.Clan(1);
    enemy_ = world_.Clan(2);
    s1_ = world_.PlaceIn(100, own_, 0, false);
    corps_ = s1_->GetGundan();
    s2_ = world_.PlaceIn(101, own_, 0, false, corps_);
    s3_ = world_.PlaceIn(102, own_, 3, false, corps_);
    target_ = world_.PlaceIn(103, enemy_, 1);
    far_ = world_.PlaceIn(104, enemy_, 3, false);
    // The pairs are positions in the list of bases above: {0, 3} joins S1 and T, {4, 3} joins F
    // and T.
    world_.BuildRoads({{s1_, {0, 0}},
                       {s2_, {10000, 0}},
                       {s3_, {400000, 0}},
                       {target_, {5000, 20000}},
                       {far_, {390000, 0}}},
                      {{0, 3}, {1, 3}, {2, 4}, {4, 3}});
    // At 10,000 a day S3 is one day from F, while T and F lie about 385,000 apart in a straight
    // line, more than 38 days. This gap decides which base can serve which target in the
    // nearest-target tests.
    SetMarchDistances(10000, 0);
    corps_->SetSupplies(1000000);
    corps_->SetHorses(100000);
    for (CKyoten* base : {s1_, s2_, s3_}) {
      // Soldiers alone are not enough, as a unit also needs officers to lead it; two at each base
      // leave no source short of them.
      world_.SetSoldiers(base, 2000);
      world_.AddGeneral(base);
      world_.AddGeneral(base);
    }
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
  }
  ~SortieDispatchTest() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  // Dispatching empties the source list it is given, so the tests build a new one for each call.
  static GameList<CKyoten*> List(std::initializer_list<CKyoten*> bases) { return {bases}; }

  fixtures::AiProvinceWorld world_;
  CSystemOptions savedOptions_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* s1_ = nullptr;
  CKyoten* s2_ = nullptr;
  CKyoten* s3_ = nullptr;
  CKyoten* target_ = nullptr;
  CKyoten* far_ = nullptr;
};

TEST_F(SortieDispatchTest, KeyProvincesAreFrontLineBasesAndEveryMainCastleWithItsNeighbours) {
  std::vector<CKuni*> keys;
  CollectGundanKeyKuni(corps_, keys);
  EXPECT_TRUE(keys.empty());
  world_.SetFrontLine(s3_);
  CollectGundanKeyKuni(corps_, keys);
  EXPECT_EQ(keys, (std::vector<CKuni*>{world_.Kuni(3)}));
  // A main castle brings its province and the neighbours although it is not on the front.
  world_.World().SetHonjou(s1_, true);
  // S1 is taken off the front so that province 0 can come from the main castle alone.
  world_.SetFrontLine(s1_, false);
  // S1 brings its own province 0 and the neighbour 1, and S3 on the front still brings 3. The
  // result is in province order and holds 3 once, although the vector already contained it from
  // the call before.
  CollectGundanKeyKuni(corps_, keys);
  EXPECT_EQ(keys, (std::vector<CKuni*>{world_.Kuni(0), world_.Kuni(1), world_.Kuni(3)}));
}

TEST_F(SortieDispatchTest, ThreatsAndFriendsLieInTheOtherCorpsKeyProvinces) {
  CGundan* other = world_.NewCorps(own_);
  // This base is the other corps' main castle in province 0, so that corps' key provinces are 0
  // and 1. T lies inside them; F and S3 in province 3 do not.
  CKyoten* home = world_.PlaceIn(105, own_, 0, true, other);
  CButai* enemyUnit = world_.AddUnit(target_, 1000);
  world_.World().SetMapObjectSeiryoku(enemyUnit, enemy_);
  CButai* ownUnit = world_.AddUnit(home, 500);
  // The units are stood at T in province 1 and at S1 in province 0, both key provinces of the
  // other corps.
  enemyUnit->SetCurrentNode(GetKyotenNetworkVertex(target_));
  ownUnit->SetCurrentNode(GetKyotenNetworkVertex(s1_));
  GameList<CMapObject*> threats;
  // The enemy base T (province 1, next to the main castle) and its unit count; F does not.
  EXPECT_EQ(CountGundanThreats(corps_, other, &threats, false), 2);
  EXPECT_EQ(threats, (GameList<CMapObject*>{target_, enemyUnit}));
  GameList<CMapObject*> friends;
  EXPECT_EQ(CountGundanFriendlyUnits(corps_, other, &friends), 1);
  EXPECT_EQ(friends.front(), ownUnit);
  GameList<CMapObject*> bases;
  // Bases of both corps count, including the main castle itself; S3 is left out for its province.
  EXPECT_EQ(CountGundanFriendlyKyoten(corps_, other, &bases), 3);
  EXPECT_EQ(bases, (GameList<CMapObject*>{s1_, s2_, home}));
  // A tribe's unit is in the excluded state: neither a threat nor a friend.
  enemyUnit->SetFlags(enemyUnit->GetFlags() | CButai::kFlagTribeUnit);
  ownUnit->SetFlags(ownUnit->GetFlags() | CButai::kFlagTribeUnit);
  EXPECT_EQ(CountGundanThreats(corps_, other, nullptr, false), 1);
  EXPECT_EQ(CountGundanFriendlyUnits(corps_, other, nullptr), 0);
  EXPECT_EQ(CountGundanThreats(nullptr, other, nullptr, false), 0);
}

TEST_F(SortieDispatchTest, TroopsReadInWholeThousandsAndAtLeastAThousand) {
  // Amounts are cut down to whole thousands, never rounded up, except that anything below 1,000
  // reads as 1,000: 1,999 gives 1,000 and 45,678 gives 45,000.
  struct {
    std::int32_t soldiers, rounded;
  } const cases[] = {{0, 1000}, {999, 1000}, {1999, 1000}, {2000, 2000}, {45678, 45000}};
  for (const auto& c : cases) EXPECT_EQ(RoundTroops(c.soldiers), c.rounded) << c.soldiers;
  world_.SetSoldiers(s1_, 2500);
  EXPECT_EQ(CalcObjectTroopsRounded(s1_), 2000);
  // The floor of 1,000 is for real objects; no object at all gives 0.
  EXPECT_EQ(CalcObjectTroopsRounded(nullptr), 0);
  EXPECT_STREQ(FormatApproxTroops(3000), "About 3000");
  // The soldiers stay at 2,500 while the class drops from 4 to 3, so the front line counts as well
  // as the troops.
  EXPECT_EQ(GetSortieTroopClass(s1_), 4);
  world_.SetFrontLine(s1_);
  EXPECT_EQ(GetSortieTroopClass(s1_), 3);
}

TEST_F(SortieDispatchTest, AvailableTroopsAddWhatTheSourcesCanSend) {
  // The object's own troops count, read in thousands: 500 becomes 1,000 even without sources. S3
  // with S1 and S2 gives 2,000 three times, or 6,000.
  world_.SetSoldiers(target_, 500);
  EXPECT_EQ(CalcAvailableTroops(target_, {}), 1000);
  EXPECT_EQ(CalcAvailableTroops(s3_, List({s1_, s2_})), 6000);
  EXPECT_EQ(CalcAvailableTroops(nullptr, List({s1_})), 0);
}

TEST_F(SortieDispatchTest, ABudgetRaisesUnitsUntilSpentAndPassesOverBasesThatCanSendNothing) {
  world_.SetSoldiers(s1_, 0);
  GameList<CKyoten*> sources = List({s1_, s2_, s3_});
  GameList<CButai*> units;
  // S1 has no soldiers and is passed over. S2 sends 2,000, which leaves 500 of the 2,500 unspent,
  // so S3 has to raise a second unit.
  DispatchToTarget(sources, target_, 2500, &units, false, false);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units.front()->GetHomeKyoten(), s2_);
  EXPECT_EQ(units.back()->GetHomeKyoten(), s3_);
  EXPECT_EQ(units.front()->GetSoldiers(), 2000);
  // Every base that was tried leaves the list, also S1, which sent nothing.
  EXPECT_TRUE(sources.empty());
  EXPECT_FALSE(units.front()->Officers().empty());
}

TEST_F(SortieDispatchTest, ReturnAndGoalFlagsMarkTheUnit) {
  GameList<CKyoten*> sources = List({s1_});
  GameList<CButai*> units;
  // A budget of 100 is below the smallest sortie, yet it still raises one unit: the budget decides
  // when to stop, not how large a unit is.
  DispatchToTarget(sources, target_, 100, &units, true, true);
  ASSERT_EQ(units.size(), 1u);
  CButai* unit = units.front();
  EXPECT_NE(unit->GetAiFlags() & kButaiAiFlagReturns, 0);
  // The home base comes first and the target last, and the target is stored once more as the
  // unit's goal.
  ASSERT_EQ(unit->Waypoints().size(), 2u);
  EXPECT_EQ(unit->Waypoints().front().GetKyotenRaw(), s1_);
  EXPECT_EQ(unit->Waypoints().back().GetKyotenRaw(), target_);
  EXPECT_EQ(unit->UnitGoal().GetKyotenRaw(), target_);
}

TEST_F(SortieDispatchTest, DispatchSizesHorsesWithoutTouchingThePlayersNoHorsesOption) {
  own_->SetPlayer(true);
  // The option has an effect only for the lord's corps, so without this the test would prove
  // nothing.
  ASSERT_TRUE(corps_->IsPlayerLordCorps());
  SetSortieNoHorses(1);
  GameList<CKyoten*> sources = List({s1_});
  GameList<CButai*> units;
  DispatchToTarget(sources, target_, 100, &units, false, false);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_TRUE(units.front()->HasFlags(CButai::kFlagCavalry));
  // The 2,000 soldiers take 10 percent, 200 horses, despite the option, which still has to read 1
  // afterwards.
  EXPECT_EQ(corps_->GetHorses(), 100000 - 200);
  EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().Get(kOptionSortieNoHorses), 1);
  GameList<CMapObject*> targets{target_};
  sources = List({s2_});
  DispatchToNearest(targets, sources, &units);
  // New units are added behind those already in the list; it is not cleared first.
  EXPECT_EQ(units.size(), 2u);
  EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().Get(kOptionSortieNoHorses), 1);
}

TEST_F(SortieDispatchTest, NearestDispatchRetriesATargetWithTheNextNearestBase) {
  // S1 is nearest to T but can send nothing; S2 comes next. F is reached only from S3.
  world_.SetSoldiers(s1_, 0);
  GameList<CMapObject*> targets{target_, far_};
  // S3 stands before S2 here on purpose: the second try for T must follow the distance and not the
  // order of the list.
  GameList<CKyoten*> sources = List({s1_, s3_, s2_});
  GameList<CButai*> units;
  DispatchToNearest(targets, sources, &units);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units.front()->GetHomeKyoten(), s2_);
  EXPECT_EQ(units.front()->RequestedDestination().GetKyotenRaw(), target_);
  EXPECT_EQ(units.back()->GetHomeKyoten(), s3_);
  // Both lists are used up, so a caller who needs them later has to keep copies.
  EXPECT_TRUE(targets.empty());
  EXPECT_TRUE(sources.empty());
}

TEST_F(SortieDispatchTest, ATargetNoSourceReachesIsDropped) {
  SetMarchDistances(1000, 0);  // F now lies far beyond 30 days
  // S1 is about 20,600 from T, some 21 days at 1,000 a day, and so still in reach. F stands first,
  // which shows that dropping it does not use up the only source.
  GameList<CMapObject*> targets{far_, target_};
  GameList<CKyoten*> sources = List({s1_});
  GameList<CButai*> units;
  DispatchToNearest(targets, sources, &units);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units.front()->RequestedDestination().GetKyotenRaw(), target_);
}

TEST_F(SortieDispatchTest, ASortiePlanRaisesItsUnitAndIsEmptiedAfterwards) {
  CSortiePlan plan;
  plan.officers.assign(s1_->Residents(0)->begin(), s1_->Residents(0)->end());
  plan.base = s1_;
  plan.soldiers = 1500;
  plan.horses = 150;
  plan.guns = 0;
  plan.goal.SetKyoten(target_);
  // Slots 0 and 1 stay empty. They are skipped, so the unit gets a single waypoint rather than
  // three.
  plan.waypoints[2].SetKyoten(s2_);
  GameList<CButai*> units;
  CButai* unit = DispatchSortiePlan(plan, &units);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(units.front(), unit);
  EXPECT_EQ(unit->GetSoldiers(), 1500);
  EXPECT_EQ(unit->Officers().size(), 2u);
  ASSERT_EQ(unit->Waypoints().size(), 1u);
  EXPECT_EQ(unit->Waypoints().front().GetKyotenRaw(), s2_);
  // The plan is cleared field by field after the dispatch, so the same object can be filled again
  // without old officers or waypoints.
  EXPECT_TRUE(plan.officers.empty());
  EXPECT_EQ(plan.base, nullptr);
  EXPECT_EQ(plan.soldiers + plan.horses + plan.guns, 0);
  EXPECT_TRUE(plan.goal.IsEmpty());
  EXPECT_TRUE(std::all_of(plan.waypoints.begin(), plan.waypoints.end(),
                          [](const CEntityRef& r) { return r.IsEmpty(); }));
}

TEST_F(SortieDispatchTest, ListCountsAndTrayMarkersTakeOnlyActiveObjects) {
  CButai* unit = world_.AddUnit(s1_, 100);
  CButai* gone = world_.AddUnit(s1_, 100);
  world_.World().SetInactive(gone);
  const GameList<CMapObject*> list{s1_, unit, gone, target_};
  // Bases of either clan count, here S1 and T.
  EXPECT_EQ(CountKyotenIn(list), 2);
  EXPECT_EQ(CountActiveButaiIn(list), 1);
  // The recorder is a local object, so the previous presentation must be back in place before the
  // test ends.
  CRecordingPresentation recorder;
  ISimPresentation* previous = SetSimPresentation(&recorder);
  ClearHudMarkers(list);
  SetSimPresentation(previous);
  // Removals follow the order of the list, and the inactive unit gets none.
  EXPECT_EQ(recorder.trayRemovals, (std::vector<const CMapObject*>{s1_, unit, target_}));
}

}  // namespace
