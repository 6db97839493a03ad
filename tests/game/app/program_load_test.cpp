// The running program's save and load, as a player makes them: a game of "Demo Land" begun
// through the start menu and saved in the middle of its first month through the in-game save
// screen, loaded again through the start menu's load
// screen (its row clicked, its question answered yes) and the loading scene of a program started
// after it (its clock running on from where the first program's stopped, so nothing the loaded game
// draws may come from the clock), plays on to the saves the uninterrupted game made at the next two
// command phases. The first program is stopped while the computer turns of its last month run, so
// that the loaded game also shows that a phase left in its turns leaves the next game's turns
// whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/game/full_size_game.h"
#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/month/main_game_scene.h"
#include "game/save/world_file_names.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/world/turn/game_date.h"
#include "platform/win/window.h"
#include "tests/game/app/demo_scenario_files.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::StartupProgram;
namespace win = plat::win;

constexpr std::int32_t kProgramFrameBudget = 3 * 360 * 12;

class ProgramLoad : public StartupProgram {
 protected:
  void SetUp() override {
    StartupProgram::SetUp();
    ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
    ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  }

  static CGameDate Today() { return GetWorld()->GetGameState()->GetCurrentDate(); }
  static std::int32_t CurrentScene() {
    const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
    return current != nullptr ? current->GetType() : -1;
  }
  // Main-loop frames until the test holds; false when the budget passes first. The clock is
  // moved past each month's start wait at once rather than run through it frame by frame.
  template <class Done>
  bool RunFramesUntil(Done done) {
    for (std::int32_t i = 0; i < kProgramFrameBudget; ++i) {
      if (done()) return true;
      if (!win::IsWindow(app_->GetWindow())) return false;
      const CMainGameScene* month = GetMainGameScene();
      const bool waiting =
          month != nullptr && CurrentScene() == scene_type::kMainGame && month->IsStartingUp();
      app_test::EndWaitingCommandPhase();
      plat::os::AdvanceTestClockMs(waiting ? CMainGameScene::kStartWaitMs
                                           : app_test::FrameClockStepMs());
      app_->RunFrame(app_->GetMessageRecord());
    }
    return done();
  }
  // The first frame of the command phase of the month after `date`'s.
  bool RunToNextCommandPhase(const CGameDate& date) {
    CGameDate next;
    date.AddHoursTo(
        next, CGameDate::kHoursPerMonth - (date.day - 1) * CGameDate::kHoursPerDay - date.hour);
    return RunFramesUntil(
        [&] { return CurrentScene() == scene_type::kStrategy && !(Today() < next); });
  }
  bool Save(std::int32_t slot) {
    CWorld* world = GetWorld();
    CSaveManager* manager = world->SaveGame(slot, nullptr, "", nullptr);
    if (manager == nullptr || world->FinishSave(manager) < 0) {
      ADD_FAILURE() << "saving slot " << slot << ": " << world->GetLastErrorText();
      return false;
    }
    return true;
  }
  // The save through the in-game save screen: the slot's row clicked once the screen shows,
  // the saved notice answered; true when the screen closed on a confirmed save.
  bool SaveThroughTheSaveScreen(std::int32_t slot) {
    CSaveDataDlg dialog;
    bool clicked = false;
    host_->onInput = [&] {
      const CSaveLoadCtrl2* screen = dialog.Screen();
      if (clicked || screen == nullptr || screen->GetState() != startup_state::kShown ||
          GetTopModalWindow() != &dialog)
        return;
      for (std::int32_t i = 0; i < screen->List()->GetRowCount(); ++i)
        if (const CSaveSlotButton* row = screen->List()->GetRow(i); row->GetSlotIndex() == slot) {
          app_test::PostClickAtCentre(*row);
          clicked = true;
        }
    };
    const std::int32_t result = app_test::RunModalInFrame(dialog);
    host_->onInput = nullptr;
    EXPECT_TRUE(clicked) << "the save screen's row of slot " << slot << " was not shown";
    return result == 1;
  }
  static std::vector<std::uint8_t> SlotBytes(std::int32_t slot) {
    std::ifstream in(std::filesystem::path(plat::store::GetBaseFolder()) / GetSaveFileName(slot),
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(ProgramLoad, AGameLoadedThroughTheStartMenuPlaysOnAsTheUninterruptedOne) {
  constexpr std::int32_t kMidMonthSlot = 1;
  constexpr std::int32_t kFirstPhaseSlot = 2;  // and 3: the next two command phases
  constexpr std::int32_t kPhases = 2;
  constexpr std::int32_t kLoadedPhaseSlot = kFirstPhaseSlot + kPhases;
  Start();
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  CGameDate midMonth = Today();
  midMonth.day = 15;
  midMonth.hour = 10;
  ASSERT_TRUE(RunFramesUntil([&] { return !(Today() < midMonth); })) << Describe();
  const std::int32_t boxesBefore = host_->messageBoxes;
  ASSERT_TRUE(SaveThroughTheSaveScreen(kMidMonthSlot)) << Describe();
  // An empty row saves without a question: the one box is the saved notice.
  EXPECT_EQ(host_->messageBoxes, boxesBefore + 1);
  EXPECT_TRUE(host_->questions.empty());
  const CGameDate saved = Today();
  // The demo's computer clans plan little in these months: the seed that staggers their
  // monthly rotation is looked at itself.
  const std::int32_t rotationSeed = GetWorld()->GetGameState()->GetAiRotationSeed();
  for (std::int32_t slot = kFirstPhaseSlot; slot < kFirstPhaseSlot + kPhases; ++slot) {
    ASSERT_TRUE(RunToNextCommandPhase(Today())) << Describe();
    ASSERT_TRUE(Save(slot));
  }
  // Stopped while the computer turns of the next month run.
  const CAiTurnSequencer& sequencer = CSceneManager::Instance().GetAiTurnSequencer();
  ASSERT_TRUE(RunToNextCommandPhase(Today())) << Describe();
  ASSERT_TRUE(RunFramesUntil([&] {
    return sequencer.GetRequest() == CAiTurnSequencer::Request::kComputerTurns;
  })) << Describe();
  const std::uint64_t stoppedAtMs = GetTimeMs();
  Stop();

  Start();
  plat::os::AdvanceTestClockMs(stoppedAtMs - GetTimeMs());
  host_->script = {"Load", GetSaveFileName(kMidMonthSlot), "Yes"};
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  EXPECT_TRUE(Seen(scene_type::kDataLoad)) << Describe();
  // Through the load screen, whose row asked the start menu's question.
  EXPECT_EQ(host_->screens, (std::vector<std::string>{"start-menu", "load"})) << Describe();
  EXPECT_EQ(host_->questions, std::vector<std::string>{"Load this game?"});
  ASSERT_EQ(Today().ToHours(), saved.ToHours());
  EXPECT_EQ(GetWorld()->GetGameState()->GetAiRotationSeed(), rotationSeed);
  for (std::int32_t slot = kFirstPhaseSlot; slot < kFirstPhaseSlot + kPhases; ++slot) {
    SCOPED_TRACE("the command phase of slot " + std::to_string(slot));
    ASSERT_TRUE(RunToNextCommandPhase(Today())) << Describe();
    ASSERT_TRUE(Save(kLoadedPhaseSlot));
    const std::vector<std::uint8_t> uninterrupted = SlotBytes(slot);
    ASSERT_GT(uninterrupted.size(), 378u);
    EXPECT_EQ(fixtures::SaveFileDifferences(uninterrupted, SlotBytes(kLoadedPhaseSlot)),
              std::vector<std::int64_t>{});
  }
}

}  // namespace
