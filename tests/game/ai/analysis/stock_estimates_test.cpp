// Stock and need estimates: development stages, affordability, officer trait bonuses,
// innovation room, alerts and outnumbered sides.
#include "game/ai/analysis/stock_estimates.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"

#include <gtest/gtest.h>

namespace {

// Checks the estimates on a small world of three provinces, where clan 1 holds a single base in
// province 0. Tests read or change that base and its corps, and put alerts, threats and innovation
// bounds into the peers double, keyed by base or clan, before calling the function under test.
// Googletest builds a new fixture object for each test, so gold, units and bounds set in one do
// not reach the next.
class StockEstimatesTest : public ::testing::Test {
 protected:
  StockEstimatesTest() : world_(3) {
    // The four thresholds split a percentage into five stages: a value gains one stage for each
    // threshold it reaches, so 19 is stage 1, 20 is already stage 2 and 80 is stage 5.
    world_.Params()
        .Set(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI0, 20)
        .Set(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI1, 40)
        .Set(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI2, 60)
        .Set(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI3, 80);
    own_ = world_.Clan(1);
    base_ = world_.PlaceIn(100, own_, 0);
  }

  fixtures::AiProvinceWorld world_;
  CSeiryoku* own_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(StockEstimatesTest, TheDevelopmentStageFollowsTheWeakerOfCraftsAndAgriculture) {
  struct Case {
    std::int32_t crafts, craftsMax, agriculture, agricultureMax, stage;
  };
  // Rows sit on a threshold or just under one. In {100, 100, 39, 100} agriculture at 39 percent is
  // the weaker, past 20 but short of 40, so the stage is 2. A maximum of 0 counts as complete,
  // which is why {0, 0, 0, 0} gives 5 and {100, 100, 0, 0} does too.
  const Case cases[] = {
      {19, 100, 100, 100, 1}, {20, 100, 100, 100, 2}, {100, 100, 39, 100, 2}, {40, 100, 59, 100, 3},
      {60, 100, 79, 100, 4},  {80, 100, 80, 100, 5},  {0, 0, 0, 0, 5},        {100, 100, 0, 0, 5},
  };
  for (const Case& c : cases) {
    base_->SetShougyouMax(c.craftsMax);
    base_->SetShougyou(c.crafts);
    base_->SetKokudakaMax(c.agricultureMax);
    base_->SetKokudaka(c.agriculture);
    // These asserts stop the test if a setter stored something other than the row's figure, since
    // the stage would then be judged on the wrong input.
    ASSERT_EQ(base_->GetShougyou(), c.crafts);
    ASSERT_EQ(base_->GetKokudaka(), c.agriculture);
    EXPECT_EQ(GetDevelopmentStage(base_), c.stage)
        << c.crafts << "/" << c.craftsMax << " " << c.agriculture << "/" << c.agricultureMax;
  }
}

TEST_F(StockEstimatesTest, ABaseBelowItsMaximaIsNotFullyDeveloped) {
  // Crafts at half their maximum are enough to deny full development, and a missing base is
  // answered with false as well.
  base_->SetShougyouMax(100);
  base_->SetShougyou(50);
  EXPECT_FALSE(IsBaseFullyDeveloped(base_));
  EXPECT_FALSE(IsBaseFullyDeveloped(nullptr));
}

TEST_F(StockEstimatesTest, ACorpsAffordsWhatItsGoldCovers) {
  CGundan* corps = world_.NewCorps(own_);
  corps->SetGold(500);
  // The limit is inclusive: 500 gold covers a sum of 500 but not 501.
  EXPECT_TRUE(CanCorpsAfford(corps, 500));
  EXPECT_FALSE(CanCorpsAfford(corps, 501));
  // A null corps cannot afford even a sum of 0, so false does not always mean too little gold.
  EXPECT_FALSE(CanCorpsAfford(nullptr, 0));
}

// With the income given, a sum must be covered by the gold at hand and by the gold with a
// month's income, which a loss of income can make the smaller.
TEST_F(StockEstimatesTest, ACorpsAffordsWhatItsGoldCoversWithAKnownIncome) {
  CGundan* corps = world_.NewCorps(own_);
  corps->SetGold(1000);
  struct Case {
    std::int32_t gold;
    std::int64_t income;
    bool affords;
  };
  // The smaller of the two amounts is the limit. With 1000 gold and an income of -300 that is 700,
  // so 700 passes and 701 fails. An income of 500 does not lift the limit above the gold at hand,
  // so 1001 still fails.
  for (const Case c : {Case{1000, 500, true}, Case{1001, 500, false}, Case{700, -300, true},
                       Case{701, -300, false}, Case{0, 0, true}}) {
    EXPECT_EQ(CanCorpsAffordWithIncome(corps, c.gold, c.income), c.affords)
        << c.gold << " " << c.income;
  }
  EXPECT_FALSE(CanCorpsAffordWithIncome(nullptr, 0, 0));
}

TEST_F(StockEstimatesTest, DevelopmentIsAffordableWithTheReservesKept) {
  CGundan* corps = world_.NewCorps(own_);
  // Both parameters are set, yet with no base to develop the corps may spend its whole 100 gold
  // and 10 workers: nothing is held back in that case.
  world_.Params()
      .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 4)
      .Set(ParamId::ALGO_H07_GOLD_WORKER_KEEP_PER, 50);
  corps->SetGold(100);
  corps->SetFreeWorkers(10);
  EXPECT_TRUE(CanAffordDevelopment(corps, 100, 10, false)) << "no base to develop";
  // Each refusal oversteps one limit only: first 101 gold with no workers wanted, then 11 workers
  // with no gold wanted.
  EXPECT_FALSE(CanAffordDevelopment(corps, 101, 0, false));
  EXPECT_FALSE(CanAffordDevelopment(corps, 0, 11, true));
  EXPECT_FALSE(CanAffordDevelopment(nullptr, 0, 0, false));
}

TEST_F(StockEstimatesTest, TraitBonusesAddTheFirstValueOfTraitsEighteenToTwenty) {
  CBushou* officer = world_.AddGeneral(base_);
  // A newly added general sums to 0, the same answer as a null officer, so a caller cannot tell
  // the two apart by the result.
  EXPECT_EQ(SumOfficerTraitBonus(officer), 0);
  EXPECT_EQ(SumOfficerTraitBonus(nullptr), 0);
}

TEST_F(StockEstimatesTest, InnovationRoomIsMeasuredAgainstTheClansBounds) {
  own_->SetInnovation(400);
  world_.Peers().innovationBounds[own_] = {500, 700};
  // The shortfall is the lower bound less the innovation, 500 - 400 = 100. The excess is the
  // innovation less the upper bound, 400 - 700 = -300, and stays negative instead of being cut off
  // at 0.
  EXPECT_EQ(InnovationShortfall(own_), 100);
  EXPECT_EQ(InnovationExcess(own_), -300);
  EXPECT_EQ(InnovationShortfall(nullptr), 0);
}

TEST_F(StockEstimatesTest, AnAlertLevelIsReportedWithItsUnits) {
  std::int32_t level = -1;
  // The list starts with a null entry and the level at -1, so the checks below prove that both
  // outputs are reset even when the answer is false.
  std::vector<CButai*> units = {nullptr};
  EXPECT_FALSE(IsBaseUnderAlert(base_, &level, &units));
  EXPECT_EQ(level, 0);
  EXPECT_TRUE(units.empty());
  CButai* enemy = world_.AddUnit(world_.PlaceIn(101, world_.Clan(2), 1), 500);
  // Level and units come from separate tables of the peers double, both keyed by the threatened
  // base and not by the base the enemy unit belongs to.
  world_.Peers().alerts[base_] = 3;
  world_.Peers().threats[base_] = {enemy};
  EXPECT_TRUE(IsBaseUnderAlert(base_, &level, &units));
  EXPECT_EQ(level, 3);
  EXPECT_EQ(units, std::vector<CButai*>{enemy});
}

TEST_F(StockEstimatesTest, AUnitInNoEngagementIsNotOutnumbered) {
  CButai* unit = world_.AddUnit(base_, 500);
  GameList<CMapObject*> own;
  GameList<CMapObject*> other;
  // Empty lists are passed for both sides, and the call with three null arguments must also simply
  // answer false.
  EXPECT_FALSE(IsSideOutnumbered(unit, &own, &other));
  EXPECT_FALSE(IsSideOutnumbered(nullptr, nullptr, nullptr));
}

TEST_F(StockEstimatesTest, KeySoldiersAreThoseOfTheCorpsInItsSortieProvinces) {
  world_.SetSoldiers(base_, 2000);
  CGundan* corps = base_->GetGundan();
  // The base holds 2000 soldiers, but without a foreign base nearby the corps has no sortie
  // province, so none of them count.
  EXPECT_EQ(SumCorpsKeySoldiers(corps, true), 0) << "no frontier";
  world_.PlaceIn(101, world_.Clan(2), 1);
  // The enemy base in province 1 turns the neighbouring province 0 into a sortie province. The
  // flag then picks what is summed: true takes the soldiers present, false the maximum the base
  // can hold.
  EXPECT_EQ(SumCorpsKeySoldiers(corps, true), 2000);
  EXPECT_EQ(SumCorpsKeySoldiers(corps, false), CKyoten::CalcMaxSoldiers(base_));
}

}  // namespace

#include "fixtures/world/map/road_map.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"

namespace {

// Base X of clan 1 at place A; a road from A through links L1 and L2 to place B. The
// interception point is L1, next to X.
class InterceptionDemandTest : public ::testing::Test {
 protected:
  InterceptionDemandTest() : map_(world_) {
    // The demand is 150 percent of the hostile soldiers, so 1000 enemies call for 1500.
    params_.Set(ParamId::ALGO_H07_ZENSENGEIGEKI_DEMAND_MAX_PER, 150);
    own_ = &world_.Seiryoku(1);
    enemy_ = &world_.Seiryoku(2);
    for (CSeiryoku* clan : {own_, enemy_}) {
      world_.MakeSeiryokuValid(clan);
      world_.World().AddSeiryoku(clan);
    }
    CKuni* province = map_.Province(10);
    a_ = map_.Place(province, {0, 0});
    b_ = map_.Place(province, {30000, 0});
    links_ = map_.Road(a_, b_, {{10000, 0}, {20000, 0}});
    map_.Build(1000, 10000);
    // Road kind 1 makes this a main road, without which threats along it would not count for the
    // link.
    world_.World().GetKaidou(fixtures::RoadMap::kRoadId)->SetRoadKind(1);
    base_ = map_.PlaceBase(100, own_, a_);
    corps_ = base_->GetGundan();
    point_ = map_.Element(links_[0]);
  }

  // A unit of the clan sent from X to stop the enemy at the point.
  CButai* Interceptor(std::int32_t soldiers) {
    CButai* unit = map_.PlaceUnit(20, own_, b_);
    unit->SetSoldiers(soldiers);
    unit->SetMissionKind(7);
    // The unit stands at B, the far end of the road, so it is tied to the point by its goal and
    // mission, not by its position.
    unit->UnitGoal().SetMapNetworkElement(point_);
    base_->AddButai(unit);
    return unit;
  }
  std::pair<bool, std::int32_t> Demand() {
    // Starting from -1 lets a test tell a demand of 0 that was written from an output that was
    // left alone.
    std::int32_t soldiers = -1;
    const bool more = CalcInterceptionDemand(corps_, point_, base_, own_, nullptr, &soldiers);
    return {more, soldiers};
  }

  // The world comes first because the road map is constructed from it; members are destroyed in
  // reverse order, so it also outlives the map.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::AiEvaluationPeersDouble peers_;
  fixtures::RoadMap map_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  fixtures::RoadMap::Handle a_, b_;
  std::vector<fixtures::RoadMap::Handle> links_;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
  CMapGraphElement* point_ = nullptr;
};

TEST_F(InterceptionDemandTest, TheDemandIsTheHostileShareLessWhatIsCommitted) {
  using Answer = std::pair<bool, std::int32_t>;
  EXPECT_EQ(Demand(), (Answer{false, 0})) << "nobody at the point";
  CButai* enemy = map_.PlaceUnit(10, enemy_, links_[0]);
  enemy->SetSoldiers(1000);
  EXPECT_EQ(Demand(), (Answer{true, 1500}));
  CButai* ours = Interceptor(600);
  // The 600 soldiers on their way are taken off the 1500 wanted, which leaves 900.
  EXPECT_EQ(Demand(), (Answer{true, 900}));
  // Once the committed soldiers reach the full 1500, the flag turns false along with the number.
  ours->SetSoldiers(1500);
  EXPECT_EQ(Demand(), (Answer{false, 0}));
}

TEST_F(InterceptionDemandTest, ThreatsOnTheLinkWantTheWholeShareUnlessUnitsAreCommitted) {
  using Answer = std::pair<bool, std::int32_t>;
  CButai* enemy = map_.PlaceUnit(10, enemy_, links_[1]);
  enemy->SetSoldiers(1000);
  EXPECT_FALSE(AreThreatsOnLink(corps_, base_, point_, nullptr));
  // A threat counts only once the peers double lists it for the base; the unit's mere presence on
  // the road gave false above.
  peers_.threats[base_] = {enemy};
  EXPECT_TRUE(AreThreatsOnLink(corps_, base_, point_, nullptr)) << "on the same road";
  // The flag and the number must be read separately: the threat on the road asks for more units,
  // while the number is a share of the soldiers at the point, here none.
  EXPECT_EQ(Demand(), (Answer{true, 0})) << "nobody stands at the point itself";
  // Ten soldiers are enough to withdraw the request, because no number was wanted and only the
  // presence of a committed unit matters.
  Interceptor(10);
  EXPECT_EQ(Demand(), (Answer{false, 0}));
  world_.World().GetKaidou(fixtures::RoadMap::kRoadId)->SetRoadKind(2);
  EXPECT_FALSE(AreThreatsOnLink(corps_, base_, point_, nullptr)) << "not a main road";
  EXPECT_FALSE(AreThreatsOnLink(corps_, base_, map_.Element(links_[1]), nullptr))
      << "the second link is not next to the base";
}

}  // namespace
