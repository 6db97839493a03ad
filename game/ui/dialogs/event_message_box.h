// The full-screen event message: an event picture over a framed text, with the officer's
// face and two-line name to the left or right, closed as a plain message. The picture form
// animates four event pictures with an overlay copy (a pulse, a tint, a flicker, a glow).
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/message_box.h"

class CBushou;
class frame_widget;
class part_widget;
class picture_widget;
class texture_range_image_element;

// The picture animation: its type for a picture id (-1: none), and its values at a time.
int32_t GetEventPictureAnimationType(int32_t picture);
// The overlay's alpha of types 0, 2 and 3 at ms after the start (0 for the others).
int32_t EventPictureOverlayAlpha(int32_t type, uint32_t elapsedMs);
// The picture's tint of type 1 (packed ARGB).
uint32_t EventPictureTint(uint32_t elapsedMs);

class event_message_box : public message_box {
 public:
  static constexpr CSize kPictureSize{720, 400};

  event_message_box(const char* text, int32_t picture, const CBushou* officer, bool officerLeft,
                    bool openTransition, bool closeTransition, bool animated);
  // The picture animation, then the common update.
  void Update() override;

  picture_widget* GetPicture() const { return picture_; }
  frame_widget* GetTextFrame() const { return text_frame_; }
  int32_t GetAnimationType() const { return animation_type_; }
  part_widget* GetOverlay(int32_t index) const { return overlays_[size_t(index)].widget; }

 private:
  struct overlay {
    part_widget* widget = nullptr;
    texture_range_image_element* element = nullptr;
  };
  void MakeOverlay(int32_t index, int32_t picture, CPoint at);
  void Animate();

  picture_widget* picture_ = nullptr;
  frame_widget* text_frame_ = nullptr;
  int32_t animation_type_ = -1;
  uint32_t animation_start_ms_ = 0;
  std::array<overlay, 4> overlays_{};
};
