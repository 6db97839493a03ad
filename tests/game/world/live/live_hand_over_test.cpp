// The live hand-over follow-up: the scene tells where the player is, the former player
// clans take their turns through the AI turn's runner in the command phase, the open running
// quests end, the strategy screen is refreshed, and the program installs it with its other
// live services.
#include "game/world/live/live_hand_over.h"

#include "fixtures/world/doubles/quest_data_double.h"
#include "game/command/order_frame.h"
#include "game/sim_seams.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_contracts.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The scene source and the turn runner are handed over as plain function pointers, which cannot
// carry a fixture with them, so what they return and record lives in globals. The constructor
// clears the turns, but a test has to set the scene itself.
std::int32_t gLiveHandOverScene = -1;
std::vector<std::string> gLiveHandOverTurns;

std::int32_t LiveHandOverScene() { return gLiveHandOverScene; }

// Each turn becomes one string of corps index, phase and the two flags as 0 or 1; corps 3 in phase
// 1 with false and true would read "3 1 0 1". Order and arguments can then be checked in a single
// comparison.
void LiveHandOverRecordTurn(CGundan* corps, std::int32_t phase, bool a, bool b) {
  gLiveHandOverTurns.push_back(std::to_string(corps->GetIndex()) + " " + std::to_string(phase) +
                               " " + std::to_string(a) + " " + std::to_string(b));
}

class LiveHandOverTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  LiveHandOverTest() : previousScene_(SetSceneTypeSource(&LiveHandOverScene)) {
    gLiveHandOverTurns.clear();
    GetHeadlessPresentation().Clear();
  }
  // The scene source, the runner, the installed services and the two game-state flags all outlive
  // the fixture, so each is put back here, including after a test that stopped at an ASSERT.
  ~LiveHandOverTest() override {
    SetSceneTypeSource(previousScene_);
    services_.SetAiTurnRunner(nullptr);
    SetHandOverServices(nullptr);
    world_.GameState().SetRecordBlocked(false);
    world_.GameState().SetHandedOver(false);
  }

  // This is the program's shared instance and not a copy, so a runner set by one test would still
  // be there in the next.
  CLiveHandOverServices& services_ = GetLiveHandOverServices();
  SceneTypeSource previousScene_;
};

TEST_F(LiveHandOverTest, TheSceneTellsWhereThePlayerIs) {
  struct Case {
    std::int32_t scene;
    IHandOverServices::Situation situation;
  };
  for (const Case c : {Case{6, IHandOverServices::Situation::kCommandPhase},
                       Case{8, IHandOverServices::Situation::kCommandPanelOpen},
                       Case{10, IHandOverServices::Situation::kOther},
                       Case{-1, IHandOverServices::Situation::kOther}}) {
    gLiveHandOverScene = c.scene;
    EXPECT_EQ(services_.GetSituation(), c.situation) << c.scene;
  }
}

TEST_F(LiveHandOverTest, InstalledInTheCommandPhaseItRunsTheTurnsAndEndsTheOpenQuests) {
  world_.SetSeiryokuInPlay({clanA, clanB});
  clanA->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsA);
  // A running quest with a running sub-quest, and a finished one; an officer the quests mark.
  fixtures::QuestDataDouble quests;
  quests.rows[5] = {0, -1};
  quests.rows[6] = {0, 3, 5};
  quests.rows[7] = {0, -1};
  world_.GameState().SetQuestState(5, 1);
  world_.GameState().SetQuestState(6, 1);
  world_.GameState().SetQuestState(7, 2);
  CBushou& marked = world_.Bushou(90);
  marked.SetField47(1);
  gLiveHandOverScene = 6;
  InstallSimulationSeams();
  // The scene source and the runner are set after the installation, so that the test's own
  // functions are the ones in force whatever the installation put in place.
  SetSceneTypeSource(&LiveHandOverScene);
  services_.SetAiTurnRunner(&LiveHandOverRecordTurn);

  HandOverToComputer();

  // Only clan A was a player, so only its corps appears: phase 0 first, then phase 1, with the
  // same flags in both.
  const std::vector<std::string> turns = {std::to_string(corpsA->GetIndex()) + " 0 0 1",
                                          std::to_string(corpsA->GetIndex()) + " 1 0 1"};
  EXPECT_EQ(gLiveHandOverTurns, turns);
  // The quests are abandoned as the in-game menu abandons them.
  EXPECT_EQ(world_.GameState().GetQuestState(5), 4);
  EXPECT_EQ(world_.GameState().GetQuestState(6), 4);
  // The finished quest keeps state 2; only the two that were running move from 1 to 4.
  EXPECT_EQ(world_.GameState().GetQuestState(7), 2);
  EXPECT_EQ(marked.GetField47(), 0);
  const auto& views = GetHeadlessPresentation().viewRequests;
  ASSERT_FALSE(views.empty());
  // The refresh has to be the last request, so that the screen is drawn after the other changes.
  EXPECT_EQ(views.back().kind, ISimPresentation::ViewRequest::kRefreshStrategyScreen);
  RemoveSimulationSeams();
  // Removal leaves no hand-over services: a later hand-over runs no turn.
  gLiveHandOverTurns.clear();
  // Clan B is made a player so that there is a clan to hand over. Without one, an empty list of
  // turns would say nothing about the removal.
  clanB->SetPlayer(true);
  HandOverToComputer();
  EXPECT_TRUE(gLiveHandOverTurns.empty());
}

TEST_F(LiveHandOverTest, TheGameViewClosesItsPanelAndTheCommandPhaseEnds) {
  world_.SetSeiryokuInPlay({clanA, clanB});
  world_.GameState().SetPlayerGundan(corpsA);
  SetHandOverServices(&services_);
  CRecordingSceneRequests& scenes = GetHeadlessSceneRequests();
  const auto panelCloses = [] {
    const auto& views = GetHeadlessPresentation().viewRequests;
    return std::count_if(views.begin(), views.end(), [](const auto& view) {
      return view.kind == ISimPresentation::ViewRequest::kCloseCommandPanel;
    });
  };
  const auto phaseEnds = [&scenes] {
    return std::count_if(scenes.requests.begin(), scenes.requests.end(), [](const auto& request) {
      return request.kind == CRecordingSceneRequests::Kind::EndCommandPhase;
    });
  };
  struct Case {
    std::int32_t scene;
    long closes;
    long ends;
  };
  // The two reactions exclude each other: scene 8 closes the panel and leaves the phase running,
  // scene 6 ends the phase with no panel to close, and scene 10 asks for neither.
  for (const Case c : {Case{8, 1, 0}, Case{6, 0, 1}, Case{10, 0, 0}}) {
    SCOPED_TRACE(c.scene);
    GetHeadlessPresentation().Clear();
    scenes.requests.clear();
    // The hand-over takes the clan away from the player, so it is made a player again for each
    // case.
    clanA->SetPlayer(true);
    gLiveHandOverScene = c.scene;
    HandOverToComputer();
    EXPECT_EQ(panelCloses(), c.closes);
    EXPECT_EQ(phaseEnds(), c.ends);
  }
  // The fixture clears the presentation but not the scene requests, so the last case's records are
  // removed here.
  scenes.requests.clear();
}

}  // namespace
