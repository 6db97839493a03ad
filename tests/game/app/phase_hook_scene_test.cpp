// Scenes 5 and 6: the phases as ordered hook tables on the program's scene manager, and the
// end of the command phase that the simulation asks for through its scene requests.
#include "game/month/phase_hook_scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/month/delegated_phase_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_requests.h"
#include "game/world/sim_presentation.h"

namespace {

// Drives the command and delegated phases through the program's shared scene manager and checks in
// which order their hook rows run, when a row holds a phase back and how the phase leaves the
// stack. A test fills rows with lambdas, queues the phase with PushScene and steps it with Update:
// the first Update enters the phase, the later ones run its rows. The hook tables and the manager
// are shared by the tests, so both are reset around each one.
class PhaseHookSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearCommandPhaseHooks();
    ClearDelegatedPhaseHooks();
    Scenes().ResetInputState();
    // A scene without behaviour of its own lies under the phase.
    Scenes().ChangeScene(scene_type::kReserved21);
    // ChangeScene only queues the change; this Update carries it out, so the plain scene is
    // current before a test pushes a phase.
    Scenes().Update();
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, and those are gone by now, so the
    // tables are emptied before the manager shuts down.
    ClearCommandPhaseHooks();
    ClearDelegatedPhaseHooks();
    Scenes().Shutdown();
  }
  static CSceneManager& Scenes() { return CSceneManager::Instance(); }
  CPhaseHookScene* Phase(int32_t type) {
    // The cast is unchecked: pass only types whose scene is a CPhaseHookScene, here kStrategy and
    // kAiTurn.
    return static_cast<CPhaseHookScene*>(Scenes().GetScene(type));
  }
  int32_t CurrentType() {
    const CGameScene* current = Scenes().GetCurrentScene();
    return current != nullptr ? current->GetType() : -1;
  }

  std::vector<std::string> log_;
};

TEST_F(PhaseHookSceneTest, WithNoHookFilledBothPhasesRecordTheirEntryAndPop) {
  for (int32_t type : {scene_type::kStrategy, scene_type::kAiTurn}) {
    SCOPED_TRACE(type);
    // Read beforehand, so the check below does not rely on the count starting at zero.
    const int32_t entries = Phase(type)->GetEntryCount();
    Scenes().PushScene(type);
    Scenes().Update();
    EXPECT_EQ(CurrentType(), type);
    EXPECT_EQ(Phase(type)->GetEntryCount(), entries + 1);
    // Empty rows count as done, so this one Update walks the whole table and also carries out the
    // pop.
    Scenes().Update();
    EXPECT_EQ(CurrentType(), scene_type::kReserved21);
    EXPECT_TRUE(Phase(type)->IsPhaseOver());
  }
}

TEST_F(PhaseHookSceneTest, CommandPhaseRunsItsRowsInOrderAndWaitsForTheComputerTurns) {
  int32_t pendingTurns = 2;
  // The closing row is filled first on purpose: the log still ends with "end", so the order comes
  // from the step and not from the order of these calls.
  SetCommandPhaseHook(CommandPhaseStep::kEndPhase, [&] {
    log_.push_back("end");
    return true;
  });
  SetCommandPhaseHook(CommandPhaseStep::kPlayerScript, [&] {
    log_.push_back("player");
    return true;
  });
  SetCommandPhaseHook(CommandPhaseStep::kComputerTurns, [&] {
    log_.push_back("turns");
    // The values 2 and 1 give false and 0 gives true; a fourth ask would see -1 and hold the phase
    // again.
    return pendingTurns-- == 0;  // idle on the third ask
  });
  SetCommandPhaseHook(CommandPhaseStep::kUpkeep, [&] {
    log_.push_back("upkeep");
    return true;
  });
  // kSetUp stays empty: it counts as done.
  Scenes().PushScene(scene_type::kStrategy);
  Scenes().Update();
  Scenes().Update();
  // The first Update only entered the phase. The second ran upkeep, went straight on to the
  // computer turns and stopped at their first false.
  EXPECT_EQ(log_, (std::vector<std::string>{"upkeep", "turns"}));
  EXPECT_EQ(Phase(scene_type::kStrategy)->GetRow(), int32_t(CommandPhaseStep::kComputerTurns));
  Scenes().Update();
  EXPECT_EQ(CurrentType(), scene_type::kStrategy);
  // On this third ask the turns report true, and the player row, the closing row and the pop all
  // follow within the same Update.
  Scenes().Update();
  EXPECT_EQ(log_, (std::vector<std::string>{"upkeep", "turns", "turns", "turns", "player", "end"}));
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
  // Nothing runs again once the phase is over.
  Phase(scene_type::kStrategy)->Update();
  EXPECT_EQ(log_.size(), 6u);
  // A second pop queued by the finished phase would take away the scene beneath it.
  EXPECT_EQ(Scenes().GetPendingRequestCount(), 0);
}

TEST_F(PhaseHookSceneTest, ReenteringThePhaseStartsAgainAtTheFirstRow) {
  int32_t setUps = 0;
  SetDelegatedPhaseHook(DelegatedPhaseStep::kSetUp, [&] {
    ++setUps;
    return true;
  });
  // Holds the phase at this row, so the repeated Updates can show that the finished set-up row is
  // not run again.
  SetDelegatedPhaseHook(DelegatedPhaseStep::kCorpsTurns, [] { return false; });
  CPhaseHookScene* phase = Phase(scene_type::kAiTurn);
  const int32_t entries = phase->GetEntryCount();
  Scenes().PushScene(scene_type::kAiTurn);
  Scenes().Update();
  Scenes().Update();
  Scenes().Update();
  EXPECT_EQ(setUps, 1);
  EXPECT_EQ(CurrentType(), scene_type::kAiTurn);
  // Another scene takes over (a change clears the stack); the next entry starts afresh.
  Scenes().ChangeScene(scene_type::kReserved21);
  Scenes().Update();
  // A null hook empties the row, which then counts as done, so the second entry can run through
  // and pop.
  SetDelegatedPhaseHook(DelegatedPhaseStep::kCorpsTurns, nullptr);
  Scenes().PushScene(scene_type::kAiTurn);
  Scenes().Update();
  Scenes().Update();
  EXPECT_EQ(setUps, 2);
  EXPECT_EQ(phase->GetEntryCount(), entries + 2);
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
}

TEST_F(PhaseHookSceneTest, AStepOutsideTheTableIsIgnored) {
  bool ran = false;
  // kCount is the row a finished phase stands on, one past the last, and -1 lies before the first;
  // neither names a row that can hold a hook.
  SetCommandPhaseHook(CommandPhaseStep::kCount, [&] {
    ran = true;
    return true;
  });
  SetDelegatedPhaseHook(DelegatedPhaseStep(-1), [&] {
    ran = true;
    return true;
  });
  Scenes().PushScene(scene_type::kStrategy);
  Scenes().Update();
  Scenes().Update();
  EXPECT_FALSE(ran);
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
}

TEST_F(PhaseHookSceneTest, TheSimulationsEndOfPhasePassesOverThePlayerAndRunsTheClosingRow) {
  int32_t playerAsks = 0;
  SetCommandPhaseHook(CommandPhaseStep::kPlayerScript, [&] {
    ++playerAsks;
    return false;  // the player is still giving commands
  });
  SetCommandPhaseHook(CommandPhaseStep::kEndPhase, [&] {
    log_.push_back("end");
    return true;
  });
  InstallSimSceneRequests();
  // Outside the command phase the request does nothing.
  GetSimSceneRequests().EndCommandPhase();
  Scenes().PushScene(scene_type::kStrategy);
  Scenes().Update();
  Scenes().Update();
  Scenes().Update();
  ASSERT_EQ(CurrentType(), scene_type::kStrategy);
  // Waiting here also shows that the request made before the push was not kept and applied to this
  // phase.
  EXPECT_EQ(Phase(scene_type::kStrategy)->GetRow(), int32_t(CommandPhaseStep::kPlayerScript));
  const int32_t asked = playerAsks;
  // Of the three Updates one enters the phase and the others each ask the waiting row.
  EXPECT_GE(asked, 2);

  // The player's hook would still answer false, so only this request can move the phase on to its
  // closing row.
  GetSimSceneRequests().EndCommandPhase();
  Scenes().Update();
  EXPECT_EQ(playerAsks, asked) << "the waiting row is not asked again";
  EXPECT_EQ(log_, (std::vector<std::string>{"end"}));
  EXPECT_TRUE(Phase(scene_type::kStrategy)->IsPhaseOver());
  Scenes().Update();
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
  // Once the phase is over a further request changes nothing.
  GetSimSceneRequests().EndCommandPhase();
  EXPECT_EQ(Phase(scene_type::kStrategy)->GetRow(), int32_t(CommandPhaseStep::kCount));
  RemoveSimSceneRequests();
}

}  // namespace
