// Stratagem slots, the officer fields they use, the shared formulas and the command checks.
#include "game/world/stratagems/keiryaku.h"

#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/live/live_map_contract.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KeiryakuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetParamTable();
    world_.SetSeiryokuInPlay({&C(1), &C(2)});
    CGameDate today;
    today.Set(1560, 4, 10, 20);
    world_.StartGame(today);
    plotter_ = world_.CorpsOf(&C(1));
    plotter_->SetGold(100000);
    target_ = &MakeOfficer(100, 2);
    previousMap_ = SetMapContract(&map_);
  }
  void TearDown() override {
    SetMapContract(previousMap_);
    GetParamTable() = saved_;
  }

  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }
  // The site the cells east of the first cell's.
  static MapPoint KeiryakuSite(std::int32_t cells) {
    return {(1 + cells) * CShisetsuObj::kSiteUnitsPerCell, CShisetsuObj::kSiteUnitsPerCell};
  }
  // A serving officer of the clan with loyalty score 10 + loyaltyDelta and no adjustment.
  CBushou& MakeOfficer(std::int32_t id, std::int32_t clan, std::int32_t loyaltyDelta = -10) {
    CBushou& officer = world_.Bushou(id);
    officer.SetStatus(BushouStatus::General);
    officer.SetGundan(world_.CorpsOf(&C(clan)));
    officer.SetChuuseiFactor(0, static_cast<std::int8_t>(loyaltyDelta));
    officer.SetPactIndex(keiryaku::kNoSlot);
    return officer;
  }
  void FillSlots(std::int32_t first, std::int32_t end) {
    for (std::int32_t i = first; i < end; ++i)
      world_.GameState().GetPactSlot(i)->target = static_cast<std::int16_t>(2000 + i);
  }

  fixtures::TestWorld world_;
  CParamTable saved_;
  // Officers stand where the map says their base is.
  CLiveMapContract map_;
  IMapContract* previousMap_ = nullptr;
  CGundan* plotter_ = nullptr;
  CBushou* target_ = nullptr;
};

TEST_F(KeiryakuTest, OfficerFieldsLiveInTheirFlagBits) {
  CBushou& officer = *target_;
  SetLoyaltyStage(&officer, 2);
  SetNeglectCounter(&officer, 5);
  EXPECT_EQ(officer.GetFlagField(56, 2), 2);
  EXPECT_EQ(officer.GetFlagField(53, 3), 5);
  officer.SetFlagField(32, 4, 3);
  EXPECT_EQ(GetEffectiveLoyalty(&officer), 0 - 3);
  officer.SetFlagField(29, 3, 6);
  EXPECT_EQ(GetTemperament(&officer), 6);
}

TEST_F(KeiryakuTest, FreeSlotsComeFromThePaidOrTheUnpaidRange) {
  EXPECT_EQ(FindFreeKeiryakuSlot(true), 0);
  EXPECT_EQ(FindFreeKeiryakuSlot(false), 100);
  FillSlots(0, 100);
  EXPECT_EQ(FindFreeKeiryakuSlot(true), keiryaku::kNoSlot);
  EXPECT_EQ(FindFreeKeiryakuSlot(false), 100);
  FillSlots(100, 250);
  EXPECT_EQ(FindFreeKeiryakuSlot(false), keiryaku::kNoSlot);
}

TEST_F(KeiryakuTest, APaidStratagemWithoutAFreeSlotCreatesAndChargesNothing) {
  FillSlots(0, 100);
  target_->SetHanshin(90);
  EXPECT_EQ(SetKeiryakuFusen(target_, plotter_, 3, true), keiryaku::kNoSlot);
  EXPECT_EQ(target_->hanshin, 90);
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
  // An unpaid one still finds its range.
  EXPECT_EQ(SetKeiryakuFusen(target_, plotter_, 3, false), 100);
  EXPECT_EQ(target_->hanshin, 90);
}

TEST_F(KeiryakuTest, CreatingFillsTheSlotAndPaymentNeverGoesBelowZero) {
  SetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, 30);
  target_->SetHanshin(10);
  ASSERT_EQ(SetKeiryakuFusen(target_, plotter_, 7, true), 0);
  EXPECT_EQ(target_->hanshin, 0);
  const CKeiryakuSlot& slot = *GetKeiryakuSlot(target_);
  EXPECT_EQ(slot.kind, keiryaku::kKindFusen);
  EXPECT_EQ(slot.target, 100);
  EXPECT_EQ(slot.targetClan, 2);
  EXPECT_EQ(slot.plottingClan, 1);
  EXPECT_EQ(slot.delay, 7);
  EXPECT_EQ(slot.activeLimit, 0);
  EXPECT_EQ(slot.remainingDays, -1);

  ClearKeiryakuSlot(target_);
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
  EXPECT_EQ(*world_.GameState().GetPactSlot(0), CKeiryakuSlot{});
}

TEST_F(KeiryakuTest, TheCommandReplacesTheOldSlotAndPaysFromTheCorps) {
  SetKeiryakuMitsudan(target_, plotter_);
  const std::int32_t old = target_->pactIndex;
  const std::int32_t gold = plotter_->GetGold();
  const std::int32_t index = IssueKeiryakuCommand(keiryaku::kKindNegaeri, target_, plotter_, 2000);
  EXPECT_EQ(index, old);  // the freed slot is the first free one again
  EXPECT_EQ(GetKeiryakuSlot(target_)->kind, keiryaku::kKindNegaeri);
  const std::int32_t delay = GetKeiryakuSlot(target_)->delay;
  EXPECT_GE(delay, 5);
  EXPECT_LE(delay, 25);
  EXPECT_EQ(plotter_->GetGold(), gold - 2000);
}

TEST_F(KeiryakuTest, ReducingDisloyaltyToZeroIdlesTheNeglectCounter) {
  target_->SetHanshin(20);
  SetNeglectCounter(target_, 2);
  ReduceHanshin(target_, 5);
  EXPECT_EQ(target_->hanshin, 15);
  EXPECT_EQ(GetNeglectCounter(target_), 2);
  ReduceHanshinPlain(target_, 50);
  EXPECT_EQ(target_->hanshin, 0);
  EXPECT_EQ(GetNeglectCounter(target_), 2);
  target_->SetHanshin(4);
  ReduceHanshin(target_, 50);
  EXPECT_EQ(target_->hanshin, 0);
  EXPECT_EQ(GetNeglectCounter(target_), keiryaku::kNeglectIdle);
}

TEST_F(KeiryakuTest, NegotiationDaysStayWithinFiveToTwentyFive) {
  // No base of the clan: the starting value, clamped.
  EXPECT_EQ(CalcKoushouDays(target_, &C(1)), 25);
  EXPECT_EQ(CalcKoushouDays(nullptr, &C(1)), 25);
  // Standing in a base of the clan: travel time 0, still 5.
  CKyoten* base = world_.PlaceKyoten(400, &C(1));
  target_->SetLocationKyoten(base);
  EXPECT_EQ(CalcKoushouDays(target_, &C(1)), 5);
}

TEST_F(KeiryakuTest, NegotiationDaysTravelTheEnvoySpeedInMapCellsADay) {
  // The clan's base and one 300 cells south of it, farther from every case; the officer
  // stands at a base of his own clan the cells east of the first.
  world_.PlaceKyotenAt(400, C(1), KeiryakuSite(0));
  MapPoint south = KeiryakuSite(0);
  south.y += 300 * CShisetsuObj::kSiteUnitsPerCell;
  world_.PlaceKyotenAt(401, C(1), south);
  const struct {
    std::int32_t cells, speed, days;
  } cases[] = {{3, 1, 5},   {12, 1, 12},   {36, 3, 12},   {38, 3, 12},
               {36, 12, 5}, {240, 12, 20}, {400, 12, 25}, {12, 0, 25}};
  std::int32_t id = 410;
  for (const auto& c : cases) {
    CKyoten* own = world_.PlaceKyotenAt(id++, C(2), KeiryakuSite(c.cells));
    target_->SetLocationKyoten(own);
    SetParam(ParamId::GAIKOU_H07_KOUSHOU_SPEED, c.speed);
    EXPECT_EQ(CalcKoushouDays(target_, &C(1)), c.days) << c.cells << " cells at " << c.speed;
  }
}

TEST_F(KeiryakuTest, DisloyaltyGainFallsWithEveryThirtyDaysOfTravelUpToAQuarter) {
  // The gain at a distance term of 1 is 10 x 4 x (3 + 20) / 10 = 92: the officers share the
  // first temperament and affinity 3, the executor's cunning is 4.
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_ADJUST_HOSEI, 1);
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_MEI, 20);
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_ENSEKI_HOSEI_1, 0);
  CBushou& executor = MakeOfficer(200, 1);
  executor.SetChiryaku(4);
  executor.SetLocationKyoten(world_.PlaceKyotenAt(400, C(1), KeiryakuSite(0)));
  target_->SetHanshin(0);
  const struct {
    std::int32_t cells, speed, gain;
  } cases[] = {
      {0, 1, 92},   {29, 1, 92},  {60, 1, 46},   {90, 1, 30},
      {120, 1, 23}, {400, 1, 23}, {400, 10, 92}, {12, 0, 23},
  };
  std::int32_t id = 410;
  for (const auto& c : cases) {
    target_->SetLocationKyoten(world_.PlaceKyotenAt(id++, C(2), KeiryakuSite(c.cells)));
    SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_KYORI_HOSEI, c.speed);
    EXPECT_EQ(CalcHanshinGain(target_, &executor, false), c.gain)
        << c.cells << " cells at " << c.speed;
  }
}

TEST_F(KeiryakuTest, PledgeEffectTimeSharesTheTimeAmongTheOfficers) {
  SetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME, 90);
  SetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME_TAISHOU_HOSEI, 30);
  EXPECT_EQ(CalcFusenEffectTime(false, 1), 90);
  EXPECT_EQ(CalcFusenEffectTime(true, 1), 120);
  EXPECT_EQ(CalcFusenEffectTime(true, 3), 40);
  EXPECT_EQ(CalcFusenEffectTime(false, 0), 0);
}

TEST_F(KeiryakuTest, DisloyaltyGainIsAtLeastOneAndCappedAtOneHundred) {
  CBushou& executor = MakeOfficer(200, 1);
  executor.SetChiryaku(1);
  // A huge divisor would round the gain to 0: it is at least 1.
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_ADJUST_HOSEI, 1000);
  target_->SetHanshin(0);
  EXPECT_EQ(CalcHanshinGain(target_, &executor, false), 1);
  // Clans of power 0 count as 1 (no division by zero); the gain is the same.
  world_.Contract().listRules.kokuryoku = [](const CSeiryoku*) { return 0; };
  EXPECT_EQ(CalcHanshinGain(target_, &executor, false), 1);

  target_->SetHanshin(100);
  EXPECT_EQ(CalcHanshinGain(target_, &executor, false), 0);
  EXPECT_EQ(CalcHanshinGain(target_, &executor, true), 1);

  // A strong executor is capped at what is left.
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_ADJUST_HOSEI, 1);
  executor.SetChiryaku(120);
  target_->SetHanshin(95);
  EXPECT_EQ(CalcHanshinGain(target_, &executor, false), 5);
  target_->SetHanshin(0);
  EXPECT_EQ(CalcHanshinGain(target_, &executor, true), 100);
}

TEST_F(KeiryakuTest, DisloyaltyGainIsRepeatableAndGrowsWithSkill) {
  CBushou& executor = MakeOfficer(200, 1);
  executor.SetChiryaku(40);
  const std::int32_t first = CalcHanshinGain(target_, &executor, false);
  EXPECT_EQ(CalcHanshinGain(target_, &executor, false), first);
  executor.SetChiryaku(100);
  EXPECT_GE(CalcHanshinGain(target_, &executor, false), first);
}

TEST_F(KeiryakuTest, TheDistanceTermCountsMonthsAtItsSpeedInMapCellsADay) {
  // At a cell a day (a cell is 1,024 map units): a neighbour 20 cells away is a month away
  // like one in the same place; 125 cells take the full four months.
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_KYORI_HOSEI, 1);
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_ADJUST_HOSEI, 150);
  fixtures::RoadMap map(world_);
  CKuni* province = map.Province(1);
  const fixtures::RoadMap::Handle here = map.Place(province, {0, 0});
  const fixtures::RoadMap::Handle near = map.Place(province, {20 * 1024, 0});
  const fixtures::RoadMap::Handle far = map.Place(province, {125 * 1024, 0});
  map.Road(here, near);
  map.Road(near, far);
  map.Build(1024, 125 * 1024);
  target_->SetLocationKyoten(map.PlaceBase(300, &C(2), here));
  CBushou& executor = MakeOfficer(200, 1);
  executor.SetChiryaku(120);
  const auto gainAt = [&](std::int32_t id, fixtures::RoadMap::Handle at) {
    executor.SetLocationKyoten(map.PlaceBase(id, &C(1), at));
    return CalcHanshinGain(target_, &executor, true);
  };
  const std::int32_t sameBase = gainAt(301, here);
  ASSERT_GE(sameBase, 8) << "four times the far gain must show";
  EXPECT_EQ(gainAt(302, near), sameBase);
  EXPECT_EQ(gainAt(303, far), sameBase / 4);
}

TEST_F(KeiryakuTest, BordersOfTheLoyaltyChecks) {
  SetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 5);
  SetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER, 2);
  target_->SetHanshin(100);
  const GameList<CBushou*> none;
  // Exactly at the blue border: refused with 2.
  target_->SetChuuseiFactor(0, -5);
  EXPECT_EQ(CheckFusenTarget(plotter_, target_, false, nullptr), 2);
  EXPECT_EQ(CheckMitsudanTarget(plotter_, target_, none, true, false, nullptr), 2);
  // Exactly at the red border: that step passes.
  target_->SetChuuseiFactor(0, -8);
  EXPECT_EQ(CheckNegaeriTarget(plotter_, target_, false), keiryaku::kEligible);
  EXPECT_EQ(CheckHikinukiTarget(plotter_, target_, false), keiryaku::kEligible);
  target_->SetChuuseiFactor(0, -7);
  EXPECT_EQ(CheckNegaeriTarget(plotter_, target_, false), 0);
  EXPECT_EQ(CheckHikinukiTarget(plotter_, target_, false), 0);
}

TEST_F(KeiryakuTest, PledgeCheckReasons) {
  const GameList<CSeiryoku*> inRange = {&C(3)};
  target_->SetHanshin(100);
  EXPECT_EQ(CheckFusenTarget(plotter_, target_, false, nullptr), keiryaku::kEligible);
  EXPECT_EQ(CheckFusenTarget(plotter_, target_, false, &inRange), 1);
  EXPECT_EQ(CheckFusenTarget(plotter_, target_, true, &inRange), 3);  // slot value 0
  target_->SetHanshin(10);
  EXPECT_EQ(CheckFusenTarget(plotter_, target_, false, nullptr), 3);
  target_->SetHanshin(100);
  SetKeiryakuMitsudan(target_, plotter_);
  EXPECT_EQ(CheckFusenTarget(plotter_, target_, false, nullptr), 4);
  GetKeiryakuSlot(target_)->disloyalty = 100;
  EXPECT_EQ(CheckFusenTarget(plotter_, target_, true, nullptr), keiryaku::kEligible);
  target_->SetStatus(BushouStatus::Ronin);
  EXPECT_EQ(CheckFusenTarget(plotter_, target_, false, nullptr), 0);
  target_->SetStatus(BushouStatus::General);

  plotter_->SetGold(0);
  EXPECT_EQ(CheckFusenTargetPaid(plotter_, target_, true, nullptr), 5);
  GameList<CBushou*> eligible;
  const GameList<CBushou*> officers = {target_};
  EXPECT_EQ(CheckFusenTargets(plotter_, officers, &eligible, true, nullptr), 5);
  EXPECT_EQ(eligible.size(), 1u);
  EXPECT_EQ(CheckFusenTargets(plotter_, {}, &eligible, true, nullptr), 0);
  // Without the list the walk stops at the first eligible officer with the same answer, the
  // corps' gold deciding; an ineligible officer after him changes nothing.
  const GameList<CBushou*> eligibleFirst = {target_, nullptr};
  EXPECT_EQ(CheckFusenTargets(plotter_, eligibleFirst, nullptr, true, nullptr), 5);
  plotter_->SetGold(1000000);
  EXPECT_EQ(CheckFusenTargets(plotter_, eligibleFirst, nullptr, true, nullptr),
            keiryaku::kEligible);
  const GameList<CBushou*> eligibleLast = {nullptr, target_};
  EXPECT_EQ(CheckFusenTargets(plotter_, eligibleLast, nullptr, true, nullptr), keiryaku::kEligible);
}

TEST_F(KeiryakuTest, ClansInRangeAreListedOnceEach) {
  SetParam(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 100);
  world_.SetSeiryokuInPlay({&C(1), &C(2), &C(3)});
  world_.PlaceKyoten(400, &C(1));
  world_.PlaceKyoten(401, &C(2));
  world_.PlaceKyoten(402, &C(2));
  world_.PlaceKyoten(403, &C(3));
  GameList<CSeiryoku*> out = {&C(7)};
  CollectClansInRange(out, &C(1));
  // Every test base stands at the same point: every other clan is in range, once.
  EXPECT_EQ(out, (GameList<CSeiryoku*>{&C(2), &C(3)}));
  CollectClansInRange(out, &C(5));
  EXPECT_TRUE(out.empty());
}

}  // namespace
