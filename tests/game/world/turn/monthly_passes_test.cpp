// The monthly passes of the month-start turn that hand the world's records to their rules,
// each step run alone on a small world: popular support (step 29), the attitudes toward the
// player and the marriage ties (step 30), population and open districts (step 33) and the
// computer corps' scripted policies (step 41).
#include "game/world/turn/month_turn_steps.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/allied_supplies.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/live/live_marriage_ties.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MonthlyPassesTest : public ::testing::Test {
 protected:
  MonthlyPassesTest() {
    for (std::int32_t id = 0; id < 6; ++id) {
      clans_.push_back(&world_.Seiryoku(id));
      world_.Bushou(10 + id).SetStatus(BushouStatus::General);
      world_.MakeSeiryokuValid(clans_.back(), &world_.Bushou(10 + id));
    }
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    GetHeadlessPresentation().Clear();
  }
  ~MonthlyPassesTest() override { GetHeadlessPresentation().Clear(); }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  // Clan 0 is the player's: its lord corps leads.
  void MakePlayer() {
    Clan(0).SetPlayer(true);
    CGundan* corps = world_.CorpsOf(&Clan(0));
    Clan(0).AddGundan(corps, false);
    world_.GameState().SetPlayerGundan(corps);
  }
  std::int32_t LogCount() { return GetKoudouLog()->GetCount(); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  std::vector<CSeiryoku*> clans_;
};

TEST_F(MonthlyPassesTest, Step29MovesSupportByTheMonthsGainWithinTheLimitAndZeroToHundred) {
  // The gain: clan effect 53 + TURN_TAMICHUU_BASE1; the limit: the province term (70 at most)
  // + clan effect 13, at most 100.
  params_.Set(ParamId::TURN_TAMICHUU_BASE1, 1);
  struct Case {
    std::int32_t effect53, effect13, support, expected;
    const char* what;
  };
  const Case cases[] = {
      {4, 0, 50, 55, "the month's gain"},
      {4, 0, 68, 70, "up to the limit"},
      {4, 0, 80, 70, "above the limit: down to it"},
      {4, 40, 98, 100, "a limit past 100 stops at 100"},
      {-50, 0, 10, 0, "a loss stops at 0"},
  };
  std::vector<CKyoten*> bases;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CSeiryoku& clan = Clan(static_cast<std::int32_t>(i + 1) % 6);
    CKyoten* base = world_.PlaceKyoten(100 + static_cast<std::int32_t>(i), &clan);
    sources_.SetClanEffect(&clan, 53, cases[i].effect53);
    sources_.SetClanEffect(&clan, 13, cases[i].effect13);
    base->SetTamichuu(cases[i].support);
    bases.push_back(base);
  }
  // A castle lord with trait 22 adds one more while the support is below the limit.
  CKyoten* led = world_.PlaceKyoten(109, &Clan(1));
  CBushou& lord = world_.Bushou(300);
  lord.SetStatus(BushouStatus::General);
  lord.SetTokusei(22, 1);
  led->SetJoushu(&lord);
  led->SetTamichuu(50);
  CKyoten* besieged = world_.PlaceKyoten(110, &Clan(1));
  besieged->SetFlag(1, 1);
  besieged->SetTamichuu(50);
  CKyoten* rising = world_.PlaceKyoten(111, &Clan(1));
  rising->SetBusyState2(1);
  rising->SetTamichuu(50);

  MonthTurn turn;
  EXPECT_TRUE(MonthStepTamichuu(turn));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(bases[i]->GetTamichuu(), cases[i].expected) << cases[i].what;
  EXPECT_EQ(led->GetTamichuu(), 56);
  EXPECT_EQ(besieged->GetTamichuu(), 50);
  EXPECT_EQ(rising->GetTamichuu(), 50);
}

TEST_F(MonthlyPassesTest, Step30RecomputesTheAttitudesAndBreaksATieWhoseWifeIsGone) {
  MakePlayer();
  fixtures::MessageIdPresentation messages;
  IMarriageTieRules* previous = SetMarriageTieRules(&GetLiveMarriageTieRules());
  const std::int32_t danzetsu = static_cast<std::int32_t>(GaikouStance::Danzetsu);
  for (std::int32_t id = 0; id < 3; ++id) {
    Clan(id).SetAttitude(danzetsu);
    Clan(id).SetAttitudeReason(0, "stale");
  }
  // A tie of the player's clan with clan 1 whose wife has died.
  CBushou& wife = world_.Bushou(200);
  CBushou& husband = world_.Bushou(201);
  wife.SetFemale(1);
  wife.SetStatus(BushouStatus::Gone);
  husband.SetStatus(BushouStatus::General);
  Clan(1).GetRelation(0)->engumiBushou = &wife;
  Clan(0).GetRelation(1)->engumiBushou = &husband;
  const std::int32_t entries = LogCount();

  MonthTurn turn;
  EXPECT_TRUE(MonthStepRelations(turn));
  SetMarriageTieRules(previous);
  // Nothing speaks for any stance in this world: every computer clan is ordinary again.
  for (std::int32_t id = 1; id < 3; ++id) {
    EXPECT_EQ(Clan(id).GetAttitude(), static_cast<std::int32_t>(GaikouStance::Futsuu)) << id;
    EXPECT_EQ(std::string(Clan(id).GetAttitudeReason(0)), "msg 18241") << id;
  }
  // The player's own clan has no attitude toward himself.
  EXPECT_EQ(Clan(0).GetAttitude(), danzetsu);
  EXPECT_EQ(std::string(Clan(0).GetAttitudeReason(0)), "stale");
  // The tie is gone on both sides, and the player reads why.
  EXPECT_EQ(Clan(1).GetRelation(0)->engumiBushou, nullptr);
  EXPECT_EQ(Clan(0).GetRelation(1)->engumiBushou, nullptr);
  ASSERT_GT(LogCount(), entries);
  EXPECT_EQ(std::string(GetKoudouLog()->Entries().back()->text), "msg 16062");
}

TEST_F(MonthlyPassesTest, Step33GrowsThePopulationOpensDistrictsAndTellsThePlayer) {
  MakePlayer();
  // Growth: (level + 1) x the basic rate at full support, below every population cap.
  for (const ParamId id : {ParamId::JINKOU_H07_HONJOU_KIHON, ParamId::JINKOU_H07_SHIJOU_KIHON})
    params_.Set(id, 400);
  for (const ParamId id : {ParamId::JINKOU_H07_HONJOU_MAX_LV0, ParamId::JINKOU_H07_HONJOU_MAX_LV1,
                           ParamId::JINKOU_H07_HONJOU_MAX_LV2, ParamId::JINKOU_H07_HONJOU_MAX_LV3,
                           ParamId::JINKOU_H07_SHIJOU_MAX_LV0, ParamId::JINKOU_H07_SHIJOU_MAX_LV1,
                           ParamId::JINKOU_H07_SHIJOU_MAX_LV2, ParamId::JINKOU_H07_SHIJOU_MAX_LV3})
    params_.Set(id, 300000);
  params_.Set(ParamId::NAISEI_H07_JINKOU_TAMICHUU_KEISUU, 100);
  params_.Set(ParamId::JINKOU_SECT_JINKOU_1, 20000);
  for (const ParamId id : {ParamId::JINKOU_SECT_JINKOU_2, ParamId::JINKOU_SECT_JINKOU_3,
                           ParamId::JINKOU_SECT_JINKOU_4, ParamId::JINKOU_SECT_JINKOU_5,
                           ParamId::JINKOU_SECT_JINKOU_6, ParamId::JINKOU_SECT_JINKOU_7})
    params_.Set(id, 90000);
  const auto place = [this](std::int32_t id, CSeiryoku& clan, std::int32_t population) {
    CKyoten* base = world_.PlaceKyoten(id, &clan);
    base->SetLevel(0);
    base->SetShougyou(0);
    base->SetKokudaka(0);
    base->SetTamichuu(100);
    base->SetJinkou(population);
    base->SetDistrictCount(8);
    base->SetOpenDistrictCount(3);
    return base;
  };
  CKyoten* own = place(100, Clan(0), 19800);
  CKyoten* foreign = place(101, Clan(1), 19800);
  CKyoten* besieged = place(102, Clan(1), 19800);
  besieged->SetFlag(2, 1);
  CAchievementRecord& records = CSystemConfig::GetInstance().GetAchievements();
  records.Reset();
  const std::int32_t entries = LogCount();

  MonthTurn turn;
  EXPECT_TRUE(MonthStepKyotenGrowth(turn));
  for (CKyoten* base : {own, foreign}) {
    EXPECT_EQ(base->GetJinkou(), 20200) << base->GetIndex();
    EXPECT_EQ(base->GetOpenDistrictCount(), 4) << base->GetIndex();
  }
  EXPECT_EQ(besieged->GetJinkou(), 19800);
  EXPECT_EQ(besieged->GetOpenDistrictCount(), 3);
  // Only the player's lord corps hears of its new district; the play record keeps his
  // largest base.
  ASSERT_EQ(LogCount(), entries + 1);
  EXPECT_EQ(std::string(GetKoudouLog()->Entries().back()->title), "msg 19282");
  EXPECT_EQ(records.GetTotalA(), 20200);
  records.Reset();
}

TEST_F(MonthlyPassesTest, Step41PutsTheComputerLordCorpsOnTheirScriptedPolicy) {
  MakePlayer();
  for (std::int32_t id = 1; id < 3; ++id) {
    CGundan* corps = world_.CorpsOf(&Clan(id));
    Clan(id).AddGundan(corps, false);
    corps->SetPolicyById(9);
  }
  CGundan* player = world_.GameState().GetPlayerGundan();
  player->SetPolicyById(9);
  world_.SetSeiryokuInPlay(clans_);
  world_.GameState().PlayMode = 6;  // every computer lord corps on policy 3

  MonthTurn turn;
  EXPECT_TRUE(MonthStepGundanReview(turn));
  for (std::int32_t id = 1; id < 3; ++id) {
    const CGundan* corps = Clan(id).GetGundan(0);
    ASSERT_NE(corps->GetPolicy(), nullptr);
    EXPECT_EQ(corps->GetPolicy()->GetIndex(), 3) << id;
  }
  EXPECT_EQ(player->GetPolicy()->GetIndex(), 9);
}

}  // namespace
