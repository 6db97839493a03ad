// The player's vassal ties over the two-clan rules world: clan 1 (the player's, corps 10 the
// lord corps) with clan 2 as its vassal, or the other way round for leaving the suzerain.
#include "game/world/rules/people/vassal_month_steps.h"

#include "engine/core/system.h"
#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/map_contract.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/month_turn_steps.h"
#include "platform/os/clock.h"
#include "tests/engine/core/aligned_block.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

class VassalMonthStepsTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  VassalMonthStepsTest() {
    world_.SetSeiryokuInPlay({clanA, clanB});
    clanA->SetPlayer(true);
    world_.World().GetGameState()->SetPlayerGundan(corpsA);
    previousMap_ = SetMapContract(&map_);
  }
  ~VassalMonthStepsTest() override { SetMapContract(previousMap_); }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  // A fictional princess of the clan (id range 4) of the given birth year.
  CBushou* Princess(std::int32_t id, CSeiryoku* clan, std::int16_t birth) {
    CBushou* maiden = &world_.Bushou(id);
    maiden->SetStatus(BushouStatus::Hime);
    maiden->SetFemale(1);
    maiden->SetBirthYear(birth);
    maiden->SetGivenName("Hime");
    world_.World().AddBushou(maiden);
    SetBushouGundan(maiden, clan->GetGundan(0));
    clan->AddHime(maiden);
    return maiden;
  }

  fixtures::MessageIdPresentation ui_;
  CLiveMapContract map_;
  IMapContract* previousMap_ = nullptr;
  MonthTurn turn_;
};

TEST_F(VassalMonthStepsTest, AVassalSendsItsYoungestPrincessOnceAndOnlyOnce) {
  clanB->SetSuzerain(clanA);
  CBushou* older = Princess(1970, clanB, 1540);
  CBushou* twinFirst = Princess(1972, clanB, 1545);
  CBushou* twinSecond = Princess(1971, clanB, 1545);
  CBushou* outsideRange = Princess(1935, clanB, 1550);  // range 3: never sent
  MonthStepJuuzokuHime(turn_);
  EXPECT_EQ(twinFirst->GetSeiryoku(), clanA);  // the earlier of the twins in the list
  EXPECT_EQ(twinFirst->father, &world_.Bushou(90));
  EXPECT_EQ(twinSecond->GetSeiryoku(), clanB);
  EXPECT_EQ(older->GetSeiryoku(), clanB);
  EXPECT_EQ(outsideRange->GetSeiryoku(), clanB);
  EXPECT_TRUE(clanB->IsMaidenMarriedAway());
  MonthStepJuuzokuHime(turn_);
  EXPECT_EQ(twinSecond->GetSeiryoku(), clanB);
  EXPECT_EQ(ui_.eventMessages.size(), 1U);
}

TEST_F(VassalMonthStepsTest, AVassalWithoutCandidatesKeepsItsFlagClear) {
  clanB->SetSuzerain(clanA);
  Princess(1935, clanB, 1550);
  MonthStepJuuzokuHime(turn_);
  EXPECT_FALSE(clanB->IsMaidenMarriedAway());
  EXPECT_TRUE(ui_.eventMessages.empty());
}

TEST_F(VassalMonthStepsTest, AVassalIsOfferedForAbsorptionEveryEighteenMonths) {
  clanB->SetSuzerain(clanA);
  const std::int32_t minimum = GetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KOKURYOKU_MIN);
  SetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KOKURYOKU_MIN, 0);
  clanB->SetMainGundanByte(16);
  MonthStepJuuzokuKyuushuu(turn_);  // 17 months
  EXPECT_EQ(clanB->GetMainGundanByte(), 17);
  EXPECT_TRUE(ui_.questions.empty());
  const bool absorbable = CanAbsorbVassal(clanB) && IsFreeForAbsorption(clanB);
  MonthStepJuuzokuKyuushuu(turn_);  // 18 months
  EXPECT_EQ(clanB->GetMainGundanByte(), 18);
  EXPECT_EQ(ui_.questions.size(), absorbable ? 1U : 0U);
  clanB->SetMainGundanByte(255);
  MonthStepJuuzokuKyuushuu(turn_);  // kept, never offered again
  EXPECT_EQ(clanB->GetMainGundanByte(), 255);
  EXPECT_EQ(ui_.questions.size(), absorbable ? 1U : 0U);
  SetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KOKURYOKU_MIN, minimum);
}

// Of two vassals due for absorption one is offered; a refused offer at the last month of
// the offers freezes it. Which one follows from the game (its random key, the day, the
// clans), never from the clock: a loaded game offers the vassal the saving game would.
TEST_F(VassalMonthStepsTest, TheVassalOfferedForAbsorptionDoesNotDependOnTheClock) {
  CSeiryoku* clanC = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(clanC, &world_.Bushou(92));
  CKyoten* baseC = MakeBase(300, MakeCorps(30, clanC));
  Serve(92, baseC);
  baseC->GetGundan()->SetCommander(&world_.Bushou(92));
  world_.SetSeiryokuInPlay({clanA, clanB, clanC});
  // Both vassals in contact and submissive, the power tests set aside: either can be taken in.
  fixtures::GaikouRulesDouble ties;
  for (CSeiryoku* vassal : {clanB, clanC}) {
    vassal->SetSuzerain(clanA);
    vassal->SetAttitude(static_cast<std::int32_t>(GaikouStance::Ifu));
  }
  fixtures::ParamOverride params;
  params.Set(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KOKURYOKU_MIN, 0)
      .Set(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA, 0)
      .Set(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KEISUU, 0);
  ASSERT_TRUE(CanAbsorbVassal(clanB) && IsFreeForAbsorption(clanB));
  ASSERT_TRUE(CanAbsorbVassal(clanC) && IsFreeForAbsorption(clanC));
  constexpr std::int32_t kAbsorbQuestion = 16412;
  ui_.refused.push_back(kAbsorbQuestion);
  // The engine system whose counter the millisecond clock reads, on the manual test clock.
  const obgl::testing::AlignedBlock block = obgl::testing::MakeAlignedBlock(obgl::testing::kSixMiB);
  constexpr obgl::S_SYSTEM_PARAM kBare{{0, 0, 0, 0, 0, 0}, nullptr};
  plat::os::ScopedTestClock clock(plat::os::TestClockMode::Manual, 1'000'000'000);
  obgl::CDX9System* system =
      obgl::CDX9System::CreateInPlace(block.get(), obgl::testing::kSixMiB, &kBare);
  ASSERT_NE(system, nullptr);
  std::set<const CSeiryoku*> offered;
  for (std::int32_t draw = 0; draw < 8; ++draw) {
    // Month 53 of both ties: the step counts the 54th, the last offer's.
    clanB->SetMainGundanByte(53);
    clanC->SetMainGundanByte(53);
    plat::os::AdvanceTestClockMs(37);
    MonthStepJuuzokuKyuushuu(turn_);
    EXPECT_NE(clanB->GetMainGundanByte() == 255, clanC->GetMainGundanByte() == 255)
        << "one vassal is offered and frozen";
    offered.insert(clanB->GetMainGundanByte() == 255 ? clanB : clanC);
  }
  EXPECT_EQ(offered.size(), 1u);
  EXPECT_EQ(ui_.questions.size(), 8u);
  system->Release();
}

TEST_F(VassalMonthStepsTest, ThePlayerLeavesASuzerainNoLargerThanHim) {
  clanA->SetSuzerain(clanB);
  MonthStepJuuzokuKaishou(turn_);  // one base against one: as large
  EXPECT_EQ(clanA->GetSuzerain(), nullptr);
  EXPECT_EQ(ui_.messageLists.size(), 1U);
}

}  // namespace
