// The movable panel under a game view: window ids 34..479 drag by their title strip only, the
// top strip rule without free placement, the map's mouse control switched off during a drag
// and put back as it was, and the default rectangle every time (the store keeps none).
#include "game/screens/view/movable_panel.h"

#include <gtest/gtest.h>

#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using namespace toolkit_test;

class MovablePanelTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = MakeScreen<CGameViewScreen>();
  }
  CMovablePanel* MakePanel(std::int32_t id, std::int32_t px = 500, std::int32_t py = 300) {
    auto* panel = new CMovablePanel(screen_, id, px, py, 200, 120, widget_state::kInput);
    panel->Initialize();
    return panel;
  }
  // A left drag from (x, y) by (dx, dy), the button let go there.
  void Drag(std::int32_t px, std::int32_t py, std::int32_t dx, std::int32_t dy) {
    PostMouse(win::WM_MOUSEMOVE, px, py);
    PostMouse(win::WM_LBUTTONDOWN, px, py, win::MK_LBUTTON);
    PostMouse(win::WM_MOUSEMOVE, px + dx, py + dy, win::MK_LBUTTON);
    PostMouse(win::WM_LBUTTONUP, px + dx, py + dy);
    Pump();
  }

  CGameViewScreen* screen_ = nullptr;
};

TEST_F(MovablePanelTest, OnlyIds34To479DragAndOnlyByTheirTitleStrip) {
  const struct {
    std::int32_t id;
    std::int32_t grabY;  // inside the panel
    bool moves;
  } cases[] = {{33, 20, false}, {480, 20, false}, {34, 20, true},
               {479, 20, true}, {100, 38, false}, {100, 60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " at " << c.grabY);
    CMovablePanel* panel = MakePanel(c.id);
    Drag(600, 300 + c.grabY, -80, 40);
    EXPECT_EQ(panel->GetAbsolutePosition(), c.moves ? CPoint(420, 340) : CPoint(500, 300));
    EXPECT_FALSE(panel->IsDragging());
    delete panel;
  }
}

TEST_F(MovablePanelTest, WithoutFreePlacementLeftOf430TheTopStripStaysFree) {
  CMovablePanel* panel = MakePanel(100);
  panel->SetFreePlacement(false);
  Drag(600, 320, -500, -300);  // to (0, 0)
  EXPECT_EQ(panel->GetAbsolutePosition(), CPoint(0, 62));
  Drag(100, 82, 400, -62);  // to x 400: still left of 430
  EXPECT_EQ(panel->GetAbsolutePosition(), CPoint(400, 62));
  Drag(500, 82, 40, -62);  // x 440: the top is free there
  EXPECT_EQ(panel->GetAbsolutePosition(), CPoint(440, 0));
}

TEST_F(MovablePanelTest, ADragTurnsTheMapsMouseControlOffAndPutsItBackAsItWas) {
  CMovablePanel* panel = MakePanel(100);
  for (const bool control : {true, false}) {
    SCOPED_TRACE(control);
    screen_->SetMapMouseControl(control);
    PostMouse(win::WM_MOUSEMOVE, 600, 320);
    PostMouse(win::WM_LBUTTONDOWN, 600, 320, win::MK_LBUTTON);
    Pump();
    ASSERT_TRUE(panel->IsDragging());
    EXPECT_FALSE(screen_->IsMapMouseControl());
    PostMouse(win::WM_LBUTTONUP, 600, 320);
    Pump();
    EXPECT_EQ(screen_->IsMapMouseControl(), control);
  }
}

TEST_F(MovablePanelTest, APanelAlwaysOpensAtItsDefaultRectangle) {
  CMovablePanel* panel = MakePanel(100);
  Drag(600, 320, 100, 100);
  ASSERT_EQ(panel->GetAbsolutePosition(), CPoint(600, 400));
  delete panel;  // hands its rectangle to the store, which keeps none
  CMovablePanel* again = MakePanel(100);
  EXPECT_EQ(again->GetAbsolutePosition(), CPoint(500, 300));
  EXPECT_EQ(again->GetExtra(), 0);
  // x and y of -1 centre the panel on the 1,280 x 720 screen.
  auto* centred = new CMovablePanel(screen_, 200, -1, -1, 200, 120, widget_state::kInput);
  EXPECT_EQ(centred->GetDefaultRect(), CRect(540, 300, 740, 420));
}

}  // namespace
