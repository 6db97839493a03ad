// fade_dialog_base: a dialog that opens and closes with its own 200 ms opacity fade (alpha
// 0..128, the dim background following at 216 / 128 of it) instead of the blurred transition,
// and that takes itself and its children out of hit testing while a fade runs. Each direct
// child's input bit is remembered when the fade takes it and given back afterwards, so a
// label built without input still lets clicks through after the fade.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/dialogs/dialog_base.h"

namespace widget_type {
inline constexpr int32_t kFadeDialogBase = 409;
}  // namespace widget_type

namespace fade_state {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kFadingIn = 1;
inline constexpr int32_t kFadingOut = 2;
}  // namespace fade_state

inline constexpr uint32_t kDialogFadeMs = 200;

class fade_dialog_base : public dialog_base {
 public:
  fade_dialog_base(int32_t x, int32_t y, int32_t w, int32_t h, bool dim);

  int32_t GetTypeId() const override { return widget_type::kFadeDialogBase; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kFadeDialogBase || dialog_base::IsKindOf(id);
  }
  // Without the blurred transitions; then the fade in.
  void Initialize() override;
  void Update() override;
  // Applies the opacity while a fade runs.
  void PostUpdate() override;
  // The children's alpha, and the dim background's alpha x 216 / 128.
  void SetAlpha(int32_t alpha) override;
  // Input is swallowed while the fade holds the input bits (the dialog itself too).
  int32_t IsInputBlocked() override;
  // Both start the fade out (once); the loop ends when it has finished.
  void EndModal() override;
  void Close() override;
  using modal_window::EndModal;

  void StartFadeIn();
  void StartFadeOut();

  int32_t GetFadeState() const { return fade_state_; }
  int32_t GetOpacityPercent() const { return opacity_percent_; }
  bool IsInputSuspended() const { return input_suspended_ != 0; }

 private:
  void SuspendInput();
  void RestoreInput();
  void StepFade();
  void EndFadeIn();
  void EndFadeOut();

  int32_t fade_state_ = fade_state::kNone;
  uint32_t fade_start_ms_ = 0;
  uint32_t fade_elapsed_ms_ = 0;
  int32_t suspend_input_ = 0;
  int32_t input_suspended_ = 0;
  int32_t opacity_percent_ = 100;
  // The direct children whose input bit the fade cleared.
  std::vector<widget*> suspended_children_;
  bool suspended_self_ = false;
};
