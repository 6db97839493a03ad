// The game's screen fades and its frame state on the application object.
#include "game/app/app_fades.h"

#include "game/app/nested_frames.h"
#include "game/scenes/scene_manager.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/palette.h"

namespace {

// SetFade counts in game steps.
constexpr float kGameStepSeconds = 0.016f;

// Turns 0xRRGGBB into a value with red in the lowest byte and alpha in the highest: 0xFF8000 at
// alpha 0.5 gives 0x7F0080FF, as 127.5 is cut to 127.
uint32_t EngineColour(uint32_t rgb, float alpha) {
  // Without the clamp, an alpha outside 0 to 1 would not fit the top byte.
  const float clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
  const uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  return red | green << 8 | blue << 16 | uint32_t(clamped * 255.0f) << 24;
}

// The fade's first frame is drawn even while nothing else changes.
void Started(od3d_app& app) { app.InvalidateFrame(); }

}  // namespace

// A covered screen starts nothing and still returns 0. With wait the result is also 0 when
// FadeWait gives up at its limit, so 0 does not prove that the fade has ended.
int32_t StartFade(int32_t paletteColour, float seconds, bool wait) {
  od3d_app* app = od3d_app::GetInstance();
  if (app == nullptr) return 0;
  if (app->m_fader.IsFading()) return kFadeBusy;
  if (!app->m_fader.IsCovered()) {
    app->m_fader.FadeOut(GetPaletteColor(paletteColour), seconds);
    Started(*app);
  }
  if (wait) FadeWait();
  return 0;
}

int32_t StartFadeIn(int32_t paletteColour, float seconds, bool wait) {
  od3d_app* app = od3d_app::GetInstance();
  if (app == nullptr) return 0;
  if (app->m_fader.IsFading()) return kFadeBusy;
  // An uncovered screen returns before the wait, as there is no fade to wait for.
  if (!app->m_fader.IsCovered()) return 0;
  app->m_fader.FadeIn(GetPaletteColor(paletteColour), seconds);
  Started(*app);
  if (wait) FadeWait();
  return 0;
}

// Unlike StartFade, this does not test for a running fade and reports nothing back.
void SetFade(uint32_t fromColour, float fromAlpha, uint32_t toColour, float toAlpha,
             int32_t frames) {
  od3d_app* app = od3d_app::GetInstance();
  if (app == nullptr) return;
  // 30 frames last 0.48 seconds; a negative count is treated as zero.
  const float seconds = float(frames > 0 ? frames : 0) * kGameStepSeconds;
  app->m_fader.FadeBetween(EngineColour(fromColour, fromAlpha), EngineColour(toColour, toAlpha),
                           seconds);
  Started(*app);
}

// Expects RequestFaderPrepare to have been called earlier, so that there is a captured frame to
// fade from. The result of the wait is dropped.
void StartPointFade(float seconds) {
  od3d_app* app = od3d_app::GetInstance();
  if (app == nullptr) return;
  app->m_fader.StartCaptureFade(app->GetStageCaptureTexture(), seconds);
  Started(*app);
  FadeWait();
}

// Draws frames itself, because the caller blocks here and the fade would otherwise get none.
// Without an application it returns true at once.
bool FadeWait() {
  // The frames are the program's paced step: they keep a game step's pace themselves.
  INestedFrameHost& host = GetNestedFrameHost();
  const uint64_t start = host.NowMs();
  while (IsFadeBusy()) {
    // Checked before each frame, so the wait can exceed the limit by the length of the last frame.
    if (host.NowMs() - start >= kFadeWaitLimitMs) return false;
    RunOneFrame(float(kNestedFrameMs), 0);
  }
  return true;
}

bool IsFadeBusy() {
  const od3d_app* app = od3d_app::GetInstance();
  return app != nullptr && app->m_fader.IsFading();
}

void FadeOutScreenAndWait(int32_t paletteColour, float seconds) {
  StartFade(paletteColour, seconds, true);
}

uint32_t GetFrameTimeMs() {
  const od3d_app* app = od3d_app::GetInstance();
  return app != nullptr ? uint32_t(app->FrameTimeMs()) : 0;
}

bool GetFadeSwitch() {
  const od3d_app* app = od3d_app::GetInstance();
  return app != nullptr && app->m_fade_switch;
}

// Without an application the value is dropped, and GetFadeSwitch goes on answering false.
void SetFadeSwitch(bool on) {
  if (od3d_app* app = od3d_app::GetInstance()) app->m_fade_switch = on;
}

void RequestFaderPrepare() {
  od3d_app* app = od3d_app::GetInstance();
  if (app == nullptr) return;
  app->m_fader_prepare = true;
  app->RefreshFader();
}

bool IsFaderPrepareRequested() {
  const od3d_app* app = od3d_app::GetInstance();
  return app != nullptr && app->m_fader_prepare;
}

void SetFadeBackFlag() {
  if (od3d_app* app = od3d_app::GetInstance()) app->m_fade_back = true;
}

bool GetFadeBackFlag() {
  const od3d_app* app = od3d_app::GetInstance();
  return app != nullptr && app->m_fade_back;
}

void RequestRedraw() { CSceneManager::Instance().RequestRedraw(); }
