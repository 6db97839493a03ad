// The imperial court panel in the running program (drawing with OpenGL on EGL, the demo data, a
// new game of "Demo Land" from the start menu, on to the command phase's strategy screen): the
// strategy screen built the court panel from its command table; it opens from scene 6's context
// on its court page with the demo data's court text as its guide line, a posted click on
// "Diplomacy" shows the envoy tab, and that frame of the court page is written as a PNG.
#include <gtest/gtest.h>

#include "fixtures/gfx/png/frame_png.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/core/scene_types.h"
#include "game/screens/command/panels/diplomacy/choutei_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/choutei_dlg.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class ChouteiProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // Frames on, the clock moved over each transition, until the panel's pending state is
  // consumed.
  void Settle(const CStrategyCmdCtrl& panel) {
    for (int i = 0; i < 12 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i) {
      plat::os::AdvanceTestClockMs(200);
      RunRedrawnFrames(*app_, 1);
    }
    RunRedrawnFrames(*app_, 1);
  }
};

TEST_F(ChouteiProgram, TheCourtPageOpensFromTheCommandPhaseAndIsDrawn) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  EndsCommandPhases() = false;
  const bool waits = RunUntilCommandPhaseWaits();
  EndsCommandPhases() = true;
  ASSERT_TRUE(waits);
  // The demo game runs as the tutorial: the game plays on as an ordinary one.
  GetWorld()->GetGameState()->PlayMode = 0;
  GetWorld()->GetTutorial().Reset();
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  // One month of a court envoy is within the corps' means.
  if (corps->GetGold() < 10000) corps->SetGold(10000);
  ASSERT_EQ(GetChouteiDiplomacyState(), 0) << "the demo clan has an officer to send";

  CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
  auto* panel = dynamic_cast<CStrategyChouteiCmdCtrl*>(context.FindPanel(choutei_panel::kCommand));
  ASSERT_NE(panel, nullptr) << "the strategy screen built the panel from its table";
  context.OpenCommand(choutei_panel::kCommand);
  Settle(*panel);
  ASSERT_TRUE(panel->IsStepOpen()) << "reason: " << panel->GetDisabledReason();
  CStrategyChouteiDlg* page = panel->GetCourtPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetCurrentTab(), choutei_panel::kNoTab);
  const CGuideMessageBar* guide = panel->GetProgressBar()->GetGuideBar();
  ASSERT_NE(guide->GetText(), nullptr);
  EXPECT_STREQ(guide->GetText(), "Choose what to do at the court. (18506)")
      << "the demo data's court text";
  PostClickAtCentre(*page->GetTabButton(0));
  RunRedrawnFrames(*app_, 2);
  EXPECT_EQ(page->GetCurrentTab(), 0);
  EXPECT_FALSE(page->GetDiplomacyWidget()->HasState(widget_state::kHidden));
  if (drawn) fixtures::WriteFramePng("choutei_court_page", ReadRootStageFrame(false, true));
}

}  // namespace
}  // namespace app_test
