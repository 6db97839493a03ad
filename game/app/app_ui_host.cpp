// CAppUiHost: the toolkit's requests reach the application, the scene manager and the
// sound manager.
#include "game/app/app_ui_host.h"

#include "game/app/app_fades.h"
#include "game/app/hazu07app.h"
#include "game/app/nested_frames.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/resources/texture_cache.h"

void CAppUiHost::ModalDepthChanged(bool leaving) {
  const int32_t before = GetModalDepth();
  IUiHost::ModalDepthChanged(leaving);
  // The close lock counts the depth: Close is greyed while any modal window runs.
  if (GetModalDepth() != before) app_.LockClose(leaving);
}

int32_t CAppUiHost::GetCursorKind() { return app_.GetCursorId(); }
void CAppUiHost::SetCursorKind(int32_t kind) { app_.SetCursorId(kind, 0, 0); }
void CAppUiHost::RequestInputFlush(bool flush) { app_.RequestInputFlush(flush); }
void CAppUiHost::NotifyModalClosed() { scenes_.NotifyModalClosed(); }

void CAppUiHost::RunMainLoopStep() {
  // Inside an update (a scene's, or the root screen's) the frame is a nested one: it never
  // runs a scene's update nor a queued scene request again, so a request made in the loop is
  // carried out after the update that opened it has returned. Either is the application's one
  // frame step.
  if (scenes_.IsInSceneUpdate() || app_.IsUpdating() || IsUpdatingRootWidget()) {
    RunOneFrame(float(kNestedFrameMs), 0);
    return;
  }
  app_.RunFrame(app_.GetMessageRecord());
}

// Also once the loop took the quit message (the window went): the main loop sees it in the
// message record when the modal loops have ended. A desktop close request the framework refused
// while a box ran ends the open boxes too (the title, a message box), so that it is asked once
// they are gone instead of waiting behind them.
bool CAppUiHost::IsClosing() {
  return app_.IsClosePending() || app_.HasRefusedClose() ||
         app_.GetMessageRecord()->message == plat::win::WM_QUIT;
}

int32_t CAppUiHost::PlaySe(int32_t id, int32_t parameter, int32_t mode) {
  return ::PlaySe(id, parameter, mode);
}

int32_t CAppUiHost::GetFaceState(int32_t faceIndex) {
  return CTextureCache::GetDlcFaceState(faceIndex);
}

void CAppUiHost::BeginGlyphFrame() { app_.BeginGlyphPass(); }
void CAppUiHost::EndGlyphFrame() { app_.RenderGlyphs(); }
void CAppUiHost::SaveGlyphSet() { app_.SaveGlyphSet(); }
void CAppUiHost::RestoreGlyphSet() { app_.RestoreGlyphSet(); }

void CAppUiHost::SetScreenBlur(bool on) {
  blur_ = on;
  if (CStageRoot* root = GetStageRoot()) root->PostEffect().SetScreenBlur(on);
}

void CAppUiHost::SetScreenBlurPower(float power) {
  blur_power_ = power;
  if (CStageRoot* root = GetStageRoot()) root->PostEffect().SetScreenBlurPower(power);
}

void CAppUiHost::PresentWaitFrame(bool withMap) { app_.PresentWaitFrame(withMap); }
bool CAppUiHost::IsFadeSkipped() { return GetFadeSwitch(); }
