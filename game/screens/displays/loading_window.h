// The root windows of the data-load scene and of the game-over scene: CLoadingWindow holds
// the loading display while data loads (the wait cursor, no Close command nor minimise box,
// every frame drawn) and shows a map effect for a while before the scene moves on;
// CSceneBlankWindow is a plain screen window that draws nothing of its own.
#pragma once

#include <cstdint>

#include "game/screens/view/game_screen_window.h"

namespace widget_type {
inline constexpr int32_t kSceneBlankWindow = 473;
inline constexpr int32_t kLoadingWindow = 474;
}  // namespace widget_type

class CLoadingWindow final : public CGameScreenWindow {
 public:
  // The cursor the window shows while it lives.
  static constexpr std::int32_t kLoadingCursor = 7;
  static constexpr std::int32_t kTimerBase = 538118165;
  static constexpr std::uint32_t kTimerMs = 30;
  // The map effect shown before the scene moves on.
  static constexpr std::int32_t kShownEffect = 40;
  static constexpr std::int32_t kShownEffectLayer = 4;

  int32_t GetTypeId() const override { return widget_type::kLoadingWindow; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kLoadingWindow || CGameScreenWindow::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void Draw() override;

  // Plays the shown effect at the centre of the map when the stage has its effects.
  void StartShownEffect();
  // True once more than ms of frame time has passed since the first ask, which starts the
  // effect (and answers false). The time counts also when no effect could be started.
  bool WaitShown(std::int32_t ms);

  std::int32_t GetRememberedCursor() const { return rememberedCursor_; }
  std::int32_t GetTimerId() const { return timerId_; }
  bool IsEffectStarted() const { return effectStarted_; }
  std::int32_t GetEffectTime() const { return effectTime_; }

 private:
  std::int32_t rememberedCursor_ = -1;
  std::int32_t timerId_ = -1;
  bool effectStarted_ = false;
  bool counting_ = false;
  std::int32_t effectTime_ = 0;
  bool holds_ = false;
};

// The data-load scene's test whether it may move on: false unless the active top widget is a
// loading window, then as CLoadingWindow::WaitShown.
bool WaitLoadingShown(std::int32_t ms);

class CSceneBlankWindow final : public CGameScreenWindow {
 public:
  int32_t GetTypeId() const override { return widget_type::kSceneBlankWindow; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kSceneBlankWindow || CGameScreenWindow::IsKindOf(id);
  }
};
