// The command menu's buttons and its two helpers. CCommandOptionWidget is an animated command
// button (anim_button: slides, fades, the press zoom) that knows its place in the menu (item
// index, command), whether its category is open, whether its command cannot be run now and
// whether the advisor recommends it (an overlay picture per button state). CClickFlashWidget
// pulses a button's picture over a pressed button; CAdvisorBalloon shows the advisor's
// portrait and advice text beside the menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/screens/hud/menu/command_menu_tables.h"
#include "game/ui/controls/anim_buttons.h"

class CBushou;
class framed_text_widget;
class picture_widget;

class CCommandOptionWidget final : public anim_button {
 public:
  CCommandOptionWidget(widget* parent, std::int32_t px, std::int32_t py, std::int32_t w,
                       std::int32_t h);

  // The inner button from the four pictures from first (normal, disabled, hover, lit); with
  // secondAsState5 the disabled picture serves state 5 too, else state 5 has none.
  void CreateButton(std::int32_t firstImage, bool secondAsState5);
  // The three overlay pictures from first, drawn in place of the rest, hover and lit pictures.
  void AddOverlays(std::int32_t firstImage);
  void SetAdviceOverlay(const std::array<command_menu::OverlayPart, 4>& parts);
  // The inner button is hit inside this rectangle, at the offset from the wrapper.
  void SetHoverArea(CPoint offset, CSize size);

  // Keeps the advice overlay's part on the button's state.
  void Update() override;

  void SetAdviceMark(bool shown);
  bool HasAdviceMark() const { return adviceMark_; }
  // A change redraws the button.
  void SetUnavailableMark(bool on);
  bool HasUnavailableMark() const { return unavailableMark_; }
  void SetOpenMark(bool on) { openMark_ = on; }
  bool HasOpenMark() const { return openMark_; }
  void SetCaption(const char* text) { caption_ = text != nullptr ? text : ""; }
  const std::string& Caption() const { return caption_; }
  void SetItemIndex(std::int32_t index) { itemIndex_ = index; }
  std::int32_t ItemIndex() const { return itemIndex_; }
  std::int32_t Command() const;
  bool IsButtonEnabled() const { return IsInnerButtonEnabled(*this) != 0; }
  // The advice overlay's shown part (-1 none).
  std::int32_t ShownAdvicePart() const { return shownAdvicePart_; }

 private:
  void ShowAdvicePart();

  part_widget* adviceOverlay_ = nullptr;
  std::int32_t shownAdvicePart_ = -1;
  std::int32_t itemIndex_ = 0;
  bool adviceMark_ = false;
  bool unavailableMark_ = false;
  bool openMark_ = false;
  std::string caption_;
};

// A 44 x 38 picture pulsed over a pressed button: it grows to the scale and fades out.
class CClickFlashWidget final : public anim_picture {
 public:
  static constexpr std::int32_t kWidth = 44;
  static constexpr std::int32_t kHeight = 38;
  static constexpr std::int32_t kPulseMs = 300;

  explicit CClickFlashWidget(widget* parent);
  // The picture at the point (the menu's coordinates), pulsing to the scale.
  void Flash(std::int32_t imageId, CPoint at, float scale);
};

// The advisor's speech balloon: the portrait and the wrapped advice text; beyond two lines it
// grows by 20 px.
class CAdvisorBalloon final : public transition_widget {
 public:
  static constexpr std::int32_t kWidth = 520;
  static constexpr std::int32_t kHeight = 72;
  static constexpr std::int32_t kExtraLineHeight = 20;
  static constexpr std::int32_t kShowMs = 200;
  static constexpr std::int32_t kHideMs = 75;
  static constexpr std::int32_t kPortraitSize = 2;

  // At the point of its parent.
  CAdvisorBalloon(widget* parent, CPoint at);
  void Initialize() override;

  void SetContent(const CBushou* advisor, const char* text, std::int32_t lines);
  void Show();
  void Hide();
  void MoveTo(CPoint at) { SetPositionAndHome(at); }

  const CBushou* Advisor() const { return advisor_; }
  const std::string& Text() const { return text_; }
  std::int32_t PortraitImage() const;

 private:
  const CBushou* advisor_ = nullptr;
  std::string text_;
  picture_widget* portrait_ = nullptr;
  framed_text_widget* label_ = nullptr;
};
