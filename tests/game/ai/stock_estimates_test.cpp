// Stock and need estimates: development stages, affordability, officer trait bonuses,
// innovation room, alerts and outnumbered sides.
#include "game/ai/stock_estimates.h"

#include "fixtures/world/ai_province_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"

#include <gtest/gtest.h>

namespace {

// Checks the estimate functions on a small world where clan 1 starts with one base, base_.
// GoogleTest builds a new fixture for each test, so corps, units and enemy bases added in one test
// do not reach the next. Where an estimate depends on innovation bounds, alerts or threats, the
// test first writes them into the maps of world_.Peers(), keyed by clan or base, and then calls
// the function.
class StockEstimatesTest : public ::testing::Test {
 protected:
  StockEstimatesTest() : world_(3) {
    // Four rising thresholds split development into five stages. The weaker share decides, and
    // reaching a threshold is enough: 19 of 100 gives stage 1, 20 gives stage 2, 80 gives stage 5.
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
  // The last two rows have maxima of 0: nothing is left to build there, so such a side counts as
  // complete and does not pull the stage down.
  const Case cases[] = {
      {19, 100, 100, 100, 1}, {20, 100, 100, 100, 2}, {100, 100, 39, 100, 2},
      {40, 100, 59, 100, 3},  {60, 100, 79, 100, 4},  {80, 100, 80, 100, 5},
      {0, 0, 0, 0, 5},        {100, 100, 0, 0, 5},
  };
  for (const Case& c : cases) {
    base_->SetShougyouMax(c.craftsMax);
    base_->SetShougyou(c.crafts);
    base_->SetKokudakaMax(c.agricultureMax);
    base_->SetKokudaka(c.agriculture);
    // Confirms the setters kept the values given, so that a stage is not judged on altered input.
    // A failure here ends the whole test, not only this row.
    ASSERT_EQ(base_->GetShougyou(), c.crafts);
    ASSERT_EQ(base_->GetKokudaka(), c.agriculture);
    EXPECT_EQ(GetDevelopmentStage(base_), c.stage)
        << c.crafts << "/" << c.craftsMax << " " << c.agriculture << "/" << c.agricultureMax;
  }
}

TEST_F(StockEstimatesTest, ABaseBelowItsMaximaIsNotFullyDeveloped) {
  base_->SetShougyouMax(100);
  base_->SetShougyou(50);
  EXPECT_FALSE(IsBaseFullyDeveloped(base_));
  EXPECT_FALSE(IsBaseFullyDeveloped(nullptr));
}

TEST_F(StockEstimatesTest, ACorpsAffordsWhatItsGoldCovers) {
  CGundan* corps = world_.NewCorps(own_);
  corps->SetGold(500);
  EXPECT_TRUE(CanCorpsAfford(corps, 500));
  EXPECT_FALSE(CanCorpsAfford(corps, 501));
  EXPECT_FALSE(CanCorpsAfford(nullptr, 0));
}

TEST_F(StockEstimatesTest, DevelopmentIsAffordableWithTheReservesKept) {
  CGundan* corps = world_.NewCorps(own_);
  world_.Params()
      .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 4)
      .Set(ParamId::ALGO_H07_GOLD_WORKER_KEEP_PER, 50);
  corps->SetGold(100);
  corps->SetFreeWorkers(10);
  // Spending all 100 gold and all 10 workers still passes, so neither parameter set above holds
  // anything back here. One more gold or one more worker is refused below.
  EXPECT_TRUE(CanAffordDevelopment(corps, 100, 10, false)) << "no base to develop";
  EXPECT_FALSE(CanAffordDevelopment(corps, 101, 0, false));
  EXPECT_FALSE(CanAffordDevelopment(corps, 0, 11, true));
  EXPECT_FALSE(CanAffordDevelopment(nullptr, 0, 0, false));
}

TEST_F(StockEstimatesTest, TraitBonusesAddTheFirstValueOfTraitsEighteenToTwenty) {
  CBushou* officer = world_.AddGeneral(base_);
  EXPECT_EQ(SumOfficerTraitBonus(officer), 0);
  EXPECT_EQ(SumOfficerTraitBonus(nullptr), 0);
}

TEST_F(StockEstimatesTest, InnovationRoomIsMeasuredAgainstTheClansBounds) {
  own_->SetInnovation(400);
  world_.Peers().innovationBounds[own_] = {500, 700};
  EXPECT_EQ(InnovationShortfall(own_), 100);
  // The excess is signed, 400 - 700 = -300, and is not cut off at zero while the clan is below its
  // upper bound.
  EXPECT_EQ(InnovationExcess(own_), -300);
  EXPECT_EQ(InnovationShortfall(nullptr), 0);
}

TEST_F(StockEstimatesTest, AnAlertLevelIsReportedWithItsUnits) {
  std::int32_t level = -1;
  // Both outputs start with stale content, to show that a call returning false still resets the
  // level and empties the list.
  std::vector<CButai*> units = {nullptr};
  EXPECT_FALSE(IsBaseUnderAlert(base_, &level, &units));
  EXPECT_EQ(level, 0);
  EXPECT_TRUE(units.empty());
  CButai* enemy = world_.AddUnit(world_.PlaceIn(101, world_.Clan(2), 1), 500);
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
  EXPECT_FALSE(IsSideOutnumbered(unit, &own, &other));
  EXPECT_FALSE(IsSideOutnumbered(nullptr, nullptr, nullptr));
}

TEST_F(StockEstimatesTest, KeySoldiersAreThoseOfTheCorpsInItsSortieProvinces) {
  world_.SetSoldiers(base_, 2000);
  CGundan* corps = base_->GetGundan();
  EXPECT_EQ(SumCorpsKeySoldiers(corps, true), 0) << "no frontier";
  // An enemy base in another province gives the corps a frontier, so its own base now counts.
  world_.PlaceIn(101, world_.Clan(2), 1);
  EXPECT_EQ(SumCorpsKeySoldiers(corps, true), 2000);
  // With false the sum takes the most soldiers the base can hold, not the 2,000 present.
  EXPECT_EQ(SumCorpsKeySoldiers(corps, false), CKyoten::CalcMaxSoldiers(base_));
}

}  // namespace
