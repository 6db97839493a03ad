// The work rates and durations of the domestic orders.
#include "game/command/domestic/work_rates.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Pins the integer arithmetic behind work per day and the durations derived from it. The daily
// rate comes from the leader's politics and the clan's ability 4, as (2 x level + politics) / 5 -
// 1 with a floor of 3; district, castle and improvement orders divide their work by it and round
// up. Repairs use a sum over the officers instead. The fixture fixes the parameters, four officers
// at one base and a town with three districts, so each expected number can be worked out by hand.
class WorkRatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params_.Set(ParamId::KOKUJIN_H07_TOKUNOU_JINDATE, 2)
        .Set(ParamId::NAISEI_H07_KUKAKU_KIKAN_POINT, 100)
        .Set(ParamId::TAIKYUU_H07_SHIJOU_MAX_LV0, 300)
        .Set(ParamId::H07_REPAIR_RATE, 50)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_NODE0, 50)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 100)
        .Set(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM00, 50)
        .Set(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM01, 100);
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(20, clan_);
    for (const std::int32_t id : {10, 11, 12, 13}) {
      CBushou& officer = world_.Bushou(id);
      // The rate depends on the officer's clan, which he gets through the corps of the base;
      // standing at the base matters for the travel days.
      officer.SetGundan(base_->GetGundan());
      officer.SetLocationKyoten(base_);
    }
    fixtures::LayOutTown(*base_, {{3, 0, 0, true}, {3, 1, 0, true}, {3, 2, 0, true}}, {0, 0}, 8,
                         64);
    // District kind 46 (the construction speed-up) needs a facility record.
    std::strcpy(world_.World().GetShisetsu(46)->Name, "Workshop");
  }

  // Fills officers 10, 11 and so on with the given politics; the fixture prepares four of them.
  // Each call writes to the same records, so a new list also changes the politics seen through an
  // older one.
  OfficerList Officers(std::initializer_list<std::int32_t> politics) {
    OfficerList list;
    std::int32_t id = 10;
    for (const std::int32_t p : politics) {
      CBushou& officer = world_.Bushou(id++);
      officer.SetSeiji(p);
      list.push_back(&officer);
    }
    return list;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(WorkRatesTest, DailyDistrictWorkHasAFloorOfThreeAndNothingWithoutOfficers) {
  EXPECT_EQ(CalcKukakuWorkPoints(OfficerList{}, false), 0);
  // Politics 10 gives 10 / 5 - 1 = 1, which the floor lifts to 3.
  EXPECT_EQ(CalcKukakuWorkPoints(Officers({10}), true), 3);
  EXPECT_EQ(CalcKukakuWorkPoints(Officers({10}), false), 3);
  // (2 x 5 + 90) / 5 - 1 with the clan's ability 4 at level 5; only the leader counts.
  clan_->SetSmallTable(4, 5);
  EXPECT_EQ(CalcKukakuWorkPoints(Officers({90, 120}), true), 19);
  EXPECT_EQ(CalcHenkouDays(OfficerList{}), 0);
  EXPECT_EQ(CalcKakuchouDays(OfficerList{}), 0);
  // ceil(100 / 19)
  EXPECT_EQ(CalcHenkouDays(Officers({90})), 6);
  EXPECT_EQ(CalcKakuchouDays(Officers({90})), 6);
}

TEST_F(WorkRatesTest, ASpeedUpBelowOneHundredShortensDistrictOrdersButTheCapDoesNot) {
  struct Case {
    std::int32_t first, ratio, districts;
    std::int32_t work;
  };
  // Politics 100: plain work 19. 50 + 49.5 = 99.5 adds 49 -> 148 / 5 - 1 = 28; one
  // district of 100 is the cap and adds nothing; 50 adds 25 -> 24.
  const Case cases[] = {
      {50, 99, 2, 28}, {100, 100, 1, 19}, {100, 100, 3, 19}, {50, 100, 1, 24}, {50, 100, 0, 19}};
  for (const Case& c : cases) {
    params_.Set(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM00, c.first)
        .Set(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM01, c.ratio);
    // The districts past the count are emptied explicitly, because the facilities set by an
    // earlier case would otherwise still be counted.
    for (std::int32_t d = 0; d < 3; ++d)
      SetDistrictFacility(base_, d, d < c.districts ? 46 : CKukakuShisetsu::kNoKind, 2, 0);
    const OfficerList officers = Officers({100});
    EXPECT_EQ(CountDistrictsOfKind(base_, 46), c.districts);
    EXPECT_EQ(CalcKukakuWorkPoints(officers, false), c.work) << c.first << " " << c.districts;
    // With the flag set the speed-up is left out, so the rate stays at 100 / 5 - 1 = 19 in every
    // case.
    EXPECT_EQ(CalcKukakuWorkPoints(officers, true), 19);
  }
}

TEST_F(WorkRatesTest, CastleDaysCountFromTheBuildingsDurability) {
  const OfficerList officers = Officers({100});  // 19 a day, the speed-up never counts
  EXPECT_EQ(CalcChikujouDays(OfficerList{}, nullptr), 0);
  // Without a building the whole 300 points are counted as work still to do.
  EXPECT_EQ(CalcChikujouDays(officers, nullptr), 16);  // ceil(300 / 19)
  CShisetsuObj* building = base_->GetMainBuilding();
  building->SetTaikyuuQuiet(std::min(300, building->GetRequiredBuildPoints()));
  // This makes sure the minimum above chose 300. With a smaller build amount the expected 0 days
  // would not show that 300 is the goal.
  ASSERT_GE(building->GetRequiredBuildPoints(), 300);
  EXPECT_EQ(CalcChikujouDays(officers, building), 0);
  // One missing point still takes a full day, since the division rounds up.
  building->SetTaikyuuQuiet(299);
  EXPECT_EQ(CalcChikujouDays(officers, building), 1);
}

TEST_F(WorkRatesTest, RepairWorkSumsEachOfficersShareWithFivePerOfficerAtLeast) {
  // Four weak officers: each (0 + 10) x 50 / 100 = 5 -> 20; the floor is 20 as well.
  EXPECT_EQ(CalcShuufukuPoints(Officers({10, 10, 10, 10})), 20);
  // Politics 1 gives a share of 1 x 50 / 100 = 0 each, so here the result comes from the floor
  // alone: 4 x 5 = 20. In the line above the shares reach the same sum by themselves.
  EXPECT_EQ(CalcShuufukuPoints(Officers({1, 1, 1, 1})), 20);
  // Shares are truncated one by one: 45 x 50 / 100 = 22 twice.
  EXPECT_EQ(CalcShuufukuPoints(Officers({45, 45})), 44);
  EXPECT_EQ(CalcShuufukuPoints(OfficerList{}), 0);
}

TEST_F(WorkRatesTest, RepairRaisesADamagedBaseToItsBuildAmountAndSkipsInactiveBases) {
  // A damaged base stays on the map (its main building still stands), so repairs reach it.
  CShisetsuObj* building = base_->GetMainBuilding();
  const std::int32_t full = building->GetRequiredBuildPoints();
  const OfficerList officers = Officers({100, 100});  // 50 + 50 a day
  building->SetTaikyuuQuiet(full - 150);
  ASSERT_TRUE(IsActiveMapObject(base_));
  // Without officers the forecast is simply the present durability.
  EXPECT_EQ(CalcShuufukuTaikyuuAfterMonth(base_, OfficerList{}), full - 150);
  // The forecast takes 30 days of 100 points and is capped at the maximum durability. It only
  // calculates: the first repair day below still starts from full - 150.
  EXPECT_EQ(CalcShuufukuTaikyuuAfterMonth(base_, officers),
            std::min(full - 150 + 30 * 100, CalcMaxTaikyuu(base_)));
  ApplyShuufukuDay(base_, officers);
  EXPECT_EQ(building->GetTaikyuu(), full - 50);
  // Only 50 of the day's 100 points are needed, and the rest is lost instead of raising the
  // building past its build amount.
  ApplyShuufukuDay(base_, officers);
  EXPECT_EQ(building->GetTaikyuu(), full);  // stops at the build amount
  ApplyShuufukuDay(base_, officers);
  EXPECT_EQ(building->GetTaikyuu(), full);
  // A base whose main building no longer stands is off the map: nothing is counted or
  // repaired.
  building->SetTaikyuuQuiet(full - 100);
  // The ruined state takes the base off the active map. Its durability is below the build amount
  // again, so an unchanged value shows that the repair was skipped and not merely finished.
  building->SetBuildState(CShisetsuObj::kStateRuined);
  ASSERT_FALSE(IsActiveMapObject(base_));
  ApplyShuufukuDay(base_, officers);
  EXPECT_EQ(building->GetTaikyuu(), full - 100);
  EXPECT_EQ(CalcShuufukuTaikyuuAfterMonth(base_, officers), 0);
}

TEST_F(WorkRatesTest, ImprovementItemsGroupRepeatsForTraitTwentyThree) {
  CBushou& officer = world_.Bushou(10);
  officer.SetSeiji(100);  // 19 a day
  CEntityRef a;
  CEntityRef b;
  a.SetKyoten(world_.World().GetKyoten(1));
  b.SetKyoten(world_.World().GetKyoten(2));
  const GameList<CEntityRef> nodes{a, a, b};
  EXPECT_EQ(CalcSeibiItemCount(&officer, &nodes, nullptr), 3);
  EXPECT_EQ(CalcSeibiItemCount(&officer, nullptr, nullptr), 0);
  EXPECT_EQ(CalcSeibiItemCount(nullptr, &nodes, nullptr), 0);
  const GameList<CEntityRef> empty;
  // An empty node list still counts as given: the second list is ignored and the result is 0.
  EXPECT_EQ(CalcSeibiItemCount(&officer, &empty, &nodes), 0);  // the node list wins
  // ceil(50 / 19) = 3 days per node item.
  EXPECT_EQ(CalcSeibiDays(&officer, &nodes, nullptr), 9);
  // With the trait, repeats of one target count in pairs, rounded up: two of a make (2 + 1) / 2 =
  // 1 and the single b makes 1, so 2 items instead of 3.
  officer.SetTokusei(23, 1);
  EXPECT_EQ(CalcSeibiItemCount(&officer, &nodes, nullptr), 2);
  const GameList<CEntityRef> three{a, a, a, b};
  EXPECT_EQ(CalcSeibiItemCount(&officer, &three, nullptr), 3);  // (3 + 1) / 2 + 1
  // The grouping carries over to the duration: 2 items x 3 days = 6, against 9 without the trait.
  EXPECT_EQ(CalcSeibiDays(&officer, &nodes, nullptr), 6);
  EXPECT_EQ(CalcSeibiDays(nullptr, &nodes, nullptr), 0);
}

TEST_F(WorkRatesTest, ARoadOfOneHundredPointsAtThirtyADayTakesFourDays) {
  CBushou& officer = world_.Bushou(10);
  officer.SetSeiji(120);
  clan_->SetSmallTable(4, 18);  // (36 + 120) / 5 - 1 = 30
  // The rate is checked first so that a wrong duration below points to the rounding: 100 / 30
  // rounds up to 4 days.
  ASSERT_EQ(CalcKukakuWorkPoints(OfficerList{&officer}, true), 30);
  CEntityRef road;
  road.SetKaidou(world_.World().GetKaidou(0));
  const GameList<CEntityRef> roads{road};
  EXPECT_EQ(CalcSeibiDays(&officer, nullptr, &roads), 4);
}

TEST_F(WorkRatesTest, PoliticsPercentFollowsTheSquareRootAndTheOption) {
  CBushou& officer = world_.Bushou(10);
  officer.SetSeiji(100);
  // A second argument of 0 gives 0 percent even with politics 100.
  EXPECT_EQ(CalcSeijiPercent(&officer, 0), 0);
  // isqrt(900) x (10000 / 50) / 30 = 30 x 200 / 30 -> capped at 100; politics 30: 30 x 18
  // / 30 = 18.
  EXPECT_EQ(CalcSeijiPercent(&officer, 9), 100);
  // Politics enters squared: 30 x 30 / 50 = 18, against 200 for politics 100, which is why only
  // the stronger officer reaches the cap.
  officer.SetSeiji(30);
  EXPECT_EQ(CalcSeijiPercent(&officer, 9), 18);
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The options belong to a shared instance, so the old value is kept and put back; otherwise the
  // change would reach later tests.
  const std::int32_t saved = options.Get(51);
  options.Set(51, 1);
  // With option 51 on, the officer who had 18 percent gets the full 100.
  EXPECT_EQ(CalcSeijiPercent(&officer, 9), 100);
  options.Set(51, saved);
  // The officer already stands at this base, so there is no travel to add.
  EXPECT_EQ(GetChikujouTravelDays(OfficerList{&officer}, base_), 0);
}

}  // namespace
