// The program's stratagem services against the real officer, base and corps rules: a
// defector's move, the answers while no field battle runs, and the disloyal officers who
// enter the player's service after a base fall.
#include "game/world/live/live_stratagem_services.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/army/butai.h"
#include "game/sim_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_contracts.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

namespace {

class LiveStratagemServicesTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  CLiveNegaeriServices negaeri_;
  CLiveKeiryakuPassServices pass_;
};

TEST_F(LiveStratagemServicesTest, ADefectorJoinsTheCorpsOfHisDestination) {
  CBushou* defector = Serve(41, baseB);
  negaeri_.MoveBushouTo(defector, baseA);
  EXPECT_EQ(defector->GetGundan(), corpsA);
  EXPECT_EQ(defector->GetSeiryoku(), clanA);
  negaeri_.MoveBushouTo(defector, nullptr);  // nothing to go to: he stays
  EXPECT_EQ(defector->GetGundan(), corpsA);
}

TEST_F(LiveStratagemServicesTest, WithoutAFieldBattleNothingIsFoughtThere) {
  CButai* unit = world_.PlaceButai(7, clanB);
  EXPECT_FALSE(pass_.HasBattleUnit(unit));
  EXPECT_FALSE(negaeri_.IsFoughtAsFieldBattle(nullptr));
  // A unit off the network has no neighbours.
  EXPECT_TRUE(pass_.ListHostileClansNear(unit, 3).empty());
  EXPECT_EQ(pass_.GetMitsudanTargetClan(nullptr), nullptr);
}

// A defector looking for a unit of the plotting clan in a field battle passes over one whose
// battle unit is out of play.
TEST_F(LiveStratagemServicesTest, AnArmyUnitWhoseBattleUnitIsOutOfPlayIsHeldBack) {
  battle_test::BattleField field;
  ASSERT_TRUE(field.Up());
  CButai* unit = world_.PlaceButai(7, clanB);
  CBushou* commander = &world_.Bushou(93);
  unit->Officers() = {commander};
  battle_test::UnitPlan plan;
  plan.officers = {commander};
  CKaisenButai& battleUnit = field.Place(plan);
  battleUnit.armyObject = unit;
  EXPECT_FALSE(negaeri_.IsBattleUnitHeldBack(unit)) << "in play";
  battleUnit.flags |= kUnitOutOfPlay;
  EXPECT_TRUE(negaeri_.IsBattleUnitHeldBack(unit)) << "beaten or withdrawn";
  unit->Officers().clear();
  EXPECT_FALSE(negaeri_.IsBattleUnitHeldBack(unit)) << "no battle unit stands for it";
  EXPECT_FALSE(negaeri_.IsBattleUnitHeldBack(nullptr));
}

class LiveDisloyalOfferTest : public LiveStratagemServicesTest {
 protected:
  LiveDisloyalOfferTest() : savedAchievements_(Achievements()) {
    clanA->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corpsA);
    corpsA->SetHeadquarters(baseA);
    GetHeadlessPresentation().Clear();
    InstallSimulationSeams();
  }
  ~LiveDisloyalOfferTest() override {
    RemoveSimulationSeams();
    GetHeadlessPresentation().Clear();
    Achievements() = savedAchievements_;
  }
  static CAchievementRecord& Achievements() {
    return CSystemConfig::GetInstance().GetAchievements();
  }
  // An officer of clan B at its base, fully disloyal and of the player's lord's temperament,
  // so that he always offers himself.
  CBushou* Disloyal(std::int32_t id) {
    CBushou* officer = Serve(id, baseB);
    officer->SetHanshin(100);
    officer->SetPersonality(world_.Bushou(90).GetPersonality());
    return officer;
  }

  CAchievementRecord savedAchievements_;
};

TEST_F(LiveDisloyalOfferTest, AnAcceptedOfficerServesAtThePlayersHeadquartersAsANewMember) {
  CBushou* taken = Disloyal(41);
  CBushou* refused = Disloyal(42);
  SetChuuseiHosei(taken, ChuuseiHosei::Service, 3);
  taken->SetJoinDate(CGameDate{}.Set(1550, 1, 1, 0));
  CKahou* treasure = world_.World().GetKahou(7);
  treasure->SetNameHead("Cup");
  world_.World().AddKahou(treasure);
  GiveKahouToBushou(taken, treasure);
  ASSERT_FALSE(Achievements().HasKahou(7));
  GetHeadlessPresentation().scriptedSelections.push_back({0});

  OfferDisloyalOfficers({taken, refused}, nullptr);

  EXPECT_EQ(taken->GetGundan(), corpsA);
  EXPECT_EQ(taken->GetSeiryoku(), clanA);
  EXPECT_EQ(taken->GetLocationKyoten(), baseA);
  EXPECT_TRUE(taken->IsGeneral());
  EXPECT_EQ(taken->GetServiceStartDate().year, 1560);
  EXPECT_EQ(GetChuuseiHosei(taken, ChuuseiHosei::Service), 0);
  EXPECT_EQ(treasure->GetOwnerClan(), clanA);
  EXPECT_TRUE(Achievements().HasKahou(7)) << "the treasure enters the player's collection";
  EXPECT_EQ(refused->GetGundan(), corpsB);
  EXPECT_EQ(refused->GetLocationKyoten(), baseB);
}

TEST_F(LiveDisloyalOfferTest, BlockedRecordsKeepTheCollectionAsItWas) {
  CBushou* taken = Disloyal(41);
  CKahou* treasure = world_.World().GetKahou(8);
  treasure->SetNameHead("Sword");
  world_.World().AddKahou(treasure);
  GiveKahouToBushou(taken, treasure);
  world_.GameState().SetRecordBlocked(true);
  GetHeadlessPresentation().scriptedSelections.push_back({0});
  OfferDisloyalOfficers({taken}, nullptr);
  world_.GameState().SetRecordBlocked(false);
  EXPECT_EQ(taken->GetGundan(), corpsA);
  EXPECT_FALSE(Achievements().HasKahou(8));
}

}  // namespace
