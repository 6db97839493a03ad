// Uprisings at one base of a computer clan and one of the player: which bases rise, who
// deals with the uprising and how, what force and persuasion do to soldiers, support and
// the main building, and the player's choice through the uprising question. The uprising
// parameters hold their built-in values (the validator's defaults are all 1).
#include "game/world/rules/bases/ikki_rules.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/decisions/uprising_choice.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The uprising parameters: the built-in value the parameter table starts with, and the
// validator's default for a value out of range.
struct IkkiParamPin {
  ParamId id;
  std::int32_t builtIn;
  std::int32_t validatorDefault;
};
constexpr std::array<IkkiParamPin, 6> kIkkiParamPins = {{
    {ParamId::IKKI_CHINATSU_KIJUNHEISUU, 500, 1},
    {ParamId::IKKI_CHINATSU_SAITEIHEISUU, 100, 1},
    {ParamId::IKKI_UCHIKOWASHI_KIJUNTAIKYUU, 100, 1},
    {ParamId::IKKI_UCHIKOWASHI_SAITEITAIKYUU, 10, 1},
    {ParamId::TURN_H07_IKKI_CHINATSU_KAIHUKU, 10, 10},
    {ParamId::TURN_H07_IKKI_KIJYUN, 50, 50},
}};

constexpr std::array<ParamId, 5> kIkkiOtherParams = {
    ParamId::IKKI_CHINATSU_KEISUU, ParamId::TURN_H07_IKKI_BASE,
    ParamId::TURN_H07_IKKI_NENSUU_PARAM1, ParamId::TURN_H07_IKKI_NENSUU_PARAM2,
    ParamId::TURN_H07_IKKI_NENSUU_PARAM3};

class IkkiRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const IkkiParamPin& pin : kIkkiParamPins) {
      saved_.push_back(GetParam(pin.id));
      SetParam(pin.id, pin.builtIn);
    }
    for (const ParamId id : kIkkiOtherParams) saved_.push_back(GetParam(id));
    SetParam(ParamId::IKKI_CHINATSU_KEISUU, 100);
    SetParam(ParamId::TURN_H07_IKKI_BASE, 100);
    SetParam(ParamId::TURN_H07_IKKI_NENSUU_PARAM1, 10);
    SetParam(ParamId::TURN_H07_IKKI_NENSUU_PARAM2, 2);
    SetParam(ParamId::TURN_H07_IKKI_NENSUU_PARAM3, 9);
    GetHeadlessPresentation().Clear();
    CGameDate start;
    start.Set(1560, 1, 1, 0);
    world_.StartGame(start).SetStartDate(start);
    computer_ = &world_.Seiryoku(4);
    player_ = &world_.Seiryoku(3);
    world_.SetSeiryokuInPlay({player_, computer_});
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    player_->AddGundan(world_.CorpsOf(player_), false);
    base_ = world_.PlaceKyoten(200, computer_);
    playerBase_ = world_.PlaceKyoten(201, player_);
    for (CKyoten* base : {base_, playerBase_}) {
      base->SetNodeIndex(base->GetIndex());
      base->SetTamichuu(0);
      base->SetHeishitsu(9999);  // room for the soldiers the tests give
    }
    handler_ = &world_.Bushou(500);
    playerHandler_ = &world_.Bushou(501);
    for (CBushou* officer : {handler_, playerHandler_}) officer->SetSeiji(60);
  }
  void TearDown() override {
    std::size_t i = 0;
    for (const IkkiParamPin& pin : kIkkiParamPins) SetParam(pin.id, saved_[i++]);
    for (const ParamId id : kIkkiOtherParams) SetParam(id, saved_[i++]);
    GetHeadlessPresentation().Clear();
  }

  void Today(std::int32_t year, std::int32_t month, std::int32_t day = 1) {
    CGameDate today;
    today.Set(year, month, day, 0);
    world_.GameState().CurrentDate.Assign(today);
  }
  // The base certainly rises: a base chance far above any draw.
  void CertainRise() { SetParam(ParamId::TURN_H07_IKKI_BASE, 1000); }
  void Stay(CKyoten* base, CBushou* officer) { base->Residents(0)->push_back(officer); }
  void SetSoldiersExactly(CKyoten* base, std::int32_t n) {
    base->SetSoldiers(n);
    ASSERT_EQ(base->GetSoldiers(), n);
  }

  std::vector<std::int32_t> saved_;
  fixtures::TestWorld world_;
  CSeiryoku* computer_ = nullptr;
  CSeiryoku* player_ = nullptr;
  CKyoten* base_ = nullptr;
  CKyoten* playerBase_ = nullptr;
  CBushou* handler_ = nullptr;
  CBushou* playerHandler_ = nullptr;
};

TEST_F(IkkiRulesTest, TheUprisingParametersHaveTheirBuiltInAndValidatorValues) {
  const CParamTable fresh;
  for (const IkkiParamPin& pin : kIkkiParamPins) {
    EXPECT_EQ(fresh.Get(pin.id), pin.builtIn) << static_cast<int>(pin.id);
    CParamTable invalid;
    invalid.Set(pin.id, -1);
    invalid.ValidateParams();
    EXPECT_EQ(invalid.Get(pin.id), pin.validatorDefault) << static_cast<int>(pin.id);
  }
}

TEST_F(IkkiRulesTest, SupportAtTheThresholdNeverRises) {
  CertainRise();
  computer_->SetDaimyou(&world_.Bushou(3004));
  for (const std::int32_t support : {50, 51, 80, 100}) {
    for (std::int32_t day = 1; day <= 30; ++day) {
      Today(1575, 6, day);
      base_->SetTamichuu(support);
      RunKyotenRevolt(base_);
      ASSERT_EQ(base_->GetBusyState(), 0) << support << " day " << day;
    }
  }
}

TEST_F(IkkiRulesTest, TheChanceFollowsTheSupportAndTheYearsOfPlay) {
  // chance = BASE - support + years term: with BASE 40 and support 20 the first year's
  // term -9 (then -8 from its second half) gives 11.5 on average, ten years on +10 gives 30.
  SetParam(ParamId::TURN_H07_IKKI_BASE, 40);
  base_->SetTamichuu(20);
  struct Case {
    std::int32_t year;
    double expected;
  };
  for (const Case c : {Case{1560, 0.115}, Case{1570, 0.30}}) {
    std::int32_t risen = 0;
    constexpr std::int32_t kTrials = 2000;
    for (std::int32_t i = 0; i < kTrials; ++i) {
      Today(c.year, 1 + i % 12, 1 + i / 12 % 30);
      world_.GameState().ElapsedDays = i * 30;
      base_->SetBusyCounter(0);
      base_->SetBusyState2(0);
      RunKyotenRevolt(base_);
      if (base_->GetBusyState() != 0) ++risen;
    }
    EXPECT_NEAR(static_cast<double>(risen) / kTrials, c.expected, 0.04)
        << c.year << ": " << risen << " of " << kTrials;
  }
}

TEST_F(IkkiRulesTest, ABaseWhoseOnlyResidentIsTheLordRisesUnattended) {
  CertainRise();
  Stay(base_, computer_->GetDaimyou());
  RunKyotenRevolt(base_);
  EXPECT_EQ(base_->GetBusyState(), 0x23);
  // A base already in an uprising is left as it is.
  base_->SetBusyCounter(1);
  RunKyotenRevolt(base_);
  EXPECT_EQ(base_->GetBusyState(), 0x21);
}

TEST_F(IkkiRulesTest, AComputerHandlerPersuadesOrFightsByTheStrongerMeans) {
  CertainRise();
  Stay(base_, handler_);
  ASSERT_EQ(handler_->GetSeiji(), 60);
  // 3,000 soldiers: force 30 against persuasion 36: persuasion, kind 1 for 3 months.
  SetSoldiersExactly(base_, 3000);
  RunKyotenRevolt(base_);
  EXPECT_EQ(base_->GetBusyState(), 0x13);
  EXPECT_EQ(base_->GetSoldiers(), 3000);
  // 4,000 soldiers: force 40 wins; it costs soldiers and leaves no uprising state.
  base_->SetBusyCounter(0);
  base_->SetBusyState2(0);
  SetSoldiersExactly(base_, 4000);
  RunKyotenRevolt(base_);
  EXPECT_EQ(base_->GetBusyState(), 0);
  EXPECT_LE(base_->GetSoldiers(), 4000 - 100);
  EXPECT_GT(base_->GetSoldiers(), 4000 - 100 - 500);
}

TEST_F(IkkiRulesTest, ForceNeverTakesSoldiersBelowZeroNorTheBuildingBelowOne) {
  world_.Contract().JoinKaisen(base_, 0);
  CShisetsuObj* building = base_->GetMainBuilding();
  ASSERT_NE(building, nullptr);
  for (std::int32_t key = 0; key < 50; ++key) {
    world_.GameState().ElapsedDays = key;
    world_.RepairMainBuilding(base_);
    SetSoldiersExactly(base_, 30 + key);
    const std::int32_t full = building->GetTaikyuu();
    SuppressIkki(base_, 0, handler_, false, 0);
    EXPECT_EQ(base_->GetSoldiers(), 0);
    // The rioters break 10 plus a draw below 100 of the main building.
    EXPECT_LE(building->GetTaikyuu(), std::max(1, full - 10));
    EXPECT_GE(building->GetTaikyuu(), std::max(1, full - 109));
  }
  // A rising left to itself in an engagement: a worn-down building keeps 1.
  world_.RepairMainBuilding(base_);
  CertainRise();
  building->SetTaikyuuQuiet(5);
  RunKyotenRevolt(base_);
  EXPECT_EQ(building->GetTaikyuu(), 1);

  // Outside an engagement a failed suppression costs only soldiers.
  CShisetsuObj* calm = playerBase_->GetMainBuilding();
  const std::int32_t intact = calm->GetTaikyuu();
  SetSoldiersExactly(playerBase_, 1000);
  SuppressIkki(playerBase_, 0, handler_, false, 0);
  EXPECT_EQ(calm->GetTaikyuu(), intact);
  EXPECT_LT(playerBase_->GetSoldiers(), 1000);
}

TEST_F(IkkiRulesTest, PuttingAnUprisingDownBringsSupportTowardTheThreshold) {
  // The limit of a test base is far above 50.
  ASSERT_GT(CKyoten::CalcTamichuuLimit(base_, false, false, 0), 60);
  struct Case {
    std::int32_t before, after;
  };
  for (const Case c : {Case{30, 40}, Case{45, 50}, Case{80, 50}}) {
    base_->SetTamichuu(c.before);
    SuppressIkki(base_, 100, handler_, false, 0);
    EXPECT_EQ(base_->GetTamichuu(), c.after) << c.before;
  }
}

TEST_F(IkkiRulesTest, ThePlayerChoosesForceOrPersuasionInTheQuestion) {
  CertainRise();
  Stay(playerBase_, playerHandler_);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // Force: the question's repression, then the fight with the soldiers it showed.
  SetSoldiersExactly(playerBase_, 3000);
  ui.ScriptAnswer(kUprisingQuestionMsg, static_cast<std::int32_t>(UprisingChoice::Repress));
  RunKyotenRevolt(playerBase_);
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(playerBase_->GetBusyState(), 0);
  EXPECT_LE(playerBase_->GetSoldiers(), 3000 - 100);
  EXPECT_GE(playerBase_->GetSoldiers(), 3000 - 100 - 500);
  EXPECT_EQ(playerBase_->GetTamichuu(), 10) << "support recovered from 0";
  EXPECT_EQ(ui.cameraFocus.size(), 1u);
  EXPECT_TRUE(ui.questionFailures.empty());

  // Persuasion: the term by politics 60 (2 months) and the handler's report.
  ui.Clear();
  playerBase_->SetTamichuu(0);
  ui.ScriptAnswer(kUprisingQuestionMsg, static_cast<std::int32_t>(UprisingChoice::Persuade));
  RunKyotenRevolt(playerBase_);
  EXPECT_EQ(playerBase_->GetBusyState(), 0x12);
  ASSERT_EQ(ui.bushouVoices.size(), 1u);
  EXPECT_EQ(ui.bushouVoices[0].bushou, playerHandler_);
  EXPECT_TRUE(ui.questionFailures.empty());
}

TEST_F(IkkiRulesTest, ARisingDuringAnEngagementIsLeftToItselfAndDamagesTheBuilding) {
  CertainRise();
  Stay(base_, handler_);
  world_.Contract().JoinKaisen(base_, 0);
  CShisetsuObj* building = base_->GetMainBuilding();
  const std::int32_t before = building->GetTaikyuu();
  RunKyotenRevolt(base_);
  EXPECT_EQ(base_->GetBusyState(), 0x23);
  EXPECT_LE(building->GetTaikyuu(), before - 10);
  EXPECT_GE(building->GetTaikyuu(), 1);
}

}  // namespace
