// CGuideMessageBar: the one-line guide text at the bottom left of the main screen, where
// command pages and screens put their instructions, prompts and short error texts. It has no
// background: one text element over the map. A text wider than the text's box, or one given
// in lines, shows on as many lines as it needs: word-wrapped to the box's width, the box as
// tall as its lines, and raised as far as its lines would pass the screen's bottom (the bar
// at the foot of the screen keeps its last line on it). A text set with a delay waits (the wait's
// length is the appear delay), then fades in (mode 0, the HUD's bar) or slides in from the
// right (mode 1, the compact bar); a cleared text fades out in 75 ms. CIconGuideMessageBar is
// the same bar with two small icons around its text (the hover help's bar).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/transition_widget.h"

class image_element;
class text_element;

namespace widget_type {
inline constexpr int32_t kGuideMessageBar = 394;
}  // namespace widget_type

namespace guide_bar {
inline constexpr int32_t kX = 20;
inline constexpr int32_t kBottomInset = 44;  // the bar's y is H - 44
inline constexpr int32_t kWidth = 408;
inline constexpr int32_t kHeight = 24;
inline constexpr CPoint kTextOffset{4, 2};
inline constexpr int32_t kTextBoxWidth = 600;
inline constexpr int32_t kTextStyle = 22;
inline constexpr int32_t kWrapWidth = 400;
inline constexpr int32_t kWrapFontSize = 18;
// What a delayed text waits beyond its delay (mode 0, mode 1), and the fade-out.
inline constexpr int32_t kAppearWait[2] = {200, 125};
inline constexpr int32_t kFadeOutMs = 75;
inline constexpr int32_t kAppearMs = 200;
inline constexpr int32_t kAppearDistance = 40;
inline constexpr int32_t kPlainMode = 0;
inline constexpr int32_t kCompactMode = 1;
// The icon bar: both icons' first picture, the text's place right of the first icon, the
// icons' lift above the text.
inline constexpr int32_t kIconImage = 28783;
inline constexpr int32_t kIconTextGap = 20;
inline constexpr int32_t kIconLift = 2;
}  // namespace guide_bar

class CGuideMessageBar : public transition_widget, public IHudPart {
 public:
  // At (20, H - 44), 408 x 24, hidden until a text is set.
  CGuideMessageBar(widget* parent, int32_t mode);
  ~CGuideMessageBar() override;

  int32_t GetTypeId() const override { return widget_type::kGuideMessageBar; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kGuideMessageBar || transition_widget::IsKindOf(id);
  }
  void PostUpdate() override;
  void Draw() override;
  // The bar keeps its place when its parent moves.
  void MoveBy(CPoint, bool) override {}
  void SetAlpha(int32_t alpha) override;
  // The end of a fade-out clears the text; a slide re-places it.
  bool Finish() override;
  void Apply(float t) override;
  int32_t DefaultDuration() const override { return appearDelay_; }
  int32_t DefaultKind() const override;

  // The HUD's part: its entry does nothing, its exit clears the text.
  void ShowPart() override {}
  void HidePart() override { SetText("", 0); }

  // A negative delay shows the text at once, 0 or more after the delay and the mode's wait;
  // an empty or null text clears the bar. The text already shown changes nothing unless it
  // is fading out.
  void SetText(const char* text, int32_t delayMs);
  // Wrapped to 400 px at size 18, shown with delay 0.
  void SetWrappedText(const char* text);
  // To the point of the bar's parent (its origin plus the point), or to the default place
  // for null.
  void ShowAt(const CPoint* point);
  // Centred in the bar from its origin.
  void CentreText();
  void SetTextStyle(int32_t style);
  void SetTextBoxWidth(int32_t width);
  void SetTextBoxHeight(int32_t height);
  // A bar whose place holds one line (the start-up screens' band between their rules) keeps
  // a text wider than its box on that line, in the largest smaller font size it fits at (13
  // at the least, where a text still too wide is cut at the box's edge).
  void KeepOneLine();

  // The text as it was given (the element shows it in its lines).
  const char* GetText() const { return given_.c_str(); }
  int32_t TextAlpha() const { return textAlpha_; }
  int32_t TextStyle() const { return textStyle_; }
  text_element* TextElement() const { return text_.get(); }
  // The bar's default place on the current screen.
  static CPoint DefaultPlace();

 protected:
  // Where the text's offset puts it on the screen now, raised by as much as its lines would
  // pass the screen's bottom.
  CPoint TextOrigin() const;
  // Puts the bar's elements at the bar's place plus the text offset.
  virtual void PlaceText();
  // The layout and the drawing of the bar's elements.
  virtual void LayoutElements();
  virtual void DrawElements();

 private:
  bool IsFadingOut() const;
  void ClearText();
  // The given text into the element, in the lines it needs, and the box as tall as them.
  void FitText();

  std::unique_ptr<text_element> text_;
  std::string given_;
  // The box's height for one line (the font's size, or the height a caller gave).
  int32_t lineBoxHeight_ = 0;
  bool oneLine_ = false;
  // The font size flag of the bar's own size, which a one-line bar returns to for every text.
  uint32_t ownSizeFlag_ = 0;
  int32_t appearDelay_ = 0;
  int32_t textStyle_ = -1;
  int32_t mode_;
  CPoint textOffset_ = guide_bar::kTextOffset;
  int32_t textAlpha_ = 128;
};

class CIconGuideMessageBar final : public CGuideMessageBar {
 public:
  // Both icons show picture 28783 until they are given others.
  CIconGuideMessageBar(widget* parent, int32_t mode);
  ~CIconGuideMessageBar() override;

  void SetAlpha(int32_t alpha) override;
  // Icon 0 or 1 shows the picture (nothing when it shows it already).
  void SetIcon(int32_t imageId, int32_t index);
  // The second icon stands this far right of the text's start (0 at first).
  void SetIconGap(int32_t gap);
  image_element* Icon(int32_t index) const;

 protected:
  // The first icon at the text offset, the text 20 px right of it, the second icon at the
  // text's start plus the gap; the icons 2 px higher than the text.
  void PlaceText() override;
  void LayoutElements() override;
  void DrawElements() override;

 private:
  std::unique_ptr<image_element> icons_[2];
  int32_t iconGap_ = 0;
};
