// The game-view screen base on the toolkit frame (messages posted through the null window
// driver, the manual clock): each input handler reaches the active sub-panel and the map
// view's own handling in their order, a release that ends a drag reaches a modeless
// sub-panel only, the map-input lock's hooks run once for nested locks, a dialog's lock with
// the HUD-hide flag keeps the HUD undrawn and the keys from scrolling, the sub-panel's
// activation, the current view among two, the scroll factor's floor and the tooltip.
#include "game/screens/view/game_view_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/screens/view/recording_sub_panel.h"

namespace {

using namespace toolkit_test;
using game_view_test::DrawCounter;
using game_view_test::GameViewTest;
using game_view_test::RecordingSubPanel;

// A sub-panel that notes, with each call, what the map view's own handling had done by then.
class OrderNotingPanel final : public CGameViewSubPanel {
 public:
  explicit OrderNotingPanel(CGameViewScreen& screen) : screen_(screen) {}
  void OnLButtonDown(const input_event&) override { Note("l down", screen_.LeftPress() != kNone); }
  void OnLButtonUp(const input_event&) override { Note("l up", screen_.LeftPress() == kNone); }
  void OnRButtonDown(const input_event&) override { Note("r down", screen_.RightPress() != kNone); }
  void OnRButtonUp(const input_event&) override { Note("r up", screen_.RightPress() == kNone); }
  void OnMouseWheel(const input_event&) override {
    Note("wheel", screen_.GetActiveCamera().IsMoving());
  }
  void OnKeyDown(const input_event&) override { Note("key down", false); }
  void OnKeyUp(const input_event&) override { Note("key up", false); }
  void OnMButtonDown(const input_event&) override { Note("m down", false); }
  void OnMButtonUp(const input_event&) override { Note("m up", false); }

  // "<call> after" when the view's handling had run before the sub-panel's, else "before".
  std::vector<std::string> journal;

 private:
  static constexpr CPoint kNone{-1, -1};
  void Note(const char* what, bool baseRan) {
    journal.push_back(std::string(what) + (baseRan ? " after" : " before"));
  }
  CGameViewScreen& screen_;
};

// A game view that notes its map-input lock hooks.
class LockNotingView final : public CGameViewScreen {
 public:
  void OnMapInputLocked() override { ++locked; }
  void OnMapInputUnlocked() override {
    ++unlocked;
    CGameViewScreen::OnMapInputUnlocked();
  }
  int locked = 0;
  int unlocked = 0;
};

using GameViewScreenTest = GameViewTest;

TEST_F(GameViewScreenTest, EachHandlerReachesTheSubPanelAndTheViewInTheirOrder) {
  auto* screen = MakeScreen<CGameViewScreen>();
  OrderNotingPanel panel(*screen);
  screen->SetActivePanel(&panel);
  PostMouse(win::WM_MOUSEMOVE, 400, 300);
  PostMouse(win::WM_LBUTTONDOWN, 400, 300, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, 400, 300);
  PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
  PostMouse(win::WM_RBUTTONUP, 400, 300);
  PostMouse(win::WM_MBUTTONDOWN, 400, 300, win::MK_MBUTTON);
  PostMouse(win::WM_MBUTTONUP, 400, 300);
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL, win::WPARAM(std::uint32_t(-120) << 16),
                   PackPoint(400, 300));
  PostKey(win::WM_KEYDOWN, 'X');
  PostKey(win::WM_KEYUP, 'X');
  Pump();
  // The press and release reach the sub-panel before the view takes them, the wheel after
  // the view zoomed.
  EXPECT_EQ(panel.journal,
            (std::vector<std::string>{"l down before", "l up before", "r down before",
                                      "r up before", "m down before", "m up before", "wheel after",
                                      "key down before", "key up before"}));
  screen->SetActivePanel(nullptr);
}

TEST_F(GameViewScreenTest, AReleaseThatEndsADragReachesOnlyAModelessSubPanel) {
  auto* screen = MakeScreen<CGameViewScreen>();
  for (const bool modeless : {false, true}) {
    SCOPED_TRACE(modeless);
    RecordingSubPanel panel;
    panel.modeless = modeless;
    screen->SetActivePanel(&panel);
    // A left drag of 60 pixels pans the map.
    win::SetKeyDown(win::VK_LBUTTON, true);
    PostMouse(win::WM_MOUSEMOVE, 400, 300);
    PostMouse(win::WM_LBUTTONDOWN, 400, 300, win::MK_LBUTTON);
    PostMouse(win::WM_MOUSEMOVE, 460, 300, win::MK_LBUTTON);
    Pump();
    ASSERT_TRUE(screen->IsPanDragging());
    win::SetKeyDown(win::VK_LBUTTON, false);
    PostMouse(win::WM_LBUTTONUP, 460, 300);
    Pump();
    EXPECT_EQ(panel.Noted("sub l up"), modeless);
    screen->SetActivePanel(nullptr);
  }
  // A click without a drag always reaches it.
  RecordingSubPanel panel;
  screen->SetActivePanel(&panel);
  Click(400, 300);
  EXPECT_TRUE(panel.Noted("sub l up"));
  screen->SetActivePanel(nullptr);
}

TEST_F(GameViewScreenTest, TwoLocksAndTwoUnlocksCallEachHookOnce) {
  auto* view = MakeScreen<LockNotingView>();
  LockMapInput();
  LockMapInput();
  EXPECT_EQ(GetMapInputLockCount(), 2);
  UnlockMapInput();
  EXPECT_EQ(view->unlocked, 0);
  UnlockMapInput();
  UnlockMapInput();  // never below 0
  EXPECT_EQ(GetMapInputLockCount(), 0);
  EXPECT_EQ(view->locked, 1);
  EXPECT_EQ(view->unlocked, 1);
  EXPECT_TRUE(view->Host().IsVisible()) << "the unlock shows the host again";
  EXPECT_TRUE(view->Host().IsDirty());
}

TEST_F(GameViewScreenTest, ADialogsLockKeepsTheHudUndrawnAndTheKeysFromScrolling) {
  auto* screen = MakeScreen<CMainHudScreen>();
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen);
  auto* part = new DrawCounter(GetMainHud().Root());
  part->Initialize();
  CGameViewScreen::SetDialogHudHide(1);
  LockMapInput();
  // The cursor away from the edges, W held.
  PostMouse(win::WM_MOUSEMOVE, 640, 360);
  PostKey(win::WM_KEYDOWN, 'W');
  Pump();
  const MapCameraPoint before = screen->OwnCamera().GetTarget();
  for (int i = 0; i < 10; ++i) Frame();
  screen->Draw();
  EXPECT_EQ(part->draws, 0) << "the HUD is not drawn while a dialog locks the map";
  EXPECT_DOUBLE_EQ(screen->OwnCamera().GetTarget().z, before.z) << "W scrolled the map";
  EXPECT_DOUBLE_EQ(screen->OwnCamera().GetTarget().x, before.x);
  // A command panel that drives the map takes the keys and shows the HUD.
  screen->SetPanelMapMode(true);
  for (int i = 0; i < 10; ++i) Frame();
  screen->Draw();
  EXPECT_GT(part->draws, 0);
  const MapCameraPoint after = screen->OwnCamera().GetTarget();
  EXPECT_NE(after.x - before.x + after.z - before.z, 0.0) << "W scrolls in panel map mode";
  PostKey(win::WM_KEYUP, 'W');
  Pump();
  UnlockMapInput();
}

TEST_F(GameViewScreenTest, NullActivatesTheDefaultSubPanelAndDeactivatesTheOldOne) {
  auto* screen = MakeScreen<CGameViewScreen>();
  EXPECT_TRUE(screen->IsDefaultPanelActive());
  RecordingSubPanel panel;
  screen->SetActivePanel(&panel);
  EXPECT_EQ(panel.Journal(), std::vector<std::string>{"sub activate"});
  screen->SetActivePanel(&panel);
  EXPECT_EQ(panel.Journal().size(), 1u) << "the active panel again changes nothing";
  screen->SetActivePanel(nullptr);
  EXPECT_EQ(panel.Journal(), (std::vector<std::string>{"sub activate", "sub deactivate"}));
  EXPECT_TRUE(screen->IsDefaultPanelActive());
  // The sub-panels the view owns go at ResetActivePanel, without deactivation calls.
  auto owned = std::make_unique<RecordingSubPanel>();
  RecordingSubPanel* adopted = owned.get();
  screen->AdoptPanel(std::move(owned));
  screen->SetActivePanel(adopted);
  screen->ResetActivePanel();
  EXPECT_TRUE(screen->IsDefaultPanelActive());
}

TEST_F(GameViewScreenTest, TheNewerOfTwoViewsDestroyedFirstLeavesTheOlderCurrent) {
  const std::int32_t before = CGameViewScreen::InstanceCount();
  auto older = std::make_unique<CGameViewScreen>();
  auto newer = std::make_unique<CGameViewScreen>();
  EXPECT_EQ(CGameViewScreen::Current(), newer.get());
  EXPECT_EQ(CGameViewScreen::InstanceCount(), before + 2);
  newer.reset();
  EXPECT_EQ(CGameViewScreen::Current(), older.get()) << "the live view is current";
  older.reset();
  EXPECT_EQ(CGameViewScreen::InstanceCount(), before);
}

TEST_F(GameViewScreenTest, ShiftLHalvesTheScrollSpeedDownTo1Over1024AndShiftRDoublesItTo1) {
  MakeScreen<CGameViewScreen>();
  PostKey(win::WM_KEYDOWN, win::VK_SHIFT);
  for (int i = 0; i < 200; ++i) {
    PostKey(win::WM_KEYDOWN, 'L');
    PostKey(win::WM_KEYUP, 'L');
  }
  Pump();
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 1.0 / 1024.0) << "the speed never reaches 0";
  for (int i = 0; i < 20; ++i) {
    PostKey(win::WM_KEYDOWN, 'R');
    PostKey(win::WM_KEYUP, 'R');
  }
  Pump();
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 1.0);
  // Repeated, or without Shift, the keys change nothing.
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, 'L', win::LPARAM(1u << 30));
  PostKey(win::WM_KEYUP, win::VK_SHIFT);
  PostKey(win::WM_KEYDOWN, 'L');
  Pump();
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 1.0);
}

TEST_F(GameViewScreenTest, TheTooltipFitsItsTextFadesInAndOutAndIsEmptyWithoutText) {
  auto* screen = MakeScreen<CGameViewScreen>();
  EXPECT_EQ(screen->GetTooltipSize(), CSize(0, 0));
  screen->ShowTooltip();
  EXPECT_TRUE(screen->GetTooltip()->HasState(widget_state::kHidden)) << "nothing to show";
  screen->SetTooltipText("Auto Council");
  const CSize size = screen->GetTooltipSize();
  EXPECT_GT(size.cx, 8);
  EXPECT_GT(size.cy, 8);
  screen->MoveTooltip(CPoint(100, 200));
  screen->ShowTooltip();
  Frame(250);
  EXPECT_FALSE(screen->GetTooltip()->HasState(widget_state::kHidden));
  EXPECT_EQ(screen->GetTooltip()->GetAbsolutePosition(), CPoint(100, 200));
  screen->HideTooltip();
  for (int i = 0; i < 6; ++i) Frame(20);
  EXPECT_TRUE(screen->GetTooltip()->HasState(widget_state::kHidden));
}

TEST_F(GameViewScreenTest, HidingTheInfoPanelsLetsTheSelectionAndTheHoverTargetGo) {
  auto* screen = MakeScreen<CGameViewScreen>();
  EXPECT_TRUE(screen->AreInfoPanelsEnabled());
  EXPECT_EQ(screen->Host().GetOwner(), screen);
  screen->SetInfoPanelsVisible(false);
  EXPECT_FALSE(screen->AreInfoPanelsEnabled());
  EXPECT_FALSE(screen->Host().IsVisible());
  EXPECT_TRUE(screen->GetMapTarget().IsEmpty());
  EXPECT_EQ(screen->GetHoverTarget(), nullptr);
  // A hidden host picks nothing in the frame's post-update.
  Frame();
  EXPECT_FALSE(screen->IsHoverShown());
}

}  // namespace
