// Bases changing hands: the capture consequences (soldiers, siege resistance, the new clan's
// cool-down by game setting), a reassignment within the clan that skips them, the old
// corps' commander standing at the base, the release list, the lost headquarters, and the
// officers, orders and army units that follow the base.
#include "game/world/rules/bases/kyoten_transfer.h"

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KyotenTransferTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  KyotenTransferTest() : BushouRulesWorld(true) {
    cooldownSetting_ = Options().GetSetting2(13);
    params_.Set(ParamId::KYOTEN_HEISUU_HOTEN_PARAM, 50)
        .Set(ParamId::KYOTEN_HEISUU_HOTEN_MAX, 5000)
        .Set(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_EASY, 6)
        .Set(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_MIDDLE, 3)
        .Set(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_DIFFICULT, 2)
        .Set(ParamId::JINKOU_MINPEI_RATE, 1)
        .Set(ParamId::JINKOU_MINPEI_RATE2, 10)
        .Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 4);
    corpsA2->SetCommander(Serve(40, baseA2));
  }
  ~KyotenTransferTest() override { Options().SetSetting2(13, cooldownSetting_); }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  // Militia jinkou / 10 x 60 / 100 plus kokudaka soldiers heishitsu x 4 / 2.
  void SetMaxSoldiers(CKyoten* base, std::int32_t jinkou, std::int32_t heishitsu) {
    base->SetJinkou(jinkou);
    base->SetTamichuu(60);
    base->SetHeishitsu(heishitsu);
  }
  void Capture(CKyoten* base, CGundan* corps) {
    TransferKyoten(base, corps, nullptr, false, false, false, false);
  }

  rules_test::OrderRulesForwarder rules_;
  rules_test::DeathRulesDouble deaths_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  std::int32_t cooldownSetting_ = 0;
};

TEST_F(KyotenTransferTest, CaptureKeepsHalfTheMaximumSoldiersUpToTheCapAndFullResistance) {
  struct Case {
    std::int32_t jinkou;
    std::int32_t heishitsu;
    std::int32_t maximum;
    std::int32_t soldiers;
    std::int32_t kept;
  };
  const Case cases[] = {
      {30000, 9100, 20000, 8000, 5000},  // half the maximum is 10,000: the cap of 5,000
      {30000, 2100, 6000, 1000, 3000},   // raised to half the maximum
      {30000, 2100, 6000, 4000, 4000},   // already above half: kept
      {30000, 9100, 20000, 5000, 5000},
  };
  std::int32_t id = 110;
  for (const Case& c : cases) {
    CKyoten* base = MakeBase(id++, corpsA);
    SetMaxSoldiers(base, c.jinkou, c.heishitsu);
    ASSERT_EQ(CKyoten::CalcMaxSoldiers(base), c.maximum);
    base->SetSoldiers(c.soldiers);
    base->SetDefence(1234);
    Capture(base, corpsB);
    EXPECT_EQ(base->GetGundan(), corpsB) << c.soldiers;
    EXPECT_EQ(base->GetSoldiers(), c.kept) << c.soldiers;
    EXPECT_EQ(base->GetDefence(), 10000) << c.soldiers;
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "") << c.soldiers;
  }
}

TEST_F(KyotenTransferTest, TheNewClansCooldownFollowsSetting13AndIsClampedToThreeBits) {
  struct Case {
    std::int32_t setting;
    std::int32_t easyPeriod;
    std::int32_t cooldown;
  };
  const Case cases[] = {
      {0, 6, 6},  {1, 6, 3}, {2, 6, 2},
      {3, 6, 0},  {0, 8, 7},  // a period of 8 keeps the longest rest, never wraps to "no rest"
      {0, 15, 7},             // the parameter's own maximum
      {0, 0, 0},
  };
  std::int32_t id = 110;
  for (const Case& c : cases) {
    CKyoten* base = MakeBase(id++, corpsA);
    params_.Set(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_EASY, c.easyPeriod);
    Options().SetSetting2(13, c.setting);
    clanB->SetRestCounter(5);
    Capture(base, corpsB);
    EXPECT_EQ(clanB->GetRestCounter(), c.cooldown) << c.setting << " " << c.easyPeriod;
    EXPECT_EQ(clanA->GetRestCounter(), 0);
  }
}

TEST_F(KyotenTransferTest, TheRestCounterSetterClampsToZeroThroughSeven) {
  const std::int32_t cases[][2] = {{-3, 0}, {0, 0}, {5, 5}, {7, 7}, {8, 7}, {15, 7}, {16, 7}};
  for (const auto& c : cases) {
    clanA->SetRestCounter(c[0]);
    EXPECT_EQ(clanA->GetRestCounter(), c[1]) << c[0];
  }
  // The neighbouring flag bits are untouched.
  clanA->SetPlayer(true);
  clanA->SetRestCounter(99);
  EXPECT_TRUE(clanA->IsPlayer());
  clanA->SetRestCounter(0);
  EXPECT_TRUE(clanA->IsPlayer());
  clanA->SetPlayer(false);
}

TEST_F(KyotenTransferTest, AReassignmentWithinTheClanSkipsEveryCaptureConsequence) {
  SetMaxSoldiers(baseA2, 30000, 9100);
  baseA2->SetSoldiers(8000);
  baseA2->SetDefence(1234);
  clanA->SetRestCounter(4);
  CBushou* stationed = Serve(41, baseA2);
  Capture(baseA2, corpsA);
  EXPECT_EQ(baseA2->GetGundan(), corpsA);
  EXPECT_TRUE(corpsA->HasMemberBase(baseA2));
  EXPECT_FALSE(corpsA2->HasMemberBase(baseA2));
  EXPECT_EQ(stationed->GetGundan(), corpsA);
  EXPECT_EQ(baseA2->GetSoldiers(), 8000);
  EXPECT_EQ(baseA2->GetDefence(), 1234);
  EXPECT_EQ(clanA->GetRestCounter(), 4);
}

// The game-end check follows a capture that leaves the old clan with bases, and no
// reassignment inside a clan: here the player's clan A, a vassal of B, leads with B, which
// holds the capital, so the check ends the game for B.
TEST_F(KyotenTransferTest, ACaptureRunsTheGameEndCheckAndAReassignmentDoesNot) {
  struct Case {
    const char* name;
    CGundan* corps;
    bool ends;
  };
  // The ending writes its marks into the system configuration: kept and put back.
  CSystemConfig& config = CSystemConfig::GetInstance();
  const CSystemOptions savedOptions = config.GetOptions();
  const CAchievementRecord savedRecord = config.GetAchievements();
  CLiveMapContract map;
  IMapContract* previousMap = SetMapContract(&map);
  params_.Set(ParamId::TOUITSU_H07_SOUBUJIREI_NUM, 1);
  world_.SetSeiryokuInPlay({clanA, clanB});
  clanA->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsA);
  clanA->SetSuzerain(clanB);
  world_.SetHonjou(MakeBase(kCapitalKyotenId, corpsB), true);
  const Case cases[] = {{"reassigned within the clan", corpsA, false},
                        {"captured by the suzerain", corpsB, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_.GameState().SetEndingRunning(false);
    Capture(baseA2, c.corps);
    EXPECT_EQ(world_.GameState().IsEndingRunning(), c.ends);
  }
  world_.GameState().SetEndingRunning(false);
  clanA->SetSuzerain(nullptr);
  clanA->SetPlayer(false);
  SetMapContract(previousMap);
  config.SetOptions(savedOptions);
  config.GetAchievements() = savedRecord;
  GetHeadlessSceneRequests().requests.clear();
}

// The units bound for a captured base refresh themselves: contacts that left the map go.
TEST_F(KyotenTransferTest, TheUnitsBoundForACapturedBaseRefreshThemselves) {
  CButai* bound = world_.PlaceButai(7, clanA);
  bound->SetSoldiers(100);
  baseA2->Units2().push_back(bound);
  CButai* gone = world_.PlaceButai(8, clanB);
  bound->HostileContacts().push_back(gone);
  world_.SetInactive(gone);
  Capture(baseA2, corpsB);
  EXPECT_TRUE(bound->HostileContacts().empty());
  baseA2->Units2().clear();
  world_.SetInactive(bound);
}

TEST_F(KyotenTransferTest, TransferringToTheHoldingCorpsChangesNothing) {
  baseA2->SetSoldiers(0);
  baseA2->SetDefence(1234);
  const std::size_t before = hooks_.log.size();
  Capture(baseA2, corpsA2);
  EXPECT_EQ(baseA2->GetGundan(), corpsA2);
  EXPECT_EQ(baseA2->GetDefence(), 1234);
  EXPECT_EQ(hooks_.log.size(), before);
}

TEST_F(KyotenTransferTest, TheOldCommanderAtTheBaseIsReselectedFromTheCorpsOtherBases) {
  CKyoten* baseA3 = MakeBase(102, corpsA2);
  CBushou* elsewhere = Serve(42, baseA3);
  CBushou* commander = corpsA2->GetCommander();
  CBushou* beside = Serve(43, baseA2);
  Capture(baseA2, corpsB);
  EXPECT_EQ(corpsA2->GetCommander(), elsewhere);
  EXPECT_TRUE(corpsA2->IsValid());
  EXPECT_EQ(baseA2->GetGundan(), corpsB);
  // The officers stationed at the base go with it.
  EXPECT_EQ(commander->GetGundan(), corpsB);
  EXPECT_EQ(beside->GetGundan(), corpsB);
  EXPECT_EQ(elsewhere->GetGundan(), corpsA2);
}

TEST_F(KyotenTransferTest, AnOldCommanderWithNoSuccessorHasHisCorpsMergedFirst) {
  Capture(baseA2, corpsB);
  EXPECT_FALSE(corpsA2->IsValid());
  EXPECT_EQ(clanA->GetGundanCount(), 1);
  EXPECT_EQ(baseA2->GetGundan(), corpsB);
  EXPECT_FALSE(corpsA->HasMemberBase(baseA2));
  EXPECT_TRUE(corpsB->HasMemberBase(baseA2));
}

TEST_F(KyotenTransferTest, NamedOfficersBecomeRoninEvenWithinTheClan) {
  CBushou* first = Serve(44, baseA2);
  CBushou* second = Serve(45, baseA2);
  std::vector<CBushou*> release{first, second};
  TransferKyoten(baseA2, corpsA, &release, false, false, false, false);
  EXPECT_TRUE(first->IsRonin());
  EXPECT_TRUE(second->IsRonin());
  EXPECT_EQ(first->GetGundan(), nullptr);
  EXPECT_TRUE(release.empty());
  EXPECT_EQ(baseA2->GetGundan(), corpsA);
}

TEST_F(KyotenTransferTest, APlayerCorpsThatLosesItsHeadquartersTakesTheNearestOtherOrNone) {
  clanA->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsA);
  corpsA2->SetHeadquarters(baseA2);
  CKyoten* baseA3 = MakeBase(102, corpsA2);
  Serve(42, baseA3);
  Capture(baseA2, corpsB);
  EXPECT_EQ(corpsA2->GetHeadquarters(), baseA3);

  // Its last base gone too, the corps has no headquarters left to take.
  corpsA2->SetCommander(nullptr);
  Capture(baseA3, corpsB);
  EXPECT_EQ(corpsA2->GetHeadquarters(), nullptr);
  clanA->SetPlayer(false);
}

TEST_F(KyotenTransferTest, OrdersAndUnitsOfTheBaseFollowItIntoTheNewCorps) {
  clanA->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsA);
  CBushou* traveller = Serve(46, baseA2);
  SendBushouToKyoten(traveller, baseA->GetPosition(), baseA);
  CMeirei* order = traveller->location.GetMeireiRaw();
  ASSERT_NE(order, nullptr);
  ASSERT_EQ(order->GetKyoten(), baseA2);
  CButai* unit = world_.PlaceButai(5, clanA);
  unit->SetGundan(corpsA2);
  CEntityRef home;
  home.SetKyoten(baseA2);
  unit->SetHome(home);
  baseA2->AddButai(unit);
  unit->SetMissionKind(0);
  unit->SetGoal(home);
  unit->SetAiFlags(0x1F);
  Capture(baseA2, corpsA);
  EXPECT_EQ(order->GetGundan(), corpsA);
  EXPECT_EQ(traveller->GetGundan(), corpsA);
  EXPECT_EQ(unit->GetGundan(), corpsA);
  // Into the player's lord corps: the unit is handed to the player (no mission, no goal,
  // the AI's flags cleared) and joins the jump list.
  EXPECT_EQ(unit->GetMissionKind(), CButai::kNoMission);
  EXPECT_TRUE(unit->UnitGoal().IsEmpty());
  EXPECT_EQ(unit->GetAiFlags(), 0x10);
  EXPECT_TRUE(hooks_.Saw("jump add 5"));
  EXPECT_EQ(world_.GameState().MapObjectList, std::vector<CMapObject*>{unit})
      << "the game state keeps the player's unit list, with or without a HUD";
  EXPECT_TRUE(hooks_.Saw("hud base 101"));
  world_.SetInactive(unit);
  baseA2->RemoveButai(unit);
  clanA->SetPlayer(false);
}

}  // namespace
