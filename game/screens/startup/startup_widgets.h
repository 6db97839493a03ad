// The small widgets the start-up screens share (the save and load screen, the extras and the
// photo screens use them too): CStartupButton, the image button with a right-button signal;
// CStartupGuideBar, the guide bar that follows its screen; the start-up button factories,
// which build buttons from layout records with the start-up label colours.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/core/widget_signal.h"

namespace startup_widgets {
// The label colours of the button states in the toolkit's label order (normal, disabled,
// hover, selected, selected-hover): the disabled and selected labels in colour 39.
inline constexpr state_image_ids kLabelColours = {36, 39, 36, 39, 36, 36};
inline constexpr CPoint kLabelOffset{0, -2};
inline constexpr int32_t kGuideTextWidth = 400;
}  // namespace startup_widgets

class CSaveHeader;

// A text field of a file's record: its bytes up to the first zero or the field's end, never
// past it (a full field has no terminator).
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// What a save slot's row shows of a save header.
struct SaveRowTexts {
  // The save's real time, "%4d/%02d/%02d %02d:%02d".
  std::string time;
  // The years played, "%3d" and "Year".
  std::string played;
  // The lord's name and the scenario's title.
  std::string name;
  std::string title;
  // The game's month and year, "%s %4d".
  std::string date;
  // The name box's icon: the player clan's crest picture, -1 for none (no portrait, or the
  // crest byte 255 of a game without a clan).
  int32_t icon = -1;
};
SaveRowTexts GetSaveRowTexts(const CSaveHeader& header);

class CStartupButton : public image_button {
 public:
  // The four state images in the toolkit's order (normal, disabled, hover, lit) serve the six
  // states: a selected button shows the lit picture, hovered or not, a disabled selected one
  // the disabled picture.
  CStartupButton(const std::array<int32_t, 4>& images, widget* parent, const char* label, int32_t x,
                 int32_t y, int32_t width, int32_t height, uint32_t options, int32_t userValue);

  void OnRButtonUp(const input_event& event) override;

  // The six state images of four.
  static state_image_ids StateImages(const std::array<int32_t, 4>& images);

  // Fired with the button on a right-button release.
  widget_signal rightClicked;
};

class CStartupGuideBar final : public CGuideMessageBar {
 public:
  CStartupGuideBar(widget* parent, int32_t mode);

  // Unlike the HUD's bar it moves with the screen it belongs to.
  void MoveBy(CPoint delta, bool moveSelf) override;

 protected:
  void PlaceText() override;
};

// The factories: null when the shared factory fails; otherwise the button lets a right-button
// release bubble on to its parents. Negative x / y count from the parent's right / bottom.
image_button* CreateStartupLabelButton(widget* parent, const button_record_ex& record,
                                       const layout_rect& rect);
image_button* CreateStartupPlainButton(widget* parent, const button_record_ex& record,
                                       const layout_rect& rect);
image_button* CreateStartupOffsetButton(widget* parent, const button_record& record,
                                        const layout_rect& rect);
image_button* CreateStartupOffsetPlainButton(widget* parent, const button_record& record,
                                             const layout_rect& rect);
image_button* CreateStartupOffsetPlainButtonAt(const std::array<int32_t, 4>& images, widget* parent,
                                               const char* label, int32_t x, int32_t y,
                                               int32_t width, int32_t height);
