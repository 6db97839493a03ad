// The command menu's buttons, its click flash and the advisor's balloon.
#include "game/screens/hud/menu/command_option_widget.h"

#include <memory>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/image_element.h"
#include "game/world/officers/bushou.h"

namespace {

// The advice overlay's parts by button state.
constexpr std::int32_t kAdvicePartNormal = 0;
constexpr std::int32_t kAdvicePartDisabled = 1;
constexpr std::int32_t kAdvicePartHover = 2;
constexpr std::int32_t kAdvicePartLit = 3;

constexpr std::int32_t kBalloonPortraitX = 8;
constexpr std::int32_t kBalloonPortraitY = 8;
constexpr std::int32_t kBalloonTextX = 96;
constexpr std::int32_t kBalloonTextY = 10;
constexpr std::int32_t kBalloonTextWidth = 410;
constexpr std::int32_t kBalloonTextStyle = 18;
constexpr std::int32_t kBalloonPlainLines = 2;

}  // namespace

// ---- CCommandOptionWidget ---------------------------------------------------------------------

CCommandOptionWidget::CCommandOptionWidget(widget* parent, std::int32_t px, std::int32_t py,
                                           std::int32_t w, std::int32_t h)
    : anim_button(parent, px, py, w, h) {}

void CCommandOptionWidget::CreateButton(std::int32_t firstImage, bool secondAsState5) {
  // Pictures are consecutive: firstImage 30478 gives 30478 to 30481, and with secondAsState5 the
  // fifth slot repeats 30479.
  const state_image_ids images = {firstImage,
                                  firstImage + 1,
                                  firstImage + 2,
                                  firstImage + 3,
                                  secondAsState5 ? firstImage + 1 : -1,
                                  -1};
  anim_image_button* button = CreateInner(images);
  button->click_sound = -1;
  button->enter_sound = -1;
  button->SetSkin(&GetAnimButtonSkin());
}

void CCommandOptionWidget::AddOverlays(std::int32_t firstImage) {
  anim_image_button* button = GetAnimInner();
  // The overlays hang on the inner button, so CreateButton has to run first; without it the call
  // does nothing.
  if (button == nullptr) return;
  for (std::int32_t i = 0; i < 3; ++i) {
    auto overlay = std::make_unique<image_element>(firstImage + i);
    overlay->SetSize(width, height);
    button->AddElement(std::move(overlay));
  }
  button->extended_elements = 1;
}

void CCommandOptionWidget::SetAdviceOverlay(const std::array<command_menu::OverlayPart, 4>& parts) {
  // The part widget is created once and refilled on later calls, so a new set of parts replaces
  // the old one.
  if (adviceOverlay_ == nullptr) adviceOverlay_ = new part_widget(this, 0, 0, width, height);
  adviceOverlay_->ClearAllParts();
  // Array order fixes the part index that ShowAdvicePart uses: 0 normal, 1 disabled, 2 hover, 3
  // lit. An entry with picture -1 still takes its place, or the later indices would shift.
  for (const command_menu::OverlayPart& part : parts) {
    const CPoint offset(part.dx, part.dy);
    adviceOverlay_->AddPart(new image_element(part.image), &offset, false, true);
  }
  // Forgets the part shown from the old set. Otherwise ShowAdvicePart could find its number
  // unchanged and return before showing the new part.
  shownAdvicePart_ = -1;
}

void CCommandOptionWidget::SetHoverArea(CPoint offset, CSize size) {
  // Has no effect before CreateButton, and the area is not remembered for a button created later.
  if (anim_image_button* button = GetAnimInner()) button->SetHitRect(offset, size);
}

std::int32_t CCommandOptionWidget::Command() const {
  const anim_image_button* button = GetAnimInner();
  return button != nullptr ? button->command : command_menu::kNoCommand;
}

void CCommandOptionWidget::SetAdviceMark(bool shown) {
  if (adviceMark_ == shown) return;
  adviceMark_ = shown;
  // Applied at once, so the mark does not wait for the next Update.
  ShowAdvicePart();
}

void CCommandOptionWidget::SetUnavailableMark(bool on) {
  if (unavailableMark_ == on) return;
  unavailableMark_ = on;
  // The mark is stored even without an inner button; only the redraw request needs one.
  if (widget* button = inner()) button->state |= widget_state::kLayoutPending;
}

void CCommandOptionWidget::Update() {
  // Hover, lit and enabled states change without a call to this class, so the part is checked
  // again on each update.
  ShowAdvicePart();
  anim_button::Update();
}

void CCommandOptionWidget::ShowAdvicePart() {
  if (adviceOverlay_ == nullptr) return;
  std::int32_t part = -1;
  if (adviceMark_) {
    // The order sets the priority: disabled beats lit, and lit beats hover. A disabled button
    // under the pointer takes part 1, which in kRowAdviceParts has no picture, so a marked row
    // then shows no advice picture.
    if (!IsButtonEnabled())
      part = kAdvicePartDisabled;
    else if (IsLit())
      part = kAdvicePartLit;
    else if (IsHover())
      part = kAdvicePartHover;
    else
      part = kAdvicePartNormal;
  }
  // At most one part is visible at a time: the old one is hidden before the new one appears, and
  // an unchanged part costs nothing.
  if (part == shownAdvicePart_) return;
  if (shownAdvicePart_ >= 0) adviceOverlay_->SetPartVisible(shownAdvicePart_, false);
  if (part >= 0) adviceOverlay_->SetPartVisible(part, true);
  shownAdvicePart_ = part;
}

// ---- CClickFlashWidget ------------------------------------------------------------------------

CClickFlashWidget::CClickFlashWidget(widget* parent)
    : anim_picture(parent, 0, 0, kWidth, kHeight) {}

void CClickFlashWidget::Flash(std::int32_t imageId, CPoint at, float scale) {
  // The picture and its place are set first, so the pulse starts on the new button's picture.
  SetImage(imageId, at.x, at.y);
  ZoomIn(*this, scale, kPulseMs);
}

// ---- CAdvisorBalloon --------------------------------------------------------------------------

CAdvisorBalloon::CAdvisorBalloon(widget* parent, CPoint at)
    : transition_widget(parent, at.x, at.y, kWidth, kHeight, 0) {}

void CAdvisorBalloon::Initialize() {
  // Keeps a second call from creating another portrait and label over the first pair.
  if (HasState(widget_state::kInitialized)) return;
  portrait_ = new picture_widget(this, -1, kBalloonPortraitX, kBalloonPortraitY, nullptr);
  label_ = new framed_text_widget(this, "", kBalloonTextX, kBalloonTextY, kBalloonTextWidth,
                                  kHeight - kBalloonTextY, 0, kBalloonTextStyle, -1);
  transition_widget::Initialize();
}

void CAdvisorBalloon::SetContent(const CBushou* advisor, const char* text, std::int32_t lines) {
  // Only the pointer is kept, and PortraitImage reads through it later, so the officer must
  // outlive its use here.
  advisor_ = advisor;
  text_ = text != nullptr ? text : "";
  // The growth is a single step, not one per line: 2 lines give a height of 72, while 3 or 5 lines
  // both give 92.
  const std::int32_t extra = lines > kBalloonPlainLines ? kExtraLineHeight : 0;
  SetSizeAndHome(CSize(kWidth, kHeight + extra));
  // The children exist only after Initialize. Content set earlier is stored but not passed on to
  // them, so Initialize has to come first.
  if (portrait_ != nullptr) portrait_->SetImage(PortraitImage());
  if (label_ != nullptr) label_->SetText(text_);
  state |= widget_state::kLayoutPending;
}

std::int32_t CAdvisorBalloon::PortraitImage() const {
  // Without an advisor the result is -1, the same value the portrait starts with.
  return advisor_ != nullptr ? advisor_->GetKaoPictureId(kPortraitSize) : -1;
}

void CAdvisorBalloon::Show() { StartTransition(transition_kind::kFadeIn, kShowMs, -1); }

void CAdvisorBalloon::Hide() {
  // An inactive balloon starts no fade-out, so Hide may be called without a Show before it.
  if (IsActive()) StartTransition(transition_kind::kFadeOut, kHideMs, -1);
}
