// The negotiation widgets that the negotiation dialog and the diplomacy reply screens share:
// the two-text choice button of a negotiation kind or an alliance term, and the three
// tie-information widgets that describe what already binds the player's clan to another (an
// alliance, a marriage, a vassalage). They include nothing of the negotiation panel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/controls/image_button.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/controls/part_widget.h"

class CSeiryoku;
class framed_text_widget;
class picture_widget;

namespace koushou_widgets {
// The widget type of the dialog and of every detail and information widget.
inline constexpr std::int32_t kTypeId = 193;
// Every detail and information widget: its size, its frame and its place in the dialog's
// design coordinates.
inline constexpr std::int32_t kDetailWidth = 732;
inline constexpr std::int32_t kDetailHeight = 223;
inline constexpr std::int32_t kFrameImage = 31368;
inline constexpr std::int32_t kDetailX = 18;
inline constexpr std::int32_t kDetailY = 263;
// The choice button: its size, its click sound, and how far apart the images of its styles
// (0 middle, 1 left end, 2 right end) lie.
inline constexpr std::int32_t kChoiceWidth = 107;
inline constexpr std::int32_t kChoiceHeight = 50;
inline constexpr std::int32_t kChoiceSound = 61;
inline constexpr std::int32_t kChoiceStyleStride = 12;
}  // namespace koushou_widgets

// The dialog's design coordinates have their origin at (-10, 68) of its content frame.
constexpr layout_rect KoushouDesignRect(layout_rect r) {
  return {r.x + 10, r.y - 68, r.width, r.height};
}

// A negotiation kind's or an alliance term's button: a main text and a number (the friendship
// price) over six state images chosen by the style. Disabling the button greys both texts;
// the reason it is disabled is kept for the hover's guide line.
class CKoushouChoiceButton final : public image_button {
 public:
  // Layout variant 1 is the kind buttons', 0 the term buttons'.
  CKoushouChoiceButton(widget* parent, const char* mainText, const char* numberText, std::int32_t x,
                       std::int32_t y, std::int32_t style, const state_image_ids& images,
                       std::int32_t variant);

  void SetChoiceEnabled(bool on);
  std::int32_t GetIndex() const { return index_; }
  void SetIndex(std::int32_t index) { index_ = index; }
  const std::string& GetDisabledText() const { return disabledText_; }
  void SetDisabledText(const char* text) { disabledText_ = text != nullptr ? text : ""; }
  const char* MainText() const;
  const char* NumberText() const;

 private:
  framed_text_widget* main_ = nullptr;
  framed_text_widget* number_ = nullptr;
  std::int32_t index_ = -1;
  std::string disabledText_;
};

// What binds the player's clan to the target clan, in a 732 x 223 frame. Its description line
// depends on where it stands: inside the negotiation dialog (inDialog) or a reply screen.
class CKoushouTieInfoWidget : public widget {
 public:
  CKoushouTieInfoWidget(widget* parent, std::int32_t x, std::int32_t y, CSeiryoku* target,
                        bool inDialog);

  int32_t GetTypeId() const override { return koushou_widgets::kTypeId; }
  // Builds the frame, the caption and the description, then the kind's own parts.
  void Initialize() override;
  // The kind's values afresh (the clans' ties change while the widget lives).
  virtual void RefreshInfo() {}
  const char* Description() const;

 protected:
  virtual std::int32_t DescriptionMsg(bool inDialog) const = 0;
  virtual layout_rect CaptionRect() const = 0;
  virtual void BuildParts() {}
  CSeiryoku* Target() const { return target_; }

 private:
  CSeiryoku* target_;
  bool inDialog_;
  framed_text_widget* description_ = nullptr;
};

// An alliance: its months left ("Unlimited" for a standing one).
class CKoushouDoumeiInfoWidget final : public CKoushouTieInfoWidget {
 public:
  using CKoushouTieInfoWidget::CKoushouTieInfoWidget;
  void RefreshInfo() override;
  const char* MonthsText() const;

 protected:
  std::int32_t DescriptionMsg(bool inDialog) const override { return inDialog ? 18177 : 18062; }
  layout_rect CaptionRect() const override { return {226, 37, 80, 20}; }
  void BuildParts() override;

 private:
  framed_text_widget* months_ = nullptr;
};

// A marriage: the couple who ties the clans, with their faces, crests and names.
class CKoushouEngumiInfoWidget final : public CKoushouTieInfoWidget {
 public:
  using CKoushouTieInfoWidget::CKoushouTieInfoWidget;
  void RefreshInfo() override;
  const char* PartnerName(std::int32_t side) const;

 protected:
  std::int32_t DescriptionMsg(bool inDialog) const override { return inDialog ? 18178 : 18064; }
  layout_rect CaptionRect() const override { return {146, 11, 80, 20}; }
  void BuildParts() override;

 private:
  std::array<picture_widget*, 2> faces_{};
  std::array<picture_widget*, 2> crests_{};
  std::array<framed_text_widget*, 2> names_{};
};

// A vassalage.
class CKoushouJuuzokuInfoWidget final : public CKoushouTieInfoWidget {
 public:
  using CKoushouTieInfoWidget::CKoushouTieInfoWidget;

 protected:
  std::int32_t DescriptionMsg(bool inDialog) const override { return inDialog ? 18179 : 18063; }
  layout_rect CaptionRect() const override { return {236, 37, 80, 20}; }
  void BuildParts() override;
};
