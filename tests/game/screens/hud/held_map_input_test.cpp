// The game view's input counts as held for the hover rule's cursor while a game dialog locks
// the map or a pick takes its input (a command's map pick, a march route's pick): the pick
// then sets the mouse cursor itself. The map's own click handler holds nothing.
#include <gtest/gtest.h>

#include "game/map/route/route_overlay.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/map/map_ui_seams.h"
#include "tests/game/screens/view/recording_sub_panel.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

class HeldMapInputTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = new CGameViewScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
  }
  void TearDown() override {
    if (screen_ != nullptr) screen_->SetActivePanel(nullptr);
    ToolkitFrameTest::TearDown();
  }

  CMapUiSeamRecorder recorder_;
  CGameViewMapUiSeams seams_{recorder_};
  CGameViewScreen* screen_ = nullptr;
};

TEST_F(HeldMapInputTest, APickOrADialogHoldsTheMapsInput) {
  game_view_test::RecordingSubPanel mapClicks;
  CStrategyWizardMapInput commandPick(nullptr);
  CRouteOverlay routes;
  CRoutePickHandler routePick(routes);
  struct Row {
    const char* what;
    CGameViewSubPanel* panel;
    bool running;
    bool held;
  };
  const Row rows[] = {{"the default", nullptr, false, false},
                      {"the map's click handler", &mapClicks, false, false},
                      {"a command's pick, idle", &commandPick, false, false},
                      {"a command's pick, running", &commandPick, true, true},
                      {"a route pick, idle", &routePick, false, false},
                      {"a route pick, running", &routePick, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    commandPick.SetActive(row.running);
    routePick.SetEnabled(row.running);
    screen_->SetActivePanel(row.panel);
    EXPECT_EQ(seams_.IsScreenInputLocked(), row.held);
  }
  screen_->SetActivePanel(nullptr);
  LockMapInput();
  EXPECT_TRUE(seams_.IsScreenInputLocked()) << "a game dialog's lock";
  UnlockMapInput();
  EXPECT_FALSE(seams_.IsScreenInputLocked());
}

}  // namespace
