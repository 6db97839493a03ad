// Handing the game to the computer: no player clan is left, the records are blocked, the
// player's corps merge into the main corps, the player-only orders end, the former player
// clans take their computer turn in the command phase, and the player-only clan fields go.
#include "game/world/rules/clans/hand_over.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/turn/turn_predicates.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// An order of one kind that counts its aborts.
class HandOverTestOrder final : public CMeirei {
 public:
  explicit HandOverTestOrder(std::int32_t kind) : kind_(kind) {}
  MapPoint GetMapPosition() const override { return {}; }
  // All test orders report the same family; they are told apart only through IsKind, which
  // compares the number given at construction.
  std::int32_t GetKind() const override { return kTaskFamily; }
  bool IsKind(std::int32_t k) const override { return k == kind_; }
  std::int32_t Step() override { return 1; }
  // Counts the call and returns no order, so a test can tell an order that was cancelled once from
  // one left alone.
  CMeirei* Cancel() override {
    ++aborts;
    return nullptr;
  }
  MapPoint GetOrigin() const override { return {}; }
  MapPoint GetDeparturePoint() const override { return {}; }
  std::int32_t GetTotalDays() const override { return 0; }
  std::int32_t GetElapsedDays() const override { return 0; }
  void SetOrigin(MapPoint) override {}
  void AddTarget(const CEntityRef&) override {}
  void PushFrontTarget(const CEntityRef&) override {}
  void PopTarget() override {}

  std::int32_t aborts = 0;

 private:
  std::int32_t kind_;
};

// Stands in for the services the hand-over calls and writes each call down as text, so one list
// comparison checks the calls, their arguments and their order.
class HandOverServicesDouble final : public IHandOverServices {
 public:
  // Installs itself and keeps the former services for the destructor to put back. previous_ is
  // declared last, so situation and calls are already built when the pointer is handed out.
  HandOverServicesDouble() : previous_(SetHandOverServices(this)) {}
  ~HandOverServicesDouble() { SetHandOverServices(previous_); }
  // A copy would restore the former services a second time when destroyed.
  HandOverServicesDouble(const HandOverServicesDouble&) = delete;
  HandOverServicesDouble& operator=(const HandOverServicesDouble&) = delete;

  Situation GetSituation() override { return situation; }
  void CloseCommandPanel() override { calls.push_back("close panel"); }
  // Writes corps index, phase and the two flags as digits: corps 10 in phase 0 with false and true
  // becomes "ai 10 0 0 1".
  void AiTurn(CGundan* corps, std::int32_t phase, bool a, bool b) override {
    calls.push_back("ai " + std::to_string(corps->GetIndex()) + " " + std::to_string(phase) + " " +
                    std::to_string(a) + " " + std::to_string(b));
  }
  void EndCommandPhase() override { calls.push_back("end phase"); }
  void EndRunningQuests() override { calls.push_back("end quests"); }
  void RefreshDisplays() override { calls.push_back("refresh"); }

  Situation situation = Situation::kCommandPhase;
  std::vector<std::string> calls;

 private:
  IHandOverServices* previous_;
};

// Starts with two player clans, the first of which has a second corps, so one hand-over has to
// deal with several clans and with a merge.
class HandOverTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  HandOverTest() {
    world_.SetSeiryokuInPlay({clanA, clanB});
    clanA->SetPlayer(true);
    clanB->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corpsA);
    corpsA2->SetCommander(Serve(40, baseA2));
  }
  ~HandOverTest() override {
    // The hand-over raises both flags in the game state. Lowering them here works because the
    // world is a base class and is destroyed only after this body.
    world_.GameState().SetRecordBlocked(false);
    world_.GameState().SetHandedOver(false);
  }
  // Runs after each test body while the order members are still alive, so every test also proves
  // that the merge left the world consistent.
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  HandOverServicesDouble services_;
  // Registered orders outlive the test body: the consistency check reads them.
  HandOverTestOrder budget{11};
  // Kinds 11 and 17 are player-only orders that the hand-over ends.
  HandOverTestOrder court{17};
  // Kind 12 is not, and must survive untouched.
  HandOverTestOrder other{12};
};

TEST_F(HandOverTest, InTheCommandPhaseEveryFormerPlayerClanTakesItsComputerTurn) {
  for (CMeirei* order : {static_cast<CMeirei*>(&budget), static_cast<CMeirei*>(&court),
                         static_cast<CMeirei*>(&other)})
    world_.Registry().Add(order);
  // Gives clanB a friendship towards clanA that differs from 0, so that the later check for 0
  // shows a real reset.
  SetFriendship(clanB, clanA, 60);
  HandOverToComputer();
  EXPECT_FALSE(clanA->IsPlayer());
  EXPECT_FALSE(clanB->IsPlayer());
  EXPECT_EQ(world_.GameState().GetPlayerGundan(), nullptr);
  EXPECT_TRUE(world_.GameState().IsRecordBlocked());
  EXPECT_TRUE(world_.GameState().IsHandedOver());
  EXPECT_FALSE(CanUpdateRecords());
  EXPECT_FALSE(corpsA2->IsValid());
  // The base of the dissolved corps passes to the main corps instead of being left without one.
  EXPECT_EQ(baseA2->GetGundan(), corpsA);
  EXPECT_TRUE(budget.IsFinished());
  EXPECT_TRUE(court.IsFinished());
  EXPECT_EQ(budget.aborts, 1);
  EXPECT_FALSE(other.IsFinished());
  EXPECT_EQ(other.aborts, 0);
  other.Finish();  // the kept order has no participants in this world
  EXPECT_EQ(GetFriendship(clanB, clanA), 0);
  EXPECT_TRUE(baseB->TestFlag(8));
  // Each clan's corps runs phase 0 and then phase 1 before the next clan starts. Quests end before
  // the first turn, and the phase closes only after the last one. The merged second corps takes no
  // turn of its own.
  const std::vector<std::string> expected = {"end quests",  "ai 10 0 0 1", "ai 10 1 0 1",
                                             "ai 20 0 0 1", "ai 20 1 0 1", "end phase",
                                             "refresh"};
  EXPECT_EQ(services_.calls, expected);
}

TEST_F(HandOverTest, OutsideTheCommandPhaseNoTurnIsTaken) {
  struct Case {
    IHandOverServices::Situation situation;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {IHandOverServices::Situation::kOther, {"end quests", "refresh"}},
      {IHandOverServices::Situation::kCommandPanelOpen, {"end quests", "close panel", "refresh"}},
  };
  for (const Case& c : cases) {
    // Both rows share one services object, so the calls of the first row must go before the second
    // is compared.
    services_.calls.clear();
    services_.situation = c.situation;
    // In the second row the clans have already lost their player mark, yet the hand-over still
    // ends quests, closes the panel and refreshes.
    HandOverToComputer();
    EXPECT_EQ(services_.calls, c.calls);
  }
}

}  // namespace
