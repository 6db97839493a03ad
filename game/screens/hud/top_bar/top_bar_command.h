// CTopBarCommand: the top bar's small command strip under the clan plate: the "Auto Council"
// toggle, which lets the game play the player's clan by itself, and the lamp that is lit
// while it does. While records are blocked the toggle is disabled and the lamp dark.
#pragma once

#include <cstdint>

#include "game/screens/hud/top_bar/top_bar_layout.h"
#include "game/ui/controls/transition_widget.h"

class image_button;
class picture_widget;

class CTopBarCommand final : public transition_widget {
 public:
  explicit CTopBarCommand(widget* parent);

  int32_t GetTypeId() const override { return top_bar::kCommandTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == top_bar::kCommandTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // The lamp, then the toggle's input as the tutorial allows it.
  void Update() override;
  // The toggle stays out of sight while a transition moves the strip.
  void Begin() override;
  bool Finish() override;

  // Flips the auto-council mode (the toggle's click).
  void OnClick(widget* sender);
  // Lit while the mode is on; while records are blocked the toggle is disabled and the lamp
  // dark.
  void RefreshLamp();

  image_button* Toggle() const { return toggle_; }
  picture_widget* Lamp() const { return lamp_; }

 private:
  image_button* toggle_ = nullptr;
  picture_widget* lamp_ = nullptr;
};
