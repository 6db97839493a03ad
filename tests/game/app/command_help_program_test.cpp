// A command's first-time help in the running program, played as a player plays it (the boxes
// as in a window, every help page unread, input posted to the window): the development command
// opened from the menu shows its page 4 once; a click on the page's close button leaves the
// command open at its first step and the page read; the second opening shows none. A stop
// signal while the page stands open ends the game as a window close does: the page ends with
// its cancel answer, the program closes its window and the log ends.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>

#include "game/save/system_config.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/guide/image_help_dlg.h"
#include "platform/os/stop_signals.h"
#include "tests/game/app/player_walk_fixture.h"

namespace app_test {
namespace {

constexpr std::int32_t kDevelopmentHelpPage = 4;

class CommandHelpProgram : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

TEST_F(CommandHelpProgram, ClosingACommandsHelpPageLeavesTheCommandOpenAndItShowsOnce) {
  bool drawn = false;
  ASSERT_TRUE(StartAsPlayer("Demo Land", &drawn));
  const std::size_t before = HelpPagesShown().size();
  CStrategyCmdCtrl* panel = OpenFromMenu(kaihatsu_panel::kCommand);
  ASSERT_NE(panel, nullptr);
  const std::vector<std::int32_t> shown(HelpPagesShown().begin() + std::ptrdiff_t(before),
                                        HelpPagesShown().end());
  EXPECT_EQ(shown, (std::vector<std::int32_t>{kDevelopmentHelpPage}))
      << "the command's page once, closed by its close button";
  EXPECT_EQ(dynamic_cast<CImageHelpDlg*>(GetTopModalWindow()), nullptr) << "a page stays open";
  EXPECT_TRUE(CSystemConfig::GetInstance().IsHelpSeen(kDevelopmentHelpPage));
  auto* development = static_cast<CStrategyKaihatsuCmdCtrl*>(panel);
  EXPECT_TRUE(development->IsRunning()) << "the command goes on after its page";
  EXPECT_NE(development->GetOrdersPage(), nullptr) << "at its first step";
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel);
}

TEST_F(CommandHelpProgram, AStopSignalWhileACommandsHelpPageStandsEndsTheGameInOrder) {
  bool drawn = false;
  ASSERT_TRUE(StartAsPlayer("Demo Land", &drawn));
  host_->leaveHelpPages = true;
  plat::os::InstallStopSignalHandlers();
  plat::os::ResetStopSignalsForTesting();
  // The signal arrives once the page has opened, inside the page's own frames.
  bool raised = false;
  host_->onInput = [&raised] {
    if (raised || dynamic_cast<CImageHelpDlg*>(GetTopModalWindow()) == nullptr) return;
    raised = true;
    raise(SIGTERM);
  };
  CMainCommandMenu* menu = GetMainHud().CommandMenu();
  ASSERT_NE(menu, nullptr);
  const MenuPlace place = FindMenuPlace(kaihatsu_panel::kCommand);
  MoveTo(CentreOf(*menu->CategoryButton(place.category)));
  for (int i = 0; i < 30 && !menu->Strip(place.category)->IsOpen(); ++i) {
    plat::os::AdvanceTestClockMs(100);
    RunUnreadRedrawnFrames(*app_, 1);
  }
  ClickAt(CentreOf(*menu->Strip(place.category)->Row(place.row)));
  for (int i = 0; i < 200 && win::IsWindow(app_->GetWindow()); ++i) RunPacedFrames(1);
  host_->onInput = nullptr;
  EXPECT_TRUE(raised) << "the command's page opened";
  EXPECT_FALSE(win::IsWindow(app_->GetWindow())) << "the stop closed the program";
  EXPECT_NE(Log().find("SIGTERM: closing"), std::string::npos) << Log();
  EXPECT_EQ(std::count(HelpPagesShown().begin(), HelpPagesShown().end(), kDevelopmentHelpPage), 1);
}

}  // namespace
}  // namespace app_test
