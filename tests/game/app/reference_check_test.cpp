// Every reference the saved world holds is sound while the full-size world plays: the new-game
// world of the fixture builders on the grid road map, played headless in watch mode on the
// hard level with every system real, has no broken reference after each month-start turn and
// after a save loaded into the running game.
#include "fixtures/world/reference_check.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/world/grid_road_world.h"
#include "game/command_phase_scene.h"
#include "game/core/scene_types.h"
#include "game/delegated_phase_scene.h"
#include "game/headless_game.h"
#include "game/phase_hook_scene.h"
#include "game/save/system_config.h"
#include "game/world/turn/game_date.h"

namespace {

// Far more frames than a month takes at the slowest game speed (12 frames a step).
constexpr std::int64_t kReferenceFramesPerMonth = 360 * 12 + 2000;
// Game setting 3 (the game level) in the settings word, and its hard level.
constexpr std::int32_t kReferenceLevelSetting = 13;
constexpr std::int32_t kReferenceHardLevel = 2;
constexpr std::int32_t kReferenceSaveSlot = 1;

std::int32_t ReferenceCheckMonths() {
  const char* months = std::getenv("HZ_REFERENCE_MONTHS");
  const std::int32_t n = months != nullptr ? std::atoi(months) : 0;
  return n > 0 ? n : 2;
}

class ReferenceCheckFullSizeTest : public HeadlessGameTest {
 protected:
  void SetUp() override {
    SetUpFolders();
    CSystemConfig::GetInstance().GetOptions().SetSetting2(kReferenceLevelSetting,
                                                          kReferenceHardLevel);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path()));
    RestoreCommandPhaseHooks();
    RestoreDelegatedPhaseHooks();
  }

  // Frames until the next month has begun and its month-start turn has run (the command
  // phase after it opens).
  static void RunToTheNextMonthTurn(CHeadlessGame& game) {
    const CGameDate now = game.GetDate();
    CGameDate monthStart;
    monthStart.FromDays(now.ToDays() - (now.day - 1) + CGameDate::kDaysPerMonth);
    ASSERT_TRUE(game.RunUntilDate(monthStart, kReferenceFramesPerMonth)) << game.GetError();
    const auto* command =
        static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
    ASSERT_NE(command, nullptr);
    const std::int32_t entries = command->GetEntryCount();
    for (std::int64_t frame = 0; frame < kReferenceFramesPerMonth; ++frame) {
      if (command->GetEntryCount() != entries) return;
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
    }
    FAIL() << "no command phase after the month-start turn within " << kReferenceFramesPerMonth
           << " frames";
  }

  static void ExpectNoBrokenReference(const std::string& where) {
    std::string lines;
    const std::vector<std::string> broken = fixtures::FindBrokenReferences();
    for (const std::string& line : broken) lines += "\n  " + line;
    EXPECT_TRUE(broken.empty()) << where << ": " << broken.size() << " broken references" << lines;
    std::printf("%s: %s\n", where.c_str(), fixtures::CountReferences().ToString().c_str());
  }

  // The program's order registry: the planners' orders are stepped, end and are saved.
  fixtures::GridRoadWorld grid_{fixtures::FullSizeShape::NewGame,
                                fixtures::TestOrderRegistry::kProgram};
};

TEST_F(ReferenceCheckFullSizeTest, NoReferenceIsBrokenAfterEachMonthTurnAndAfterALoad) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  ExpectNoBrokenReference("at the start");
  for (std::int32_t month = 1; month <= ReferenceCheckMonths(); ++month) {
    ASSERT_NO_FATAL_FAILURE(RunToTheNextMonthTurn(game));
    const std::string when =
        "month turn " + std::to_string(month) + " (" + game.GetDate().Format() + ")";
    ExpectNoBrokenReference("after the " + when);
    ASSERT_TRUE(game.SaveSlot(kReferenceSaveSlot)) << game.GetError();
    ASSERT_TRUE(game.StartFromSave(kReferenceSaveSlot)) << game.GetError();
    ExpectNoBrokenReference("after the load at the " + when);
  }
}

}  // namespace
