// The guide message bar.
#include "game/screens/hud/widgets/guide_message_bar.h"

#include <algorithm>
#include <string>

#include "game/resource/wrap_text.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/elements/text_style.h"

namespace gb = guide_bar;

namespace {

// Mode 0 and mode 1: font size and flags.
constexpr float kGuideFontSize[2] = {20.0f, 15.0f};
constexpr uint32_t kGuideTextFlags[2] = {text_flag::kAlignLeft,
                                         text_flag::kAlignLeft | text_flag::kSize15};
constexpr int32_t kGuideTextColour = 35;

}  // namespace

// On a screen 768 px high the bar stands at y 724.
CPoint CGuideMessageBar::DefaultPlace() {
  return CPoint(gb::kX, GetUiHost().GetScreenSize().cy - gb::kBottomInset);
}

// A mode other than compact becomes plain, which keeps mode_ a valid index into the two-entry
// tables.
CGuideMessageBar::CGuideMessageBar(widget* parentWidget, int32_t mode)
    : transition_widget(parentWidget, gb::kX, DefaultPlace().y, gb::kWidth, gb::kHeight, 0),
      mode_(mode == gb::kCompactMode ? gb::kCompactMode : gb::kPlainMode) {
  SetPositionAndHome(DefaultPlace());
  const CPoint at = GetAbsolutePosition() + textOffset_;
  text_ = std::make_unique<text_element>("", float(at.x), float(at.y), float(gb::kTextBoxWidth),
                                         font_size{kGuideFontSize[mode_]}, kGuideTextFlags[mode_],
                                         kGuideTextColour);
  // The height of the still empty element stands for one line; FitText never makes the box lower
  // than this.
  lineBoxHeight_ = text_->GetHeight();
  // Taken before the style is applied, so it holds the mode's size bits and not the style's.
  ownSizeFlag_ = text_->GetTextFlags() & text_flag::kSizeMask;
  SetTextStyle(gb::kTextStyle);
  SetHidden(true);
}

CGuideMessageBar::~CGuideMessageBar() = default;

int32_t CGuideMessageBar::DefaultKind() const {
  return mode_ == gb::kCompactMode ? transition_kind::kSlideInFromRight : transition_kind::kFadeIn;
}

// The text is no child widget and holds screen coordinates, so a change of the bar's geometry has
// to be carried over to it by hand, before its layout.
void CGuideMessageBar::PostUpdate() {
  if (IsActive() && (state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0) {
    PlaceText();
    LayoutElements();
  }
  transition_widget::PostUpdate();
}

void CGuideMessageBar::Draw() {
  if (!IsActive()) return;
  DrawElements();
  transition_widget::Draw();
}

void CGuideMessageBar::LayoutElements() { text_->Layout(nullptr); }

void CGuideMessageBar::DrawElements() { text_->Draw(); }

void CGuideMessageBar::SetAlpha(int32_t value) {
  textAlpha_ = value;
  text_->SetAlpha(uint8_t(value));
  transition_widget::SetAlpha(value);
}

bool CGuideMessageBar::Finish() {
  // The kind is saved first because the base's Finish may change it.
  const int32_t finished = kind;
  const bool result = transition_widget::Finish();
  if (finished == transition_kind::kFadeOut) ClearText();
  if (finished == transition_kind::kSlideInFromRight) PlaceText();
  return result;
}

// Each step of a slide moves the bar, and the text follows only when it is placed again.
void CGuideMessageBar::Apply(float t) {
  transition_widget::Apply(t);
  if (kind == transition_kind::kSlideInFromRight) PlaceText();
}

bool CGuideMessageBar::IsFadingOut() const {
  return IsRunning() && kind == transition_kind::kFadeOut;
}

// Emptying given_ also matters to SetText, which would otherwise take the same text, set again
// later, for one already shown.
void CGuideMessageBar::ClearText() {
  given_.clear();
  FitText();
}

// Recomputes font size, line breaks and box height from given_, so it must run after a change to
// the text, the box's width, the line height or the one-line rule.
void CGuideMessageBar::FitText() {
  const char* text = given_.c_str();
  std::string wrapped;
  if (oneLine_) {
    const uint32_t flags = text_->GetTextFlags() & ~text_flag::kSizeMask;
    const int32_t own = TextMetricsOf(flags | ownSizeFlag_).size;
    uint32_t size = ownSizeFlag_;
    // Tries sizes downwards until the text fits on one line. With an own size of 15, 16 is
    // skipped, then 15 and 13 are tried; if none fits, 13 stays.
    for (const int32_t smaller : {own, 16, 15, 13}) {
      if (smaller > own) continue;
      size = smaller == own ? ownSizeFlag_ : SizeFlagOfFontSize(float(smaller));
      if (WrapText(text, wrapped, text_->GetWidth(), smaller) <= 1) break;
    }
    text_->SetTextFlags(flags | size);
    text_->SetText(text);
    text_->SetBoxSize(float(text_->GetWidth()), float(lineBoxHeight_));
    PlaceText();
    return;
  }
  const text_metrics metrics = TextMetricsOf(text_->GetTextFlags());
  const int32_t lines = WrapText(text, wrapped, text_->GetWidth(), metrics.size);
  text_->SetText(lines > 1 ? wrapped.c_str() : text);
  // The first line counts its font size and each further one a line height: three lines at size 18
  // and line height 22 need 18 + 2 x 22 = 62. An empty text counts as one line.
  const int32_t height = metrics.size + (std::max(lines, 1) - 1) * metrics.lineHeight;
  text_->SetBoxSize(float(text_->GetWidth()), float(std::max(lineBoxHeight_, height)));
  PlaceText();
}

// Raises the text by its overhang, but by no more than its extra lines. On a 768 px screen, a 62
// px box at y 726 hangs over by 20; with a 24 px line box the limit is 38, so it moves to 706. A
// one-line box has limit 0 and stays put.
CPoint CGuideMessageBar::TextOrigin() const {
  const CPoint at = GetAbsolutePosition() + textOffset_;
  const int32_t below = at.y + text_->GetHeight() - GetUiHost().GetScreenSize().cy;
  return CPoint(at.x, at.y - std::max(0, std::min(below, text_->GetHeight() - lineBoxHeight_)));
}

void CGuideMessageBar::SetText(const char* text, int32_t delayMs) {
  if (text == nullptr || *text == '\0') {
    // A running transition or a negative delay clears at once; otherwise a visible text fades out
    // and is cleared when the fade ends.
    if (IsRunning() || delayMs < 0) {
      FinishTransition();
      ClearText();
      SetHidden(true);
    } else if (*text_->GetText() != '\0' && !HasState(widget_state::kHidden)) {
      StartTransition(transition_kind::kFadeOut, gb::kFadeOutMs, -1);
    }
    state |= widget_state::kLayoutPending;
    return;
  }
  // During a fade-out given_ still holds the old text, so the same text must pass here to be shown
  // again.
  if (!HasState(widget_state::kHidden) && given_ == text && !IsFadingOut()) return;
  // Ending a fade-out clears given_, so this must come before the new text is stored.
  FinishTransition();
  given_ = text;
  FitText();
  state |= widget_state::kLayoutPending;
  if (delayMs < 0) {
    SetHidden(false);
    return;
  }
  SetAlpha(0);
  // DefaultDuration returns this sum as the wait: a delay of 100 in compact mode gives 100 + 125 =
  // 225 ms.
  appearDelay_ = delayMs + gb::kAppearWait[mode_];
  StartTransition(transition_kind::kChained, gb::kAppearMs, gb::kAppearDistance);
}

// A null text turns into an empty one and so clears the bar.
void CGuideMessageBar::SetWrappedText(const char* text) {
  SetText(WrapTextToScratch(text != nullptr ? text : "", gb::kWrapWidth, gb::kWrapFontSize), 0);
}

void CGuideMessageBar::ShowAt(const CPoint* point) {
  SetPositionAndHome(point != nullptr ? *point : DefaultPlace());
  PlaceText();
  state |= widget_state::kLayoutPending;
}

void CGuideMessageBar::CentreText() {
  text_->SetTextFlags((text_->GetTextFlags() & ~text_flag::kAlignMask) | text_flag::kAlignCentre);
  textOffset_ = CPoint(0, 0);
  PlaceText();
}

void CGuideMessageBar::SetTextStyle(int32_t style) {
  if (style == textStyle_) return;
  ApplyTextStyle(text_.get(), style, false);
  // The compact bar keeps its size flag whatever flags the style has set.
  if (mode_ == gb::kCompactMode) text_->SetTextFlags(text_->GetTextFlags() | text_flag::kSize15);
  textStyle_ = style;
}

void CGuideMessageBar::SetTextBoxWidth(int32_t w) {
  text_->SetBoxSize(float(w), float(text_->GetHeight()));
  FitText();
}

void CGuideMessageBar::KeepOneLine() {
  oneLine_ = true;
  FitText();
}

// Sets the height of one line, not a fixed box: a text of several lines can still make the box
// taller.
void CGuideMessageBar::SetTextBoxHeight(int32_t h) {
  lineBoxHeight_ = h;
  FitText();
}

void CGuideMessageBar::PlaceText() {
  const CPoint at = TextOrigin();
  text_->SetX(float(at.x));
  text_->SetY(float(at.y));
}

// ---- CIconGuideMessageBar --------------------------------------------------------------------

CIconGuideMessageBar::CIconGuideMessageBar(widget* parentWidget, int32_t mode)
    : CGuideMessageBar(parentWidget, mode) {
  for (std::unique_ptr<image_element>& icon : icons_)
    icon = std::make_unique<image_element>(gb::kIconImage);
  // Virtual calls made during the base's construction reach only the base's versions, so the icons
  // get their first place here.
  PlaceText();
}

CIconGuideMessageBar::~CIconGuideMessageBar() = default;

void CIconGuideMessageBar::SetAlpha(int32_t value) {
  for (const std::unique_ptr<image_element>& icon : icons_) icon->SetAlpha(uint8_t(value));
  CGuideMessageBar::SetAlpha(value);
}

void CIconGuideMessageBar::SetIcon(int32_t imageId, int32_t index) {
  image_element* icon = Icon(index);
  if (icon == nullptr || icon->GetImageId() == imageId) return;
  icon->SetImage(imageId);
  state |= widget_state::kLayoutPending;
}

void CIconGuideMessageBar::SetIconGap(int32_t gap) {
  iconGap_ = gap;
  PlaceText();
  state |= widget_state::kLayoutPending;
}

image_element* CIconGuideMessageBar::Icon(int32_t index) const {
  return index == 0 || index == 1 ? icons_[index].get() : nullptr;
}

// With the origin at (24, 726) and a gap of 50, the text starts at x 44 and the icons stand at
// (24, 724) and (94, 724). The gap runs from the text's start, so it has to cover the text's
// width.
void CIconGuideMessageBar::PlaceText() {
  const CPoint at = TextOrigin();
  const CPoint textAt(at.x + gb::kIconTextGap, at.y);
  TextElement()->SetX(float(textAt.x));
  TextElement()->SetY(float(textAt.y));
  icons_[0]->SetPosition(float(at.x), float(at.y - gb::kIconLift));
  icons_[1]->SetPosition(float(textAt.x + iconGap_), float(textAt.y - gb::kIconLift));
}

void CIconGuideMessageBar::LayoutElements() {
  CGuideMessageBar::LayoutElements();
  for (const std::unique_ptr<image_element>& icon : icons_) icon->Layout(nullptr);
}

void CIconGuideMessageBar::DrawElements() {
  CGuideMessageBar::DrawElements();
  for (const std::unique_ptr<image_element>& icon : icons_) icon->Draw();
}
