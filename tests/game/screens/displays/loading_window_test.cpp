// The data-load scene's loading window and the game-over scene's blank window: the cursor,
// the Close command, the minimise box and the forced-draw count while the loading window
// lives, its timer and the display it holds, and how long WaitLoadingShown keeps it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/screens/displays/loading_tip_screen.h"
#include "game/screens/displays/loading_window.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/draw_element.h"
#include "tests/game/screens/displays/loading_display_fixture.h"

namespace {

using LoadingWindowTest = loading_test::LoadingDisplayFixture;

TEST_F(LoadingWindowTest, HoldsCursorCloseMinimiseAndDrawingWhileShown) {
  app_->SetCursor(14, 0, 0);
  const int32_t closeLock = app_->m_close_lock;
  const int32_t drawHold = app_->m_draw_hold;
  auto window = std::make_unique<CLoadingWindow>();
  window->Initialize();
  EXPECT_EQ(app_->GetCursor(), CLoadingWindow::kLoadingCursor);
  EXPECT_EQ(window->GetRememberedCursor(), 14);
  EXPECT_EQ(app_->m_close_lock, closeLock + 1);
  EXPECT_FALSE(app_->m_can_minimize);
  EXPECT_EQ(app_->m_draw_hold, drawHold + 1);
  EXPECT_NE(window->GetTimerId(), -1);
  EXPECT_NE(FindUiTimer(window.get(), window->GetTimerId()), nullptr);
  // The window holds the display in mode 2: backdrop, tip and bar, no text frame.
  ASSERT_NE(CLoadingTipScreen::GetInstance(), nullptr);
  EXPECT_EQ(CLoadingTipScreen::GetReferenceCount(), 1);
  EXPECT_EQ(CLoadingTipScreen::GetInstance()->Element(CLoadingTipScreen::kTextFrame)->GetAlpha(),
            0);
  window->Finalize();
  EXPECT_EQ(app_->GetCursor(), 14);
  EXPECT_EQ(app_->m_close_lock, closeLock);
  EXPECT_TRUE(app_->m_can_minimize);
  EXPECT_EQ(app_->m_draw_hold, drawHold);
  EXPECT_EQ(window->GetTimerId(), -1);
  EXPECT_EQ(CLoadingTipScreen::GetInstance(), nullptr);
  EXPECT_EQ(CLoadingTipScreen::GetReferenceCount(), 0);
}

TEST_F(LoadingWindowTest, KeepsTheWaitCursorAndNeverLowersCountsBelowZero) {
  app_->SetCursor(-2, 0, 0);
  app_->m_close_lock = 0;
  app_->m_draw_hold = 0;
  CLoadingWindow window;
  window.Initialize();
  EXPECT_EQ(app_->GetCursor(), -2);
  EXPECT_EQ(window.GetRememberedCursor(), -1);
  // Someone else let the holds go meanwhile.
  app_->m_close_lock = 0;
  app_->m_draw_hold = 0;
  app_->SetCursor(3, 0, 0);
  window.Finalize();
  EXPECT_EQ(app_->GetCursor(), 3);
  EXPECT_EQ(app_->m_close_lock, 0);
  EXPECT_EQ(app_->m_draw_hold, 0);
}

TEST_F(LoadingWindowTest, WaitLoadingShownCountsFrameTimeWithoutAnEffectManager) {
  // Without a loading window on top nothing is shown yet.
  EXPECT_FALSE(WaitLoadingShown(1500));
  auto* window = new CLoadingWindow();
  SetRootWidget(window);
  window->Initialize();
  app_->m_frame_ms = 16;
  // The first ask starts the effect (no stage here: none plays) and answers false.
  EXPECT_FALSE(WaitLoadingShown(1500));
  EXPECT_FALSE(window->IsEffectStarted());
  EXPECT_EQ(window->GetEffectTime(), 0);
  int32_t asks = 0;
  while (!WaitLoadingShown(1500) && asks < 1000) ++asks;
  // 94 frames of 16 ms are the first sum past 1,500 ms.
  EXPECT_EQ(asks + 1, 94);
  EXPECT_EQ(window->GetEffectTime(), 94 * 16);
  window->Finalize();
  SetRootWidget(nullptr);
  delete window;
}

TEST_F(LoadingWindowTest, BlankWindowIsAPlainGameScreenWindow) {
  CSceneBlankWindow blank;
  EXPECT_EQ(blank.GetTypeId(), widget_type::kSceneBlankWindow);
  EXPECT_TRUE(blank.IsKindOf(widget_type::kGameScreenWindow));
  EXPECT_FALSE(blank.IsKindOf(widget_type::kLoadingWindow));
  CLoadingWindow loading;
  EXPECT_TRUE(loading.IsKindOf(widget_type::kLoadingWindow));
  EXPECT_TRUE(loading.IsKindOf(widget_type::kGameScreenWindow));
}

}  // namespace
