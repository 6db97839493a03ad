// The new game's setting and difficulty pages in the running program, with posted input only:
// while the pointer rests on a choice the page's guide line tells what the choice does (its
// reason while it is locked), and off the choices the page's own line comes back; a page
// opened again shows its buttons as they are, not greyed as they were while it was away.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures/gfx/cursor_file_builder.h"
#include "game/resource/get_msg.h"
#include "game/save/game_settings.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/screens/system/difficulty_ctrl.h"
#include "game/screens/system/game_setting_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "tests/game/app/demo_scenario_files.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::StartupProgram;
namespace gs = game_setting;
namespace win = plat::win;

// The pointer moved to a point of the window, and a few frames for the hover to take.
void RestPointerAt(hazu07app& app, CPoint at) {
  win::PostMessage(app.GetWindow(), win::WM_MOUSEMOVE, 0,
                   win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x)));
  std::int32_t frames = 0;
  app_test::RunFramesUntil(app, 4, [&frames] { return ++frames > 4; });
}

std::string GuideLine(const CStartupBaseCtrl& page) {
  const char* text = page.GuideBar()->GetText();
  return text != nullptr ? text : "";
}

TEST_F(StartupProgram, TheSetupPagesTellWhatAChoiceDoesWhileThePointerRestsOnIt) {
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start();
  host_->script = {"New game", "Demo Land", ""};
  host_->leavePages = true;
  const auto settingsPage = [] {
    return app_test::ShownStartupPanel<CGameSettingCtrl>(StartupPanel::kInfoPanelB);
  };
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 3000, [&] { return settingsPage() != nullptr; }))
      << Describe();
  CGameSettingCtrl& settings = *settingsPage();
  const std::string pageLine = GetMsg(19507);
  EXPECT_EQ(GuideLine(settings), pageLine);
  // Quests are on, which keeps the events on: events OFF is locked and tells why.
  ASSERT_EQ(settings.SelectedChoice(1), gs::kQuestsOn);
  ASSERT_FALSE(settings.Choice(gs::kEventsOff)->IsEnabled());
  const struct {
    std::int32_t choice;
    std::int32_t words;
  } rested[] = {
      {gs::kQuestsOn, GetGameSettingChoice(gs::kQuestsOn)->helpMsg},
      {gs::kLongevity, GetGameSettingChoice(gs::kLongevity)->helpMsg},
      {gs::kEventsOff, gs::kEventsOffLockedReason},
  };
  for (const auto& [choice, words] : rested) {
    SCOPED_TRACE(choice);
    ASSERT_STRNE(GetMsg(words), "");
    RestPointerAt(*app_, app_test::CentreOf(*settings.Choice(choice)));
    EXPECT_EQ(GuideLine(settings), GetMsg(words));
  }
  // Off the choices, on the page's frame below the rows, the page's line again.
  const CPoint lowest = app_test::CentreOf(*settings.Choice(kGameSettingChoices - 1));
  RestPointerAt(*app_, {lowest.x, lowest.y + 60});
  EXPECT_EQ(GuideLine(settings), pageLine);

  // The difficulty page's choices tell theirs too.
  app_test::PostClickAtCentre(*settings.Button(startup_base::kForwardSlot));
  const auto difficultyPage = [] {
    return app_test::ShownStartupPanel<CDifficultyCtrl>(StartupPanel::kInfoPanelA);
  };
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 600, [&] { return difficultyPage() != nullptr; }))
      << Describe();
  CDifficultyCtrl& difficulty = *difficultyPage();
  EXPECT_EQ(GuideLine(difficulty), pageLine);
  for (const std::int32_t choice : {0, 2}) {
    SCOPED_TRACE(choice);
    image_button& button = *difficulty.Choice(choice);
    const std::string help = button.GetHint();
    ASSERT_FALSE(help.empty());
    RestPointerAt(*app_, app_test::CentreOf(button));
    EXPECT_EQ(GuideLine(difficulty), help);
  }
  // Each page's buttons show their usual pictures as it opens, the button the pointer rests on
  // the hovered one: none keeps the disabled picture its page had while it was away.
  const auto expectLooks = [](const CStartupBaseCtrl& page, std::int32_t hovered) {
    for (const std::int32_t slot : {startup_base::kForwardSlot, startup_base::kBackSlot}) {
      SCOPED_TRACE(slot);
      const CStartupButton& button = *page.Button(slot);
      EXPECT_TRUE(button.IsEnabled());
      EXPECT_EQ(button.GetStateIndex(), slot == hovered ? 2 : 0);
    }
  };
  RestPointerAt(*app_, {10, 10});
  {
    SCOPED_TRACE("the difficulty page, opened");
    expectLooks(difficulty, -1);
  }
  // Back to the setting page with a click on the difficulty page's back button, which stands
  // where the setting page's does: the pointer rests on it there.
  app_test::PostClickAtCentre(*difficulty.Button(startup_base::kBackSlot));
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 600, [&] { return settingsPage() != nullptr; }))
      << Describe();
  std::int32_t frames = 0;
  app_test::RunFramesUntil(*app_, 4, [&frames] { return ++frames > 4; });
  SCOPED_TRACE("the setting page, opened again");
  expectLooks(settings, startup_base::kBackSlot);
}

}  // namespace
