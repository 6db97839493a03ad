// The program's answers to the toolkit: the application's modal depth behind its close
// lock, its cursor kinds and input flush, the sound manager, the main-loop step (the
// application's frame at the top level, a nested frame inside a scene's update), the
// program's close, the stage's blur, kept here and handed to the stage's post-effect chain
// while the stage exists, and the application's wait frames and fade switch.
#pragma once

#include <cstdint>

#include "game/ui/core/ui_host.h"

class hazu07app;
class CSceneManager;

class CAppUiHost final : public IUiHost {
 public:
  CAppUiHost(hazu07app& app, CSceneManager& scenes) : app_(app), scenes_(scenes) {}

  void ModalDepthChanged(bool leaving) override;
  int32_t GetCursorKind() override;
  void SetCursorKind(int32_t kind) override;
  void RequestInputFlush(bool flush) override;
  void NotifyModalClosed() override;
  void RunMainLoopStep() override;
  bool IsClosing() override;
  int32_t PlaySe(int32_t id, int32_t parameter, int32_t mode) override;
  // The application's glyph bookkeeping.
  void BeginGlyphFrame() override;
  void EndGlyphFrame() override;
  void SaveGlyphSet() override;
  void RestoreGlyphSet() override;
  // The texture cache's face state: the content scan's answer.
  int32_t GetFaceState(int32_t faceIndex) override;
  void SetScreenBlur(bool on) override;
  void SetScreenBlurPower(float power) override;
  // The application's wait frame; its fade switch (on: the fades are left out).
  void PresentWaitFrame(bool withMap) override;
  bool IsFadeSkipped() override;

  bool IsScreenBlurOn() const { return blur_; }
  float GetScreenBlurPower() const { return blur_power_; }

 private:
  hazu07app& app_;
  CSceneManager& scenes_;
  bool blur_ = false;
  float blur_power_ = 0.0f;
};
