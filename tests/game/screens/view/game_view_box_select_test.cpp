// The game view feeds the box selection: a Shift press on the map starts it, the view's draw
// step turns it into a drag, the release ends it without the sub-panel taking a click; a
// plain click still reaches the sub-panel.
#include <gtest/gtest.h>

#include "game/map/view/map_box_select.h"
#include "game/screens/view/game_view_screen.h"
#include "tests/game/screens/view/recording_sub_panel.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace bs = box_select;

class GameViewBoxSelectTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    win::ResetKeyStates();
    CreateBoxSelect();
    screen_ = new CGameViewScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    screen_->SetActivePanel(&panel_);
    panel_.Clear();
  }
  void TearDown() override {
    if (screen_ != nullptr) screen_->SetActivePanel(nullptr);
    DestroyBoxSelect();
    win::ResetKeyStates();
    ToolkitFrameTest::TearDown();
  }

  game_view_test::RecordingSubPanel panel_;
  CGameViewScreen* screen_ = nullptr;
};

TEST_F(GameViewBoxSelectTest, AShiftDragIsABoxAndNoClick) {
  CMapBoxSelect* box = GetBoxSelect();
  ASSERT_NE(box, nullptr);
  win::SetKeyDown(win::VK_SHIFT, true);
  win::SetKeyDown(win::VK_LBUTTON, true);
  PostMouse(win::WM_MOUSEMOVE, 400, 300);
  PostMouse(win::WM_LBUTTONDOWN, 400, 300, win::MK_LBUTTON);
  Pump();
  EXPECT_EQ(box->GetState(), bs::State::kPressed);
  EXPECT_EQ(box->PressPoint(), CPoint(400, 300));
  PostMouse(win::WM_MOUSEMOVE, 460, 340, win::MK_LBUTTON);
  Pump();
  screen_->Draw();
  EXPECT_EQ(box->GetState(), bs::State::kDragging);
  EXPECT_TRUE(IsBoxSelecting());
  win::SetKeyDown(win::VK_LBUTTON, false);
  PostMouse(win::WM_LBUTTONUP, 460, 340);
  Pump();
  EXPECT_EQ(box->GetState(), bs::State::kIdle);
  EXPECT_FALSE(panel_.Noted("sub l up")) << "the end of a box drag is no click";
}

TEST_F(GameViewBoxSelectTest, APlainClickReachesTheSubPanel) {
  Click(400, 300);
  EXPECT_EQ(GetBoxSelect()->GetState(), bs::State::kIdle);
  EXPECT_TRUE(panel_.Noted("sub l up"));
}

}  // namespace
