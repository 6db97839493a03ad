// The jump button of both jump lists: a 32 x 32 button with four pictures over it (its number
// badge, a portrait, a castle icon and a pulsing overlay) whose clicks, hover and presses go
// on to the list it stands in. Its command number (user_value) is its index in the list.
#pragma once

#include <cstdint>

#include "game/ui/controls/button_widget.h"

class image_element;
class part_widget;

namespace jump_part {
inline constexpr std::int32_t kBadge = 0;
inline constexpr std::int32_t kPortrait = 1;
inline constexpr std::int32_t kCastle = 2;
inline constexpr std::int32_t kBlink = 3;
}  // namespace jump_part

class CJumpButton final : public button_widget {
 public:
  // At the point of the list, with index 0..9 (the badge of key index + 1, 0 for index 9).
  CJumpButton(widget* parent, CPoint at, std::int32_t index);

  // The pictures made, the button empty and hidden, not blinking.
  void Initialize() override;
  // The overlay's pulse while blinking (only while the button is shown).
  void Update() override;

  std::int32_t Index() const { return user_value; }
  // Only the badge shows; the button is shown and stops blinking.
  void ShowEmpty();
  // The portrait (isFace) or the castle icon with the image (-1 hides both); the button is
  // shown or hidden by show, and a hidden one stops blinking.
  void ShowContent(std::int32_t image, bool isFace, bool show);
  // Hides the button (with its pictures) or shows it.
  void SetShown(bool shown);
  // Stops the pulse and restarts its clock, unless it is already off with no overlay loaded.
  void ResetBlink();
  // Blink kind 0 (idle) or 1 (engaged) pulses with its overlay; 2 stops. A kind that is in
  // force already changes nothing.
  void SetBlinkKind(std::int32_t kind);

  bool IsBlinking() const { return blinking_ != 0; }
  std::int32_t BlinkKind() const { return blinkKind_; }
  // The overlay's alpha as the last update set it.
  std::uint8_t BlinkAlpha() const;
  // The picture the portrait or castle part was given to show; -1 when neither shows.
  std::int32_t ShownImage() const { return shownImage_; }
  bool ShowsPortrait() const;
  part_widget* Icons() const { return icons_; }

 private:
  part_widget* icons_ = nullptr;
  std::int32_t blinking_ = 0;
  image_element* blinkImage_ = nullptr;
  std::int32_t blinkKind_ = 2;
  std::uint32_t blinkStart_ = 0;
  std::int32_t shownImage_ = -1;
};
