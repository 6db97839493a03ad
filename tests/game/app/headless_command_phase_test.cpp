// The command phase's world steps run by the month cycle with a player's clan: the first
// phase of a new game (quest triggers, workers under the recompute hold) and the second
// (the headquarters with notify, every base's development after the upkeep, the stratagem
// re-check after the computer turns, the start countdown at the end); a loaded phase's resume.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/command/phase/command_phase_rules.h"
#include "game/command/phase/phase_start_events.h"
#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/month/main_game_scene.h"
#include "game/month/phase_hook_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

constexpr std::int64_t kPhaseFrameBudget = 2 * (360 * 12 + 5000);

// Notes each world step of the phase (and what stood around it) and runs the game's own.
class PhaseStepLog final : public ICommandPhaseWorld {
 public:
  PhaseStepLog() : previous_(SetCommandPhaseWorld(this)) {}
  ~PhaseStepLog() { SetCommandPhaseWorld(previous_); }
  PhaseStepLog(const PhaseStepLog&) = delete;
  PhaseStepLog& operator=(const PhaseStepLog&) = delete;

  void AssignKyotenToGundan(CSeiryoku* clan, CKyoten* base, bool notify) override {
    steps.push_back(notify ? "assign notify" : "assign quiet");
    ICommandPhaseWorld::AssignKyotenToGundan(clan, base, notify);
  }
  void RecomputeWorkers(CGundan* corps) override {
    steps.push_back(GetWorld()->GetGameState()->IsRecomputeHeld() ? "workers held" : "workers");
    ICommandPhaseWorld::RecomputeWorkers(corps);
  }
  void RunDevelopment(CKyoten* base, std::int32_t kind, bool forced) override {
    if (forced) developments.push_back({base, kind});
    if (kind == 0 && base == GetWorld()->GetKyotenList().front()) steps.push_back("develop");
    ICommandPhaseWorld::RunDevelopment(base, kind, forced);
  }
  void RefreshStratagemOrders(const CSeiryoku* clan) override {
    const bool idle = CSceneManager::Instance().GetAiTurnSequencer().IsIdle();
    steps.push_back(clan == nullptr && idle ? "refresh all after the turns" : "refresh");
    ICommandPhaseWorld::RefreshStratagemOrders(clan);
  }
  void RunQuestTriggers(std::int32_t flag) override {
    steps.push_back("quests " + std::to_string(flag));
    ICommandPhaseWorld::RunQuestTriggers(flag);
  }
  std::int32_t RunAutosave() override {
    steps.push_back("autosave");
    return ICommandPhaseWorld::RunAutosave();
  }

  struct Development {
    CKyoten* base;
    std::int32_t kind;
  };
  std::vector<std::string> steps;
  std::vector<Development> developments;

 private:
  ICommandPhaseWorld* previous_;
};

class HeadlessCommandPhaseTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    RestoreCommandPhaseHooks();
  }
  // Frames until the command phase has been entered `entries` times and is over.
  void RunThroughPhase(CHeadlessGame& game, std::int32_t entries) {
    const auto* phase =
        static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
    for (std::int64_t i = 0; i < kPhaseFrameBudget; ++i) {
      if (phase->GetEntryCount() >= entries && phase->IsPhaseOver()) return;
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
    }
    FAIL() << "the command phase did not end";
  }
};

TEST_F(HeadlessCommandPhaseTest, TheFirstAndSecondPhasesRunTheirWorldStepsInOrder) {
  CHeadlessGame game;
  // A question of the played month that the phase does not ask.
  GetHeadlessPresentation().ScriptAnswer(16901, 0, 100);
  ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
  const std::size_t bases = GetWorld()->GetKyotenList().size();
  // The workers are recounted for each corps of the player's clan (the assignment opens a
  // corps for the bases the lord corps cannot reach).
  const auto corpsSteps = [](std::vector<std::string> steps, const char* step) {
    const std::size_t corps =
        GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer)->GetGundanList().size();
    steps.insert(steps.end(), corps, step);
    return steps;
  };
  {
    PhaseStepLog log;
    RunThroughPhase(game, 1);
    // The panels' bookkeeping, then the first phase's quest triggers and held recount.
    std::vector<std::string> expected = corpsSteps({"assign quiet"}, "workers");
    expected.push_back("quests 1");
    expected = corpsSteps(expected, "workers held");
    ASSERT_GE(log.steps.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(log.steps.begin(), log.steps.begin() + expected.size()),
              expected);
    EXPECT_EQ(log.developments.size(), 3 * bases);
  }
  PhaseStepLog log;
  RunThroughPhase(game, 2);
  std::vector<std::string> expected = corpsSteps({"assign notify"}, "workers");
  expected.insert(expected.end(), {"develop", "refresh all after the turns", "autosave"});
  EXPECT_EQ(log.steps, expected);
  ASSERT_EQ(log.developments.size(), 3 * bases);
  const std::vector<CKyoten*> list(GetWorld()->GetKyotenList().begin(),
                                   GetWorld()->GetKyotenList().end());
  for (std::size_t i = 0; i < log.developments.size(); ++i) {
    EXPECT_EQ(log.developments[i].base, list[i / 3]);
    EXPECT_EQ(log.developments[i].kind, static_cast<std::int32_t>(i % 3));
  }
  ASSERT_NE(GetMainGameScene(), nullptr);
  EXPECT_TRUE(GetMainGameScene()->IsCountdownArmed());
  EXPECT_FALSE(GetMainGameScene()->HasMonthEntryAction());
}

// A watched phase has only the development step before its end; the saves of two runs stay
// alike.
TEST_F(HeadlessCommandPhaseTest, AWatchedPhaseOnlyDevelopsAndTwoRunsSaveAlike) {
  for (std::int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    PhaseStepLog log;
    RunThroughPhase(game, 2);
    EXPECT_EQ(log.steps, (std::vector<std::string>{"develop", "develop"}));
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }
  ExpectSlotsOneAndTwoAlike();
}

// The advice flags ride in the save; a game loaded into its command phase (saved at the
// player's row, after the computer turns) resumes it without the greeting, the reports, the
// offers and a second run of the computer turns, and the phase clears the resumed flag.
TEST_F(HeadlessCommandPhaseTest, ALoadedPhaseResumesWithoutItsStartAndKeepsTheAdviceFlags) {
  GetHeadlessPresentation().ScriptAnswer(16901, 0, 100);
  bool hold = true;
  SetCommandPhaseHook(CommandPhaseStep::kPlayerScript, [&] { return !hold; });
  const CAiTurnSequencer& sequencer = CSceneManager::Instance().GetAiTurnSequencer();
  // Frames of the command phase in which computer turns were pending.
  const auto runTurnFrames = [&](CHeadlessGame& game, std::int32_t frames) {
    std::int32_t turnFrames = 0;
    for (std::int32_t i = 0; i < frames; ++i) {
      if (game.GetCurrentSceneType() == scene_type::kStrategy && !sequencer.IsIdle() &&
          sequencer.GetRequest() == CAiTurnSequencer::Request::kComputerTurns)
        ++turnFrames;
      if (!game.RunFrame()) ADD_FAILURE() << game.GetError();
    }
    return turnFrames;
  };
  {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    for (int i = 0; i < 40 && game.GetCurrentSceneType() != scene_type::kStrategy; ++i)
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
    EXPECT_GT(runTurnFrames(game, 40), 0);
    const auto* phase =
        static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
    ASSERT_EQ(game.GetCurrentSceneType(), scene_type::kStrategy);
    ASSERT_EQ(phase->GetRow(), static_cast<std::int32_t>(CommandPhaseStep::kPlayerScript));
    CGameState& state = *GetWorld()->GetGameState();
    for (PhaseAdvice advice : {PhaseAdvice::kConstruction, PhaseAdvice::kPolicy,
                               PhaseAdvice::kRenovation, PhaseAdvice::kNationalPower})
      SetAdviceGiven(state, advice);
    state.SetMonthReport(1, true);
    ASSERT_TRUE(game.SaveSlot(3)) << game.GetError();
  }
  GetWorld()->GetGameState()->Reset();
  GetHeadlessPresentation().Clear();
  GetHeadlessPresentation().ScriptAnswer(16901, 0, 100);
  hold = false;
  CHeadlessGame game;
  PhaseStepLog log;
  ASSERT_TRUE(game.StartFromSave(3)) << game.GetError();
  const CGameState& state = *GetWorld()->GetGameState();
  EXPECT_TRUE(state.IsResumed());
  for (PhaseAdvice advice : {PhaseAdvice::kConstruction, PhaseAdvice::kPolicy,
                             PhaseAdvice::kRenovation, PhaseAdvice::kNationalPower})
    EXPECT_TRUE(IsAdviceGiven(state, advice));
  EXPECT_EQ(runTurnFrames(game, 8), 0) << "the computer turns ran before the save";
  RunThroughPhase(game, 1);
  EXPECT_FALSE(state.IsResumed());
  EXPECT_TRUE(log.steps.empty()) << ::testing::PrintToString(log.steps);
  for (const CRecordingPresentation::Message& m : GetHeadlessPresentation().messages) {
    EXPECT_NE(m.msgId, phase_msg::kGreeting);
    EXPECT_NE(m.msgId, phase_msg::kReport1Title);
  }
}

}  // namespace
