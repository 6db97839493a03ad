// Tribe soldiers and absorption: the maximum, the yearly cap growth and the monthly
// recovery, the clamp on day 1, the absorb command's checks, and the absorption that ends
// the tribe.
#include "game/world/tribes/kokujin_soldiers.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/game_step_driver.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/tribes/kokujin_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives one tribe of kind 4, held by clan 1, through its soldier rules and its end by absorption.
// The cap limits the soldiers, monthly steps raise both, and day 1 cuts away a surplus. The
// doubles record calls to the game rules, the services and the message boxes as strings or ids,
// and the tests search those records. Limits and gains are read from the parameter table, so the
// expected values follow the game's data.
class KokujinSoldiersTest : public ::testing::Test {
 protected:
  // The world is cleared before the game starts, and the clan is made valid before it receives the
  // tribe. The clan's count for kind 4 is set to 1 by hand, so that absorption has something to
  // bring down to 0.
  KokujinSoldiersTest() {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate{}.Set(1560, 5, 10, 8));
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    tribe_ = world_.PlaceKokujin(7, clan_);
    tribe_->SetKind(4);
    tribe_->SetHead(&world_.Bushou(200));
    tribe_->GiveToClan(clan_);
    clan_->SetSmallTable(4, 1);
  }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  // Built from world_, so it must stay declared after it.
  fixtures::MapDouble map_{world_};
  fixtures::KokujinServicesDouble services_;
  fixtures::MessageIdPresentation ui_;
  CSeiryoku* clan_ = nullptr;
  CKokujin* tribe_ = nullptr;
};

TEST_F(KokujinSoldiersTest, ACapOf0GivesMaximum0AndRecoveryStaysAt0) {
  tribe_->SetSoldierCap(0);
  EXPECT_EQ(CKokujin::CalcMaxSoldiers(tribe_, false, false), 0);
  RecoverSoldiers(tribe_);
  EXPECT_EQ(tribe_->GetSoldiers(), 0);

  tribe_->SetSoldierCap(1000);
  // Starts 50 below the cap, so the month's gain must be cut off at 1000; this needs a recovery
  // parameter of at least 50.
  tribe_->SetSoldiers(950);
  RecoverSoldiers(tribe_);
  EXPECT_EQ(tribe_->GetSoldiers(), 1000);  // within the maximum
  // Far below the cap the gain is added whole.
  tribe_->SetSoldiers(10);
  RecoverSoldiers(tribe_);
  EXPECT_EQ(tribe_->GetSoldiers(), 10 + GetParam(ParamId::KOKUJIN_H07_HEISUU_KAIFUKU));
}

TEST_F(KokujinSoldiersTest, TheCapGrowsOnlyInEarlyJanuaryFromTheTwelfthMonth) {
  const std::int32_t up = GetParam(ParamId::KOKUJIN_H07_HEISUU_JOUGEN_UP);
  const std::int32_t top = GetParam(ParamId::KOKUJIN_H07_HEISUU_MAX);
  struct Case {
    std::int32_t elapsedMonths;
    std::int32_t month;
    std::int32_t day;
    std::int32_t cap;
    std::int32_t expected;
  };
  // Growth needs 12 elapsed months and a date from 1 to 10 January. Month 11 fails and month 12
  // passes, day 10 passes and day 11 fails, and February fails however long the game has run. From
  // top - 1 the cap stops at top instead of passing it by the rest of the step.
  for (const Case c :
       {Case{0, 1, 1, 1000, 1000}, Case{11, 1, 5, 1000, 1000}, Case{12, 1, 10, 1000, 1000 + up},
        Case{12, 1, 11, 1000, 1000}, Case{24, 2, 1, 1000, 1000}, Case{30, 1, 1, top - 1, top},
        Case{30, 1, 1, top, top}}) {
    SCOPED_TRACE(testing::Message() << c.elapsedMonths << " " << c.month << "/" << c.day);
    // Elapsed months and date are set apart from each other, so a row can test one condition while
    // the other holds.
    world_.GameState().ElapsedMonths = c.elapsedMonths;
    world_.GameState().CurrentDate.Set(1561, c.month, c.day, 0);
    tribe_->SetSoldierCap(c.cap);
    MonthlySoldierStep(tribe_);
    EXPECT_EQ(tribe_->GetSoldierCap(), c.expected);
  }
}

TEST_F(KokujinSoldiersTest, TheDayOneClampLowersSoldiersAboveTheMaximum) {
  tribe_->SetSoldierCap(3000);
  tribe_->SetSoldiers(3000);
  // Lowering the cap does not touch the soldiers at once, which leaves a surplus of 1800 for day 1
  // to remove.
  tribe_->SetSoldierCap(1200);
  ASSERT_EQ(tribe_->GetSoldiers(), 3000);
  fixtures::GameStepDriver driver(world_.GameState());
  driver.monthStart = nullptr;  // only the day-1 clamp
  // Stops at the last step before the month turns: the surplus must still be there, and the single
  // step after it must remove it.
  driver.StepUntil(1560, 5, 30, 22);
  EXPECT_EQ(tribe_->GetSoldiers(), 3000);
  driver.Step();
  EXPECT_EQ(tribe_->GetSoldiers(), 1200);
}

TEST_F(KokujinSoldiersTest, AbsorptionEndsTheTribeAndRecountsTheFormerOwner) {
  tribe_->SetSoldierCap(800);
  tribe_->SetSoldiers(500);
  tribe_->SetTopPoints(0, 40);
  tribe_->SetTopClan(0, clan_);
  // A second officer besides the present head 200, so the test can tell which of the two joins the
  // castle.
  CBushou* historical = &world_.Bushou(201);
  tribe_->SetHistoricalHead(historical);
  CKyoten* castle = world_.PlaceKyoten(100, clan_);
  clan_->SetPlayer(true);
  // The absorbing corps is the player's, and the message is expected exactly once at the end.
  world_.GameState().SetPlayerGundan(castle->GetGundan());
  clan_->AddGundan(castle->GetGundan(), false);
  castle->SetJinkou(1000);

  // A winning-over order on the tribe, and a unit the tribe raised.
  CMeirei* order = CreateAndRegisterMeirei(kokujin_support::kWinOverKind);
  order->SetGundan(castle->GetGundan());
  order->AddOfficer(&world_.Bushou(30));
  CEntityRef ref;
  ref.SetKokujin(tribe_);
  order->AddTarget(ref);
  CButai* unit = world_.PlaceButai(5, clan_);
  unit->SetKokujinOrigin(tribe_);

  AbsorbTribe(tribe_, castle, true, true);
  // The id is taken from the order itself, as the manager hands it out at creation.
  EXPECT_NE(std::find(rules_.calls.begin(), rules_.calls.end(),
                      "EndMeireiNow " + std::to_string(order->GetId())),
            rules_.calls.end());
  EXPECT_NE(std::find(services_.calls.begin(), services_.calls.end(), "DisbandButai 5"),
            services_.calls.end());
  EXPECT_NE(std::find(services_.calls.begin(), services_.calls.end(), "JoinKyoten 201 100"),
            services_.calls.end());
  // The castle's population grows by the cap of 800 times the rate, not by the 500 soldiers
  // present. The cap must therefore be read before absorption sets it to 0.
  EXPECT_EQ(castle->GetJinkou(), 1000 + 800 * GetParam(ParamId::KOKUJIN_H07_TORIKOMI_JINKOU_RATE));
  EXPECT_EQ(tribe_->GetHead(), nullptr);
  EXPECT_EQ(tribe_->GetSoldiers(), 0);
  EXPECT_EQ(tribe_->GetSoldierCap(), 0);
  EXPECT_EQ(tribe_->GetOwner(), nullptr);
  EXPECT_EQ(tribe_->GetTopPoints(0), 0);
  EXPECT_EQ(tribe_->GetTopClan(0), nullptr);
  EXPECT_EQ(tribe_->GetRate(clan_), 0);
  EXPECT_EQ(clan_->GetSmallTable(4), 0);
  EXPECT_FALSE(tribe_->IsOnMap());
  EXPECT_EQ(std::count(ui_.msgIds.begin(), ui_.msgIds.end(), 17098), 1);
}

TEST_F(KokujinSoldiersTest, AbsorbingWithoutAHistoricalHeadRetiresTheGeneratedOne) {
  CKyoten* castle = world_.PlaceKyoten(100, clan_);
  // No historical head was set, so nobody joins the castle and the present head 200 is retired
  // instead.
  AbsorbTribe(tribe_, castle, true, false);
  EXPECT_NE(std::find(services_.calls.begin(), services_.calls.end(), "RetireHead 200"),
            services_.calls.end());
  EXPECT_EQ(clan_->GetSmallTable(4), 0);
  EXPECT_EQ(tribe_->GetHead(), nullptr);
}

TEST_F(KokujinSoldiersTest, TheAbsorbChecksReportTheFirstFailure) {
  // A tribe on a node of a province whose main castle the clan holds.
  CKuni* kuni = world_.World().GetKuni(4);
  CKyoten* castle = world_.PlaceKyoten(100, clan_);
  kuni->Bases().push_back(castle);
  world_.MakeKuniValid(kuni);
  // The checks look at the province's main castle, so the setup is confirmed before the codes are
  // trusted.
  ASSERT_EQ(kuni->GetMainCastle(), castle);
  CMapGraphVertex* vertex = map_.AddVertex(70, {0, 0});
  world_.World().GetMapNode(70)->SetKuni(kuni);
  tribe_->SetNode(vertex);
  CGundan* corps = castle->GetGundan();
  std::vector<std::int32_t> codes;
  // The codes run parallel to the world's tribe list, so the tribe's place there picks its code. A
  // list that is too short makes at() throw instead of reading past the end.
  const auto codeOfTribe = [&] {
    const auto& list = world_.World().GetKokujinList();
    const auto at = std::find(list.begin(), list.end(), tribe_);
    return codes.at(static_cast<std::size_t>(std::distance(list.begin(), at)));
  };

  // One below the 100 that absorption asks for. Each later step mends the failure before it and
  // brings in another, so the code can be tied to a single cause.
  tribe_->SetRate(clan_, 99);
  ListAbsorbTargets(corps, codes);
  EXPECT_EQ(codeOfTribe(), 3);
  tribe_->SetRate(clan_, 100);
  services_.hostileNear = true;
  ListAbsorbTargets(corps, codes);
  EXPECT_EQ(codeOfTribe(), 6);
  services_.hostileNear = false;
  tribe_->SetHead(nullptr);
  EXPECT_FALSE(ListAbsorbTargets(corps, codes));
  EXPECT_EQ(codeOfTribe(), 1);
  // A missing corps also empties the codes, so no result of the call before is left in them.
  EXPECT_FALSE(ListAbsorbTargets(nullptr, codes));
  EXPECT_TRUE(codes.empty());
}

TEST_F(KokujinSoldiersTest, ReinforcementsComeFromTribesInReachWithSupportAndSoldiers) {
  // The target base on a road vertex that a kind-3 tribe reaches.
  CKyoten* target = world_.PlaceKyoten(100, clan_);
  target->SetNodeIndex(80);
  CMapGraphVertex* vertex = map_.AddVertex(80, {0, 0});
  vertex->kind = 1;
  tribe_->SetKind(3);
  tribe_->SetSoldierCap(1000);
  tribe_->SetSoldiers(500);
  const std::int32_t minRate = GetParam(ParamId::KOKUJIN_H07_ENGUN_KANOU_SHIJIRITSU);
  const std::int32_t minSoldiers = GetParam(ParamId::KOKUJIN_H07_ENGUN_KANOU_HEISUU);
  struct Case {
    std::int32_t rate;
    std::int32_t soldiers;
    bool unitOut;
    bool withSoldiers;
    bool listed;
  };
  // Both minimums count as enough and one below either fails. Too few soldiers matter just when
  // the soldier list is asked for: the same minSoldiers - 1 is listed without it. A unit already
  // out rules the tribe out even at rate 100 with 500 soldiers.
  for (const Case c :
       {Case{100, 500, false, true, true}, Case{minRate, minSoldiers, false, true, true},
        Case{minRate - 1, 500, false, true, false}, Case{100, minSoldiers - 1, false, true, false},
        Case{100, minSoldiers - 1, false, false, true}, Case{100, 500, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " " << c.soldiers << " " << c.unitOut);
    tribe_->SetRate(clan_, c.rate);
    tribe_->SetSoldiers(c.soldiers);
    CButai* unit = world_.World().GetButai(9);
    if (c.unitOut) tribe_->AddUnit(unit);
    std::vector<CKokujin*> tribes;
    std::vector<std::int32_t> soldiers;
    ListReinforcingTribes(target, clan_, tribes, c.withSoldiers ? &soldiers : nullptr);
    EXPECT_EQ(std::count(tribes.begin(), tribes.end(), tribe_), c.listed ? 1 : 0);
    if (c.listed && c.withSoldiers) {
      // The soldier list is filled alongside the tribes, so its last entry belongs to the tribe
      // just listed.
      EXPECT_EQ(soldiers.back(), c.soldiers);
    }
    // Takes the unit back so that it cannot spoil a later check; this also runs when none was
    // added.
    tribe_->RemoveUnit(unit);
  }
  // A kind-9 tribe does not reach a road vertex.
  tribe_->SetKind(9);
  std::vector<CKokujin*> tribes;
  ListReinforcingTribes(target, clan_, tribes, nullptr);
  EXPECT_TRUE(tribes.empty());
}

}  // namespace
