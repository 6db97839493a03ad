// The guide message bar.
#include "game/screens/hud/widgets/guide_message_bar.h"

#include <cstring>

#include "game/resource/wrap_text.h"
#include "game/ui/core/ui_host.h"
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

CPoint CGuideMessageBar::DefaultPlace() {
  return CPoint(gb::kX, GetUiHost().GetScreenSize().cy - gb::kBottomInset);
}

CGuideMessageBar::CGuideMessageBar(widget* parentWidget, int32_t mode)
    : transition_widget(parentWidget, gb::kX, DefaultPlace().y, gb::kWidth, gb::kHeight, 0),
      mode_(mode == gb::kCompactMode ? gb::kCompactMode : gb::kPlainMode) {
  SetPositionAndHome(DefaultPlace());
  const CPoint at = GetAbsolutePosition() + textOffset_;
  text_ = std::make_unique<text_element>("", float(at.x), float(at.y), float(gb::kTextBoxWidth),
                                         font_size{kGuideFontSize[mode_]}, kGuideTextFlags[mode_],
                                         kGuideTextColour);
  SetTextStyle(gb::kTextStyle);
  SetHidden(true);
}

CGuideMessageBar::~CGuideMessageBar() = default;

int32_t CGuideMessageBar::DefaultKind() const {
  return mode_ == gb::kCompactMode ? transition_kind::kSlideInFromRight : transition_kind::kFadeIn;
}

void CGuideMessageBar::PostUpdate() {
  if (IsActive() && (state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0) {
    PlaceText();
    text_->Layout(nullptr);
  }
  transition_widget::PostUpdate();
}

void CGuideMessageBar::Draw() {
  if (!IsActive()) return;
  text_->Draw();
  transition_widget::Draw();
}

void CGuideMessageBar::SetAlpha(int32_t value) {
  textAlpha_ = value;
  text_->SetAlpha(uint8_t(value));
  transition_widget::SetAlpha(value);
}

bool CGuideMessageBar::Finish() {
  const int32_t finished = kind;
  const bool result = transition_widget::Finish();
  if (finished == transition_kind::kFadeOut) ClearText();
  if (finished == transition_kind::kSlideInFromRight) PlaceText();
  return result;
}

void CGuideMessageBar::Apply(float t) {
  transition_widget::Apply(t);
  if (kind == transition_kind::kSlideInFromRight) PlaceText();
}

bool CGuideMessageBar::IsFadingOut() const {
  return IsRunning() && kind == transition_kind::kFadeOut;
}

void CGuideMessageBar::ClearText() { text_->SetText(""); }

void CGuideMessageBar::SetText(const char* text, int32_t delayMs) {
  if (text == nullptr || *text == '\0') {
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
  if (!HasState(widget_state::kHidden) && std::strcmp(text_->GetText(), text) == 0 &&
      !IsFadingOut())
    return;
  FinishTransition();
  text_->SetText(text);
  state |= widget_state::kLayoutPending;
  if (delayMs < 0) {
    SetHidden(false);
    return;
  }
  SetAlpha(0);
  appearDelay_ = delayMs + gb::kAppearWait[mode_];
  StartTransition(transition_kind::kChained, gb::kAppearMs, gb::kAppearDistance);
}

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
  if (mode_ == gb::kCompactMode) text_->SetTextFlags(text_->GetTextFlags() | text_flag::kSize15);
  textStyle_ = style;
}

void CGuideMessageBar::SetTextBoxWidth(int32_t w) {
  text_->SetBoxSize(float(w), float(text_->GetHeight()));
}

void CGuideMessageBar::SetTextBoxHeight(int32_t h) {
  text_->SetBoxSize(float(text_->GetWidth()), float(h));
}

const char* CGuideMessageBar::GetText() const { return text_->GetText(); }

void CGuideMessageBar::PlaceText() {
  const CPoint at = GetAbsolutePosition() + textOffset_;
  text_->SetX(float(at.x));
  text_->SetY(float(at.y));
}
