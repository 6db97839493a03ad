// choice_button_bar.
#include "game/ui/dialogs/choice_button_bar.h"

#include "game/ui/controls/image_button.h"

namespace {

// The button look: normal, disabled, hovered, lit (state 4 repeats disabled, state 5 lit).
constexpr state_image_ids kChoiceButtonImages = {31027, 31028, 31029, 31030, 31028, 31030};
// The captions the bar starts with: yes, no and the single confirmation.
constexpr std::array<const char*, choice_button_bar::kButtonCount> kChoiceButtonLabels = {
    "Yes", "No", "", "", "", "", "OK", "", ""};
// A "no" sounds as a refusal.
constexpr int32_t kChoiceNoSound = 37;

}  // namespace

choice_button_bar::choice_button_bar(widget* parentWidget, int32_t px, int32_t py)
    : widget(parentWidget, px, py, kButtonWidth, kButtonHeight, 1) {
  // Hit only on its buttons: a click between them reaches the box.
  hit_options |= widget_hit::kViaChildren;
  for (int32_t i = 0; i < kButtonCount; ++i) {
    auto* button = new image_button(this, kChoiceButtonLabels[size_t(i)], i * kButtonPitch, 0,
                                    kButtonWidth, kButtonHeight, kChoiceButtonImages, 1, i);
    if (i == 1) button->click_sound = kChoiceNoSound;
    // The whole button answers, transparent corners of its picture too.
    button->state |= widget_state::kRectangleHit;
    button->sig_click.Connect([this, i](widget*) { OnButton(i); });
    button->SetHidden(true);
    buttons_[size_t(i)] = button;
  }
}

void choice_button_bar::SetChoices(uint32_t mask, const CPoint* position) {
  mask_ = mask;
  int32_t shown = 0;
  for (int32_t i = 0; i < kButtonCount; ++i) {
    image_button* button = buttons_[size_t(i)];
    const bool on = (mask & (1u << i)) != 0;
    button->SetHidden(!on);
    if (!on) continue;
    button->MoveTo(shown * kButtonPitch, 0);
    ++shown;
  }
  width = shown > 0 ? shown * kButtonPitch - (kButtonPitch - kButtonWidth) : 0;
  height = kButtonHeight;
  if (position != nullptr) MoveTo(position->x, position->y);
  state |= widget_state::kLayoutPending;
}

void choice_button_bar::SetChoicesInputEnabled(bool on) {
  for (image_button* button : buttons_) button->SetVisibleBit(on);
}

void choice_button_bar::SetChoiceLabel(int32_t index, const char* text) {
  if (image_button* button = GetButton(index)) button->SetText(text);
}

image_button* choice_button_bar::GetButton(int32_t index) const {
  if (index < 0 || index >= kButtonCount) return nullptr;
  return buttons_[size_t(index)];
}

void choice_button_bar::OnButton(int32_t index) {
  if (receiver_ != nullptr) receiver_->OnChoice(index);
}
