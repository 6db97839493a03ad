// The answer-button row.
#include "game/screens/hud/widgets/gnrc_button.h"

#include <bit>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/transition_widget.h"

namespace {

// An entry's place in kAnswerButtons serves three ways: as the button's bit in the mask, as its
// user_value and as the index listeners hear.
struct AnswerButton {
  int32_t firstImage;  // normal, disabled, hovered, pressed follow it
  int32_t clickSound;
};

// Buttons 0 to 8; a refusal (1, 3, 4) sounds as one.
constexpr AnswerButton kAnswerButtons[GnrcButton::kButtonCount] = {
    {31183, 35}, {31151, 37}, {31035, 35}, {31023, 37}, {31027, 37},
    {31155, 35}, {31135, 35}, {31031, 35}, {31139, 35},
};

// The six states take pictures 1, 2, 3, 4, 2 and none of the button's four.
state_image_ids AnswerButtonImages(const AnswerButton& button) {
  // Button 0, whose first picture is 31183, gets 31183, 31184, 31185, 31186, 31184 and -1.
  const int32_t first = button.firstImage;
  return {first, first + 1, first + 2, first + 3, first + 1, -1};
}

constexpr int32_t kAnswerButtonPressedImage = 3;

}  // namespace

GnrcButton::GnrcButton(widget* parentWidget, int32_t px, int32_t py, uint32_t mask, int32_t w,
                       int32_t h)
    : widget(parentWidget, px, py, w, h, 1) {
  // Hit only on its buttons: a click between them reaches the box.
  hit_options |= widget_hit::kViaChildren;
  for (int32_t i = 0; i < kButtonCount; ++i) {
    auto* button = new image_button(this, "", i * kButtonPitch, 0, kButtonWidth, kButtonHeight,
                                    AnswerButtonImages(kAnswerButtons[i]), 1, i);
    button->click_sound = kAnswerButtons[i].clickSound;
    // The whole button answers, transparent corners of its picture too.
    button->state |= widget_state::kRectangleHit;
    button->sig_click.Connect([this](widget* sender) {
      OnButtonClicked(static_cast<image_button*>(sender)->user_value);
    });
    button->SetHidden(true);
    buttons_[size_t(i)] = button;
  }
  highlight_ = new transition_widget(this, 0, 0, kButtonWidth, kButtonHeight, 0);
  highlightPicture_ =
      new picture_widget(highlight_, -1, 0, 0, kButtonWidth, kButtonHeight, nullptr);
  highlight_->SetHidden(true);
  if (mask != 0) SetMask(mask);
}

void GnrcButton::SetMask(uint32_t mask, const CPoint* position) {
  // Bits above 8 are dropped, so a mask of 0x200 counts as empty and hides every button.
  mask_ = mask & choice_mask::kAllButtons;
  for (int32_t i = 0; i < kButtonCount; ++i) {
    image_button* button = buttons_[size_t(i)];
    // A button hidden while held down must not come back pressed.
    button->state &= ~widget_state::kPressed;
    button->SetHidden((mask_ & (1u << i)) == 0);
  }
  if (mask_ == 0) return;
  if (position != nullptr) MoveTo(position->x, position->y);
  const int32_t shown = std::popcount(mask_);
  // No gap follows the last button: mask 0x41 shows two, so the width is 2 x 108 - 4 = 212.
  width = shown * kButtonPitch - (kButtonPitch - kButtonWidth);
  height = kButtonHeight;
  int32_t slot = 0;
  // Slots count shown buttons only: with mask 0x41 button 0 goes to x 0 and button 6 to x 108.
  for (int32_t i = 0; i < kButtonCount; ++i)
    if ((mask_ & (1u << i)) != 0) buttons_[size_t(i)]->MoveTo(slot++ * kButtonPitch, 0);
  state |= widget_state::kLayoutPending;
}

void GnrcButton::SetButtonsVisible(bool on) {
  for (image_button* button : buttons_)
    if (!button->HasState(widget_state::kHidden)) button->SetVisibleBit(on);
}

void GnrcButton::SetRowShown(bool on) {
  SetDisabled(!on);
  SetButtonsVisible(on);
}

bool GnrcButton::IsPopRunning() const {
  return highlight_ != nullptr && IsActive() && highlight_->IsRunning();
}

void GnrcButton::SetChoiceLabel(int32_t index, const char* text) {
  if (image_button* button = GetButton(index)) button->SetText(text);
}

image_button* GnrcButton::GetButton(int32_t index) const {
  if (index < 0 || index >= kButtonCount) return nullptr;
  return buttons_[size_t(index)];
}

void GnrcButton::OnButtonClicked(int32_t index) {
  if (index < 0 || index >= kButtonCount) return;
  // The pop reads the button's place and picture, so it comes before the listener, which may set a
  // new mask. The row must outlive OnChoice, since callback_ is read after it.
  PlayClickEffect(index);
  if (listener_ != nullptr) listener_->OnChoice(index);
  if (callback_ != nullptr) callback_(index);
}

void GnrcButton::PlayClickEffect(int32_t index) {
  const image_button* button = buttons_[size_t(index)];
  // A hidden button does not pop, though its index still reaches the listener and the callback.
  if (button->HasState(widget_state::kHidden)) return;
  highlightPicture_->SetImage(button->GetStateImage(kAnswerButtonPressedImage));
  // A click can come while the last pop runs; that one ends before the shared picture is placed
  // and scaled for the new button.
  highlight_->FinishTransition();
  // Both are children of the row, so the button's coordinates fit unchanged.
  highlight_->SetPositionAndHome(CPoint(button->x, button->y));
  highlight_->SetTargetScale(kPopScale, kPopScale);
  highlight_->SetHidden(false);
  highlight_->StartTransition(transition_kind::kZoomOutFading, kPopMs, -1);
}
