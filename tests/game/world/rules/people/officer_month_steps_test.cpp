// The monthly officer steps over the two-clan rules world (clan 1 is the player's, its
// corps 10 the lord corps): ronin wandering in June and December, discontent, the keyed
// illness draws, confined officers' terms, development officers and the portrait table.
#include "game/world/rules/people/officer_month_steps.h"

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_node.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/month_turn_steps.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kOfficerLifespanOption = 5;

class OfficerMonthStepsTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  OfficerMonthStepsTest() {
    world_.SetSeiryokuInPlay({clanA, clanB});
    clanA->SetPlayer(true);
    lifespan_ = Options().Get(kOfficerLifespanOption);
    Options().Set(kOfficerLifespanOption, 1);
    State().SetPlayerGundan(corpsA);
  }
  ~OfficerMonthStepsTest() override { Options().Set(kOfficerLifespanOption, lifespan_); }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  CGameState& State() { return *world_.World().GetGameState(); }
  void SetToday(std::int32_t year, std::int32_t month, std::int32_t day = 1) {
    State().CurrentDate.Set(year, month, day, 0);
  }
  std::int32_t CountLog(const std::string& text) {
    std::int32_t n = 0;
    for (const auto* entry : GetKoudouLog()->Entries()) n += text == entry->text ? 1 : 0;
    return n;
  }

  fixtures::MessageIdPresentation ui_;
  rules_test::DeathRulesDouble deaths_;
  MonthTurn turn_;
  std::int32_t lifespan_ = 0;
};

TEST_F(OfficerMonthStepsTest, DiscontentFollowsTheGapBetweenDemandAndLoyalty) {
  struct Case {
    std::int32_t demand;
    bool loyal;  // loyalty 20 (a trust factor set) instead of 0
    std::int32_t before, after;
  };
  const Case cases[] = {
      {15, false, 5, 6},    // 15 x 12 / 100 = 1 a month
      {8, false, 5, 5},     // 96 / 100 = 0
      {15, false, 31, 31},  // kept at the top
      {1, true, 5, 3},      // 19 x 12 / 100 = 2 down
      {1, true, 0, 0},      // kept at the bottom
  };
  std::int32_t id = 500;
  for (const Case& c : cases) {
    CBushou* officer = Serve(id++, baseA);
    officer->SetFlagField(32, 4, c.demand);
    officer->ClearChuuseiFactors();
    officer->SetChuuseiFactor(c.loyal ? 7 : 0, c.loyal ? 1 : -10);
    ASSERT_EQ(officer->GetLoyaltyScore(), c.loyal ? 20 : 0);
    officer->SetFuman(c.before);
    MonthStepFuman(turn_);
    EXPECT_EQ(officer->GetFuman(), c.after) << c.demand << " " << c.before;
    EXPECT_TRUE(officer->IsGeneral());  // nobody leaves from discontent
    officer->SetFuman(0);
    officer->SetFlagField(32, 4, 0);
  }
  // The lord is never touched.
  CBushou* lord = &world_.Bushou(90);
  lord->SetFlagField(32, 4, 15);
  lord->SetFuman(4);
  MonthStepFuman(turn_);
  EXPECT_EQ(lord->GetFuman(), 4);
}

TEST_F(OfficerMonthStepsTest, IllnessOnsetRisesFivePercentAYearAfterTheDeathYear) {
  struct Case {
    std::int32_t yearsPast;
    std::int32_t lowest, highest;  // onsets among 400 officers
  };
  const Case cases[] = {{0, 8, 40}, {1, 20, 65}, {19, 400, 400}};
  for (const Case& c : cases) {
    SetToday(1560 + c.yearsPast, 5);
    std::int32_t onsets = 0;
    for (std::int32_t id = 1000; id < 1400; ++id) {
      CBushou* officer = &world_.Bushou(id);
      officer->SetBirthYear(1480);
      officer->SetDeathYear(1560);
      const bool first = DrawByoukiOnset(officer);
      EXPECT_EQ(DrawByoukiOnset(officer), first);  // repeatable
      onsets += first ? 1 : 0;
    }
    EXPECT_GE(onsets, c.lowest) << c.yearsPast;
    EXPECT_LE(onsets, c.highest) << c.yearsPast;
  }
  // Before the death year, and without lifespans, nobody falls ill.
  SetToday(1559, 5);
  EXPECT_FALSE(CanBushouFallIll(&world_.Bushou(1000)));
  SetToday(1580, 5);
  Options().Set(kOfficerLifespanOption, 0);
  EXPECT_FALSE(CanBushouFallIll(&world_.Bushou(1000)));
}

TEST_F(OfficerMonthStepsTest, AnIllOfficerIsNotDrawnForANewIllnessInTheSameMonth) {
  CBushou* officer = Serve(500, baseA);
  officer->SetBirthYear(1460);
  officer->SetDeathYear(1500);
  SetToday(1560, 5);
  UpdateBushouByouki(officer, true);  // 100 % onset this far past his death year
  EXPECT_EQ(officer->GetCondition(), 2);
  EXPECT_EQ(CountLog("msg 18729"), 1);
  // Recovery at 101 years old depends on the facility term alone: 1 %.
  const bool recovers = RandomKeyed(100, 30, 500, officer->GetLoyaltyScore(), 0, 0) < 1;
  UpdateBushouByouki(officer, true);
  EXPECT_EQ(officer->GetCondition(), recovers ? 0 : 2);
  EXPECT_EQ(CountLog("msg 18729"), 1);
}

TEST_F(OfficerMonthStepsTest, AConfinedOfficerReturnsAfterHisTermNotOnItsLastDay) {
  CBushou* officer = &world_.Bushou(500);
  officer->SetStatus(BushouStatus::Gone);
  officer->SetPersonality(7);
  officer->SetHolderSeiryoku(clanB);
  CGameDate confined;
  confined.Set(1560, 1, 1, 0);
  officer->SetCaptureDate(confined);
  CGameDate today;
  today.FromDays(confined.ToDays() + 120);
  SetToday(today.year, today.month, today.day);
  MonthStepChikkyoEnd(turn_);
  EXPECT_TRUE(officer->IsGone());
  today.FromDays(confined.ToDays() + 121);
  SetToday(today.year, today.month, today.day);
  MonthStepChikkyoEnd(turn_);
  EXPECT_FALSE(officer->IsGone());
  EXPECT_EQ(officer->GetHolderSeiryoku(), nullptr);
  EXPECT_EQ(officer->GetCaptureDate().year, 0);
  // A return to a computer clan says nothing.
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(OfficerMonthStepsTest, DevelopmentOfficersLeaveFinishedBasesOnly) {
  CBushou* officer = Serve(500, baseA);
  const auto finish = [](CKyoten* base, bool firstDone) {
    for (std::int32_t c = 0; c < 3; ++c) base->SetDevelopment(c, base->GetDevelopmentMax(c));
    if (!firstDone) {
      base->SetKokudakaMax(500);
      base->SetDevelopment(0, 499);
    }
  };
  finish(baseA, true);
  finish(baseA2, false);
  baseA->SetKaihatsuBushou(officer);
  baseA->SetKaihatsuFlag(0, true);
  baseA2->SetKaihatsuBushou(officer);
  // Watch mode: nothing changes.
  State().SetPlayerGundan(nullptr);
  MonthStepKaihatsuKanryou(turn_);
  EXPECT_EQ(baseA->GetKaihatsuBushou(), officer);
  State().SetPlayerGundan(corpsA);
  MonthStepKaihatsuKanryou(turn_);
  EXPECT_EQ(baseA->GetKaihatsuBushou(), nullptr);
  EXPECT_EQ(baseA2->GetKaihatsuBushou(), officer);  // its first value is not at maximum
  EXPECT_EQ(CountLog("msg 16862"), 1);
}

TEST_F(OfficerMonthStepsTest, PortraitsChangeInTheirYearWhenStillTheExpectedOne) {
  CBushou* twice = &world_.Bushou(298);
  CBushou* other = &world_.Bushou(591);
  twice->SetKaoId(6);
  other->SetKaoId(45);  // not the expected portrait: only the second field changes
  SetToday(1600, 1);
  MonthStepShouzouHenkou(turn_);
  EXPECT_EQ(twice->kaoId, 9507);
  EXPECT_EQ(twice->GetArmouredKaoId(), 9507);
  EXPECT_EQ(other->kaoId, 45);
  EXPECT_EQ(other->GetArmouredKaoId(), 9544);
}

// Province 10 holds clan 2's base 200; its neighbour 11 has the player's base 100 as main
// castle, and 12 (beyond) clan 2's base 201.
class RoninMoveTest : public OfficerMonthStepsTest {
 protected:
  RoninMoveTest() {
    for (std::int32_t i = 0; i < 3; ++i) {
      kuni_[i] = world_.World().GetKuni(10 + i);
      world_.MakeKuniValid(kuni_[i]);
    }
    kuni_[0]->Neighbours().push_back(kuni_[1]);
    kuni_[1]->Neighbours().push_back(kuni_[0]);
    kuni_[1]->Neighbours().push_back(kuni_[2]);
    PutIn(baseB, 0);
    PutIn(baseA, 1);
  }
  void PutIn(CKyoten* base, std::int32_t i) {
    base->SetNodeIndex(base->GetIndex());
    world_.World().GetMapNode(base->GetIndex())->SetKuni(kuni_[i]);
    kuni_[i]->AddBase(base);
  }
  // Ronin ids from `from` whose draw on the day lets them move.
  std::vector<std::int32_t> Wanderers(std::int32_t from, std::int32_t count) {
    std::vector<std::int32_t> ids;
    const std::int32_t day = State().GetCurrentDate().ToDays();
    for (std::int32_t id = from; static_cast<std::int32_t>(ids.size()) < count; ++id) {
      if (RandomKeyed(100, 30, id, day, 0, 0) >= 50) ids.push_back(id);
    }
    return ids;
  }

  CKuni* kuni_[3] = {};
};

TEST_F(RoninMoveTest, RoninMoveOnlyInJuneAndDecemberAndArrivalsAreLoggedOncePerBase) {
  SetToday(1560, 5);
  const std::vector<std::int32_t> ids = Wanderers(500, 2);
  for (const std::int32_t id : ids) Ronin(id, baseB);
  MonthStepRouninIdou(turn_);
  for (const std::int32_t id : ids) EXPECT_EQ(world_.Bushou(id).GetLocationKyoten(), baseB);

  SetToday(1560, 6);
  const std::vector<std::int32_t> june = Wanderers(500, 2);
  for (const std::int32_t id : june) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) Ronin(id, baseB);
  }
  MonthStepRouninIdou(turn_);
  for (const std::int32_t id : june) EXPECT_EQ(world_.Bushou(id).GetLocationKyoten(), baseA);
  EXPECT_EQ(CountLog("msg 18726"), 1);
  // Moved once per turn: a second pass in the same month moves them back, not further.
  EXPECT_EQ(ChooseRouninDestination(baseA, &world_.Bushou(june[0])), baseB);
}

TEST_F(RoninMoveTest, AProvinceWithoutActiveNeighbourCastlesKeepsItsRonin) {
  CKyoten* alone = world_.PlaceKyoten(300, clanB);
  CKuni* island = world_.World().GetKuni(20);
  world_.MakeKuniValid(island);
  alone->SetNodeIndex(300);
  world_.World().GetMapNode(300)->SetKuni(island);
  island->AddBase(alone);
  EXPECT_EQ(ChooseRouninDestination(alone, Ronin(500, alone)), nullptr);
}

}  // namespace
