// The command panels in the running program (drawing with OpenGL on EGL, the demo data, a new
// game of "Demo Land" from the start menu, on to the command phase's strategy screen): the
// strategy screen built the investigation panel from its command table; opened, it marks the
// bases of other clans as its targets; a base picked, an officer chosen on its list and
// "Execute" register one investigation order (kind 3) whose leader the officer is, and once the
// month's time runs (scene 10) the order starts with the officer out on it (no longer idle).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/command/domestic/chikujou_command.h"
#include "game/command/mission_targets.h"
#include "game/core/scene_types.h"
#include "game/month/main_game_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/command/panels/chikujou_cmd_ctrl.h"
#include "game/screens/command/panels/chousa_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/app/widget_words.h"

namespace app_test {
namespace {

namespace survey_p = mission_panel;

class CommandPanelsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // Among the idle officers of the player's corps, whom a command can send.
  static bool IsIdle(const CBushou* officer) {
    GameList<CBushou*> idle;
    CountIdleBushouOfGundan(GetWorld()->GetGameState()->GetPlayerGundan(), &idle, 0);
    return std::find(idle.begin(), idle.end(), officer) != idle.end();
  }
  static std::vector<const CMeirei*> Investigations() { return RunningOrders(3); }
};

TEST_F(CommandPanelsProgram, AnInvestigationGivenThroughItsPanelSendsTheOfficerOut) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  ASSERT_TRUE(RunUntilCommandPhaseWaitsKept());
  auto* panel =
      dynamic_cast<CStrategyChousaCmdCtrl*>(CStrategyCmdContext::Instance6().FindPanel(6));
  ASSERT_NE(panel, nullptr) << "the strategy screen builds the investigation panel";
  ASSERT_TRUE(Investigations().empty());

  CStrategyCmdContext::Instance6().OpenCommand(6);
  Settle(*panel);
  ASSERT_TRUE(panel->IsRunning()) << "reason: " << panel->GetDisabledReason();
  ASSERT_EQ(panel->GetStep(), panel_wizard::kTargetStep);
  ASSERT_FALSE(panel->GetTargets().empty());
  CKyoten* target = panel->GetTargets().front();
  EXPECT_NE(target->GetSeiryoku(), GetWorld()->GetGameState()->GetPlayerSeiryoku());
  if (drawn) {
    const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
    fixtures::WriteFramePng("command_panels_investigation_pick", frame);
    // A command panel: each button of its bar shows its word.
    std::int32_t shown = 0;
    for (std::int32_t b = 0; b < strategy_wizard::kBarButtonCount; ++b) {
      const CCommandOptionWidget* button = panel->GetBarButton(b);
      if (button == nullptr || !panel->IsBarButtonShown(b)) continue;
      ++shown;
      EXPECT_TRUE(app_test::WidgetShowsWord(frame, *button, 4))
          << "bar button " << b << " shows no word";
    }
    EXPECT_GT(shown, 0) << "the panel's bar shows no button";
  }

  panel->SetBase(target);
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), panel_wizard::kOfficerStep);
  ASSERT_FALSE(panel->GetCandidates().empty());
  CBushou* officer = panel->GetCandidates().front();
  ASSERT_TRUE(IsIdle(officer));
  auto* page = static_cast<CStrategySelListPage*>(panel->GetPage());
  ASSERT_NE(page, nullptr);
  const std::vector<void*> chosen = {officer};
  static_cast<CListCtrl<void>*>(page->GetList())->FocusRecords(chosen.begin(), chosen.end(), true);
  panel->OnNext();
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), panel_wizard::kConfirmStep);
  panel->OnExecute();
  Settle(*panel);

  const std::vector<const CMeirei*> orders = Investigations();
  ASSERT_EQ(orders.size(), 1u);
  const CMeirei* order = orders.front();
  EXPECT_EQ(order->GetLeader(), officer);
  EXPECT_FALSE(IsIdle(officer)) << "the officer serves the order";
  EXPECT_FALSE(order->IsStarted()) << "he sets out when the month's time runs";
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), panel) << "the command closed";

  // The phase ends; once the month's time runs the order starts: the officer is out on it.
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  ASSERT_NE(RunUntilRootView(CProgressScreen::kTypeId), nullptr) << Describe();
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  EXPECT_TRUE(RunFramesUntil(*app_, 600, [order] { return order->IsStarted(); }))
      << "the investigation never set out";
  EXPECT_FALSE(IsIdle(officer));
  EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kMainGame);
}

}  // namespace
}  // namespace app_test
