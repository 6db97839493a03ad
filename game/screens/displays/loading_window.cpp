// The data-load and game-over scenes' root windows (see loading_window.h).
#include "game/screens/displays/loading_window.h"

#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_units.h"
#include "game/screens/displays/loading_tip_screen.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

// System cursors the window leaves as they are: the wait cursor and the arrow.
constexpr std::int32_t kLoadingWaitCursor = -2;
constexpr std::int32_t kLoadingArrowCursor = -3;
// Mode 2: backdrop, tip and bar.
constexpr std::int32_t kLoadingWindowMode = 2;

// The stage's effects when the stage has them running.
CMapEffectManager* LoadingWindowEffects() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || !root->Effects().IsInitialized()) return nullptr;
  return &root->Effects();
}

}  // namespace

void CLoadingWindow::Initialize() {
  if (od3d_app* app = od3d_app::GetInstance()) {
    const std::int32_t cursor = app->GetCursor();
    if (cursor != kLoadingCursor && cursor != kLoadingWaitCursor && cursor != kLoadingArrowCursor) {
      rememberedCursor_ = cursor;
      app->SetCursor(kLoadingCursor, 0, 0);
    }
    // No Close command and no minimise box while data loads.
    app->LockClose(false);
    app->SetMinimizeEnabled(false);
    ++app->m_draw_hold;
    holds_ = true;
  }
  CLoadingTipScreen::Acquire();
  if (CLoadingTipScreen* display = CLoadingTipScreen::GetInstance())
    display->SetMode(kLoadingWindowMode);
  timerId_ = SetUiTimer(this, kTimerBase, kTimerMs);
  if (CMapEffectManager* effects = LoadingWindowEffects()) effects->StopAll();
  effectTime_ = 0;
  effectStarted_ = false;
  counting_ = false;
  CGameScreenWindow::Initialize();
}

void CLoadingWindow::Finalize() {
  od3d_app* app = od3d_app::GetInstance();
  if (app != nullptr && rememberedCursor_ != -1) app->SetCursor(rememberedCursor_, 0, 0);
  rememberedCursor_ = -1;
  if (app != nullptr && holds_) {
    app->LockClose(true);
    app->SetMinimizeEnabled(true);
    if (app->m_draw_hold > 0) --app->m_draw_hold;
  }
  holds_ = false;
  if (timerId_ != -1) KillUiTimer(timerId_);
  timerId_ = -1;
  CLoadingTipScreen::Release();
  CGameScreenWindow::Finalize();
}

void CLoadingWindow::Update() {
  if (CLoadingTipScreen* display = CLoadingTipScreen::GetInstance()) display->Update();
  CGameScreenWindow::Update();
}

void CLoadingWindow::Draw() {
  if (CLoadingTipScreen* display = CLoadingTipScreen::GetInstance()) display->Draw();
  CGameScreenWindow::Draw();
}

void CLoadingWindow::StartShownEffect() {
  CMapEffectManager* effects = LoadingWindowEffects();
  if (effects == nullptr) return;
  // The centre of the map's box.
  const Vector4 centre{kMapWorldWidth * 0.5f, 0.0f, kMapWorldDepth * 0.5f, 1.0f};
  effects->PlayAt(kShownEffect, centre, this, kShownEffectLayer);
  effectTime_ = 0;
  effectStarted_ = true;
}

bool CLoadingWindow::WaitShown(std::int32_t ms) {
  if (!counting_) {
    StartShownEffect();
    // Without the stage's effects nothing plays, but the display still stays its time.
    counting_ = true;
    effectTime_ = 0;
    return false;
  }
  if (const od3d_app* app = od3d_app::GetInstance()) effectTime_ += app->FrameTimeMs();
  return ms < effectTime_;
}

bool WaitLoadingShown(std::int32_t ms) {
  widget* top = GetActiveTopWidget();
  if (top == nullptr || !top->IsKindOf(widget_type::kLoadingWindow)) return false;
  return static_cast<CLoadingWindow*>(top)->WaitShown(ms);
}
