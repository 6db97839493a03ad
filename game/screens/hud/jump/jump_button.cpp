// The jump button.
#include "game/screens/hud/jump/jump_button.h"

#include <cmath>
#include <numbers>

#include "game/screens/hud/jump/jump_layout.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/styled_image_element.h"

namespace jl = jump_layout;

// Shows one slot of a jump list as a stack of four pictures and keeps its shown and blinking
// state. Initialize builds the stack and leaves the button hidden; ShowEmpty and ShowContent then
// fill it, and SetBlinkKind picks the overlay. Update turns the time since blinkStart_ into the
// overlay's alpha, so a blink that starts or stops reaches the screen with the next Update of an
// active button.
CJumpButton::CJumpButton(widget* parent, CPoint at, std::int32_t index)
    : button_widget(parent, at.x, at.y, jl::kButtonSize, jl::kButtonSize, 0, index) {
  SetPassEventsToParent(true);
  click_sound = -1;
}

void CJumpButton::Initialize() {
  // A repeated Initialize keeps the pictures and only resets the state below.
  if (icons_ == nullptr) {
    icons_ = new part_widget(this, 0, 0, width, height);
    const std::int32_t badge =
        Index() >= 0 && Index() < jl::kSlots ? jl::kBadgeImages[Index()] : jl::kBadgeImages[0];
    // Parts are addressed by the order they are added in, so this order has to match the jump_part
    // numbers.
    icons_->AddPart(new image_element(badge), &jl::kBadgeAt, true, true);
    icons_->AddPart(new styled_image_element(jl::kPortraitPlaceholder, jl::kPortraitStyle),
                    &jl::kPictureAt, false, true);
    icons_->AddPart(new image_element(jl::kMainCastleIcon), &jl::kPictureAt, false, true);
    blinkImage_ = new image_element(jl::kBlinkImages[0]);
    icons_->AddPart(blinkImage_, &jl::kBlinkAt, false, true);
  }
  icons_->SetPartVisible(jump_part::kBlink, false);
  ShowEmpty();
  // ShowEmpty has just shown the button, so hiding it has to come second.
  SetShown(false);
  ResetBlink();
  button_widget::Initialize();
}

void CJumpButton::Update() {
  if (IsActive() && icons_ != nullptr) {
    icons_->SetPartVisible(jump_part::kBlink, blinking_ != 0);
    if (blinking_ != 0 && blinkImage_ != nullptr) {
      const std::uint32_t now = GetUiHost().NowMs();
      std::uint32_t t = now - blinkStart_;
      // After a full pulse the clock restarts on the rising half: 1300 ms becomes 100, and
      // blinkStart_ moves to 100 ms ago. Between 600 and 1200 the time is mirrored, so 900 counts
      // as 300.
      if (t >= 2 * jl::kBlinkHalfMs) {
        t %= jl::kBlinkHalfMs;
        blinkStart_ = now - t;
      } else if (t >= jl::kBlinkHalfMs) {
        t = 2 * jl::kBlinkHalfMs - t;
      }
      const double phase = double(t) * (std::numbers::pi / 2.0) / double(jl::kBlinkHalfMs);
      // A quarter sine: 300 ms gives 38.4 * 0.707, cut to 27, and the peak at 600 ms gives 38.
      const auto alpha = std::uint32_t(jl::kBlinkPeakAlpha * std::sin(phase));
      blinkImage_->SetColour((alpha << 24) | jl::kBlinkGrey);
    }
  }
  button_widget::Update();
}

void CJumpButton::ShowEmpty() {
  if (icons_ == nullptr || Index() > jl::kSlots - 1) return;
  icons_->SetPartVisible(jump_part::kPortrait, false);
  icons_->SetPartVisible(jump_part::kCastle, false);
  shownImage_ = -1;
  SetShown(true);
  ResetBlink();
}

void CJumpButton::ShowContent(std::int32_t image, bool isFace, bool show) {
  if (icons_ == nullptr) return;
  if (image == -1) {
    icons_->SetPartVisible(jump_part::kPortrait, false);
    icons_->SetPartVisible(jump_part::kCastle, false);
  } else {
    const std::int32_t used = isFace ? jump_part::kPortrait : jump_part::kCastle;
    // Portrait and castle share one place, so the part not in use is hidden first.
    icons_->SetPartVisible(isFace ? jump_part::kCastle : jump_part::kPortrait, false);
    if (auto* picture = static_cast<image_element*>(icons_->GetPart(used));
        picture != nullptr && picture->GetImageId() != image)
      picture->SetImage(image);
    if (show) icons_->SetPartVisible(used, true);
  }
  shownImage_ = show ? image : -1;
  SetShown(show);
  if (!show) ResetBlink();
}

void CJumpButton::SetShown(bool shown) {
  SetDisabled(!shown);
  if (icons_ != nullptr) icons_->SetDisabled(!shown);
}

void CJumpButton::ResetBlink() {
  // blinkKind_ names the overlay last loaded and survives a stop; kNoBlink here means none was
  // loaded yet.
  if (blinking_ == 0 && blinkKind_ == jl::kNoBlink) return;
  blinking_ = 0;
  blinkStart_ = GetUiHost().NowMs();
}

void CJumpButton::SetBlinkKind(std::int32_t kind) {
  if (kind < 0 || kind > jl::kNoBlink) return;
  const std::int32_t on = kind != jl::kNoBlink ? 1 : 0;
  if (blinking_ == on && blinkKind_ == kind) return;
  blinking_ = on;
  // The image is loaded only when the kind differs from the last one, so stopping and resuming the
  // same kind just restarts the clock.
  if (on != 0 && kind != blinkKind_ && blinkImage_ != nullptr) {
    blinkImage_->SetImage(jl::kBlinkImages[kind]);
    blinkKind_ = kind;
  }
  blinkStart_ = GetUiHost().NowMs();
}

std::uint8_t CJumpButton::BlinkAlpha() const {
  return blinkImage_ != nullptr ? blinkImage_->GetAlpha() : 0;
}

bool CJumpButton::ShowsPortrait() const {
  return icons_ != nullptr && icons_->IsPartVisible(jump_part::kPortrait);
}
