// The diplomacy planner: the weakest neighbour of a stronger player offers him submission
// and the envoy sets out; with game setting 4 at 2 nobody approaches the player that way
// nor demands submission; a castle-less neighbour is asked to submit at lower settings.
#include "game/ai/plan/diplomacy_planner.h"

#include "fixtures/world/ai_province_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kGaikouOption4Setting = 14;
// The negotiation codes the proposal leaves in the target's relation record.
constexpr std::int8_t kCodeVassalDemand = 2;
constexpr std::int8_t kCodeSubmissionOffer = 4;

// Provinces 0..5 in a row: the player (clan 1) holds three main castles in provinces 0 and 1,
// clan 4 two in province 1, clan 2 one in province 2 and clan 3 one in province 3.
class DiplomacyPlannerTest : public ::testing::Test {
 protected:
  DiplomacyPlannerTest() : world_(6), savedOptions_(CSystemConfig::GetInstance().GetOptions()) {
    player_ = world_.Clan(1);
    weak_ = world_.Clan(2);
    far_ = world_.Clan(3);
    middle_ = world_.Clan(4);
    Lead(player_, world_.PlaceIn(100, player_, 0));
    world_.PlaceIn(101, player_, 0, true, player_->GetGundan(0));
    world_.PlaceIn(102, player_, 1, true, player_->GetGundan(0));
    Lead(middle_, world_.PlaceIn(110, middle_, 1));
    world_.PlaceIn(111, middle_, 1, true, middle_->GetGundan(0));
    Lead(weak_, world_.PlaceIn(120, weak_, 2));
    Lead(far_, world_.PlaceIn(130, far_, 3));
    player_->SetPlayer(true);
    world_.World().GameState().SetPlayerGundan(player_->GetGundan(0));
    world_.World().GameState().ElapsedDays = 1000;
    for (ParamId id :
         {ParamId::GAIKOU_H07_SHINJUU_KOKURYOKUSA, ParamId::GAIKOU_H07_SHINJUU_SOUHEISUUSA,
          ParamId::GAIKOU_H07_SHINJUU_SOUBUSHOUSUUSA})
      world_.Params().Set(id, 0);
  }
  ~DiplomacyPlannerTest() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  void Lead(CSeiryoku* clan, CKyoten* base) {
    CBushou* lord = world_.AddGeneral(base);
    clan->SetDaimyou(lord);
    base->GetGundan()->SetCommander(lord);
  }
  static void SetSetting4(std::int32_t s) {
    CSystemConfig::GetInstance().GetOptions().SetSetting2(kGaikouOption4Setting, s);
  }
  static const SeiryokuRelation& Pending(const CSeiryoku* target, const CSeiryoku* from) {
    return *target->GetRelation(from->GetIndex());
  }

  fixtures::AiProvinceWorld world_;
  CSystemOptions savedOptions_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* weak_ = nullptr;
  CSeiryoku* far_ = nullptr;
  CSeiryoku* middle_ = nullptr;
};

TEST_F(DiplomacyPlannerTest, TheWeakestNeighbourOfTheStrongerPlayerOffersSubmission) {
  SetSetting4(1);
  AiPlanGaikou(weak_->GetGundan(0));
  EXPECT_EQ(Pending(player_, weak_).negotiationKind, kCodeSubmissionOffer);
  EXPECT_GT(Pending(player_, weak_).negotiationDays, 0) << "the envoy is on his way";

  // With the envoy on his way the player's other neighbour sends nothing to him.
  AiPlanGaikou(middle_->GetGundan(0));
  EXPECT_EQ(Pending(player_, middle_).negotiationKind, -1);
}

TEST_F(DiplomacyPlannerTest, OnlyTheLordCorpsProposesAndNotInTheOpeningPeriod) {
  SetSetting4(1);
  CGundan* second = world_.NewCorps(weak_);
  AiPlanGaikou(second);
  EXPECT_EQ(Pending(player_, weak_).negotiationKind, -1) << "not the lord's corps";
  world_.World().GameState().ElapsedDays = 119;  // the opening period is 60 x 2 at setting 1
  AiPlanGaikou(weak_->GetGundan(0));
  EXPECT_EQ(Pending(player_, weak_).negotiationKind, -1);
}

TEST_F(DiplomacyPlannerTest, Setting4AtTwoMakesNoSubmissionProposals) {
  // A castle-less clan next to clan 4 that clan 4 could order to submit.
  CSeiryoku* small = world_.Clan(5);
  CKyoten* fort = world_.PlaceIn(140, small, 1, false);
  Lead(small, fort);
  for (ParamId id :
       {ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA, ParamId::GAIKOU_H07_JUUZOKU_SOUHEISUUSA,
        ParamId::GAIKOU_H07_JUUZOKU_SOUBUSHOUSUUSA})
    world_.Params().Set(id, 0);
  SetSetting4(2);
  AiPlanGaikou(weak_->GetGundan(0));
  AiPlanGaikou(middle_->GetGundan(0));
  EXPECT_EQ(Pending(player_, weak_).negotiationKind, -1);
  EXPECT_EQ(Pending(small, middle_).negotiationKind, -1);
  SetSetting4(0);
  AiPlanGaikou(middle_->GetGundan(0));
  EXPECT_EQ(Pending(small, middle_).negotiationKind, kCodeVassalDemand);
}

}  // namespace
