// The command phase's strategy screen in the running program, one new game of the demo (an
// ordinary game): scene 6 makes the screen its root, the camera flies to the player's main
// castle, the greeting's box and the first-time help page close on posted clicks, a click on
// the player's castle makes it the command's target once the phase waits for the player, a
// posted Space does nothing while the tutorial (set by the test) keeps the end key and ends the
// phase outside it, so that the month's time runs. The frame of the waiting phase is written
// as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fixtures/world/screens/unread_help_pages.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/core/scene_types.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/app/widget_words.h"

namespace app_test {
namespace {

class StrategyScreenProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    EndsCommandPhases() = true;
    StartupProgram::TearDown();
  }
  void Post(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    win::PostMessage(app_->GetWindow(), message, wparam, lparam);
  }
};

TEST_F(StrategyScreenProgram, ANewGamesPhaseFliesGreetsTakesAClickAndEndsOnSpace) {
  // The player ends this phase himself, a new player who has read no help page.
  EndsCommandPhases() = false;
  const fixtures::UnreadHelpPages unread;
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  // The game's boxes, as in a window: the greeting's box is answered by a posted click.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  ASSERT_TRUE(RunFramesUntil(*app_, 200, [] { return RootStrategyScreen() != nullptr; }))
      << Describe();
  CStrategyScreen* screen = RootStrategyScreen();
  EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kStrategy);
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  EXPECT_EQ(host_->speeches.size(), 1u) << "the greeting's box: " << Describe();
  // The ordinary game's first-time help page of the command phase came and its close button
  // closed it.
  EXPECT_EQ(host_->helpPages, std::vector<std::int32_t>{1});
  EXPECT_EQ(GetTopModalWindow(), nullptr);

  // After the flight the camera looks at the player's main castle.
  const CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  const CKyoten* castle = corps->GetHeadquarters();
  ASSERT_NE(castle, nullptr);
  const MapCameraPoint& target = screen->OwnCamera().GetTarget();
  const Vector4 at = MapObjectToWorld(*castle);
  EXPECT_NEAR(target.x, at.x, 1.0);
  EXPECT_NEAR(target.z, at.z, 1.0);
  EXPECT_TRUE(screen->IsMapInteractionAllowed());

  if (drawn) {
    const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
    fixtures::WriteFramePng("strategy_screen_running", frame);
    // The first month's map with the HUD: every category button the command menu shows on the
    // left carries its word.
    const CMainCommandMenu* menu = GetMainHud().CommandMenu();
    ASSERT_NE(menu, nullptr);
    std::int32_t shown = 0;
    for (std::int32_t c = 0; c < command_menu::kCategoryCount; ++c) {
      const CCommandOptionWidget* button = menu->CategoryButton(c);
      if (button == nullptr || button->HasState(widget_state::kHidden)) continue;
      ++shown;
      EXPECT_TRUE(app_test::WidgetShowsWord(frame, *button, 2))
          << "category " << c << " shows no word";
    }
    EXPECT_GE(shown, 8) << "the command menu shows too few categories";
    // A click on the player's castle: the command's target.
    CPoint castleAt;
    if (DrawnCastlePoint(*castle, &castleAt)) {
      const auto where = win::LPARAM((std::uint32_t(castleAt.y) << 16) | std::uint32_t(castleAt.x));
      Post(win::WM_MOUSEMOVE, 0, where);
      RunRedrawnFrames(*app_, 2);
      Post(win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
      RunRedrawnFrames(*app_, 1);
      Post(win::WM_LBUTTONUP, 0, where);
      RunRedrawnFrames(*app_, 2);
      EXPECT_EQ(CStrategyCmdContext::Instance6().GetBaseTarget(), castle);
    } else {
      ADD_FAILURE() << "the player's castle is not on the screen";
    }
    // The pointer on the first category unfolds its strip: each command on it shows its word
    // at rest (the rows draw their own three pictures then, not the state pictures).
    const CCommandOptionWidget* category = menu->CategoryButton(0);
    const CPoint categoryAt = category->GetAbsolutePosition();
    Post(win::WM_MOUSEMOVE, 0,
         win::LPARAM((std::uint32_t(categoryAt.y + category->height / 2) << 16) |
                     std::uint32_t(categoryAt.x + category->width / 2)));
    const CMainCommandSubMenu* strip = menu->Strip(0);
    ASSERT_NE(strip, nullptr);
    const auto rowsRunning = [strip] {
      return std::any_of(strip->Rows().begin(), strip->Rows().end(),
                         [](const CCommandOptionWidget* row) { return row->IsRunning(); });
    };
    for (int i = 0; i < 30 && (!strip->IsOpen() || strip->IsRunning() || rowsRunning()); ++i) {
      plat::os::AdvanceTestClockMs(100);
      RunRedrawnFrames(*app_, 1);
    }
    ASSERT_TRUE(strip->IsOpen()) << "the pointer on the first category unfolds no strip";
    RunRedrawnFrames(*app_, 1);
    const fixtures::FrameImage unfolded = ReadRootStageFrame(false, true);
    fixtures::WriteFramePng("strategy_screen_first_strip", unfolded);
    for (std::size_t r = 0; r < strip->Rows().size(); ++r)
      EXPECT_TRUE(app_test::WidgetShowsWord(unfolded, *strip->Rows()[r], 2))
          << "row " << r << " of the first strip shows no word";
  }

  // Demo Land is an ordinary game: no tutorial holds the player's keys. Run as the tutorial
  // (play mode 1), whose first step keeps the end key from the player, Space does nothing;
  // back in the ordinary game Space ends the phase and the month's time follows.
  const auto pressSpace = [&] {
    Post(win::WM_KEYDOWN, strategy_screen::kSpaceKey, 0);
    Post(win::WM_KEYUP, strategy_screen::kSpaceKey, 0);
  };
  CTutorial& tutorial = GetWorld()->GetTutorial();
  CGameState& state = *GetWorld()->GetGameState();
  ASSERT_EQ(state.PlayMode, 0);
  ASSERT_FALSE(tutorial.IsActive());
  state.PlayMode = CTutorial::kTutorialPlayMode;
  tutorial.Reset();
  ASSERT_TRUE(tutorial.IsActive());
  ASSERT_EQ(tutorial.IsActionAllowed(strategy_screen::kEndKeyAction), 0);
  pressSpace();
  RunPacedFrames(4);
  EXPECT_TRUE(screen->IsPhaseStateRunning()) << "the tutorial refuses the end key";
  state.PlayMode = 0;
  tutorial.Reset();
  ASSERT_FALSE(tutorial.IsActive());
  pressSpace();
  ASSERT_TRUE(RunUntil(scene_type::kMainGame, 600)) << Describe();
}

}  // namespace
}  // namespace app_test
