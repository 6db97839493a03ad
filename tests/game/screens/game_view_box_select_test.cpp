// The game view feeds the box selection: a Shift press on the map starts it, the view's draw
// step turns it into a drag, the release ends it without the sub-panel taking a click; a
// plain click still reaches the sub-panel's pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/map/view/map_box_select.h"
#include "game/screens/game_view_seams.h"
#include "game/screens/progress_screen.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace bs = box_select;

class GameViewBoxSelectTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    seams_.run_scene_current = true;
    seams_.make_panels = true;
    SetGameViewSeams(&seams_);
    SetHudSeams(&seams_);
    SetPanelFactorySeams(&seams_);
    SetRunSceneSeams(&seams_);
    win::ResetKeyStates();
    CreateBoxSelect();
    screen_ = new CProgressScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    screen_->GetDefaultPanel()->SetHidden(false);
    seams_.journal.clear();
  }
  void TearDown() override {
    DestroyBoxSelect();
    win::ResetKeyStates();
    ToolkitFrameTest::TearDown();
    SetGameViewSeams(nullptr);
    SetHudSeams(nullptr);
    SetPanelFactorySeams(nullptr);
    SetRunSceneSeams(nullptr);
  }
  bool Noted(const std::string& what) const {
    return std::find(seams_.journal.begin(), seams_.journal.end(), what) != seams_.journal.end();
  }

  CGameViewSeamRecorder seams_;
  CProgressScreen* screen_ = nullptr;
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
  // No unit in the box: the command target is cleared, and the panel picked nothing.
  EXPECT_EQ(box->GetState(), bs::State::kIdle);
  EXPECT_TRUE(Noted("target clear"));
  EXPECT_FALSE(Noted("context target clear"));
}

TEST_F(GameViewBoxSelectTest, APlainClickStillPicks) {
  Click(400, 300);
  EXPECT_EQ(GetBoxSelect()->GetState(), bs::State::kIdle);
  EXPECT_TRUE(Noted("context target clear"));
}

}  // namespace
