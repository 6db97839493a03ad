// The tactic-effect icon and the hover label.
#include "game/screens/hud/widgets/effect_icon.h"

#include <algorithm>
#include <array>

#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/masked_image_element.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/elements/text_style.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/world_accessors.h"

namespace ei = effect_icon;

namespace {

// The icons by effect index; -1: the effect has none.
constexpr std::array<int32_t, ei::kEffectCount> kEffectImages = {
    32182, 32183, 32184, 32185, 32186, 32187, 32188, 32189, 32190, 32191, -1,
    32192, 32193, 32194, -1,    -1,    32195, -1,    -1,    -1,    -1,    32196,
    32197, 32198, 32199, 32200, 32201, 32202, 32203, 32204, 32205, -1};

// Follows from the order in Initialize: the frame is part 0, the effect's picture part 1 and the
// gauge, if present, part 2.
constexpr int32_t kTacEffEffectIconPart = 1;
constexpr int32_t kTacEffGaugeLevels = 255;
constexpr uint32_t kTacEffHoverRedraw = 0x1280;
constexpr uint32_t kTacEffLeaveRedraw = 0x280;

// A missing record counts as flagged.
bool IsTacEffectFlagged(int32_t effect) {
  const CSenpouKouka* record = GetSenpouKouka(effect);
  return record == nullptr || record->effectValue != 0;
}

// A styled picture ignores the image argument, so the frame and the placeholder both start from
// the same styled image.
image_element* TacEffIconPicture(bool styled, int32_t image) {
  if (styled) return new styled_image_element(ei::kStyledImage, 0);
  return new image_element(image);
}

// The hover label's text: 16 px, centred, palette colour 35, style 49.
constexpr int32_t kHoverLabelColour = 35;
constexpr int32_t kHoverLabelStyle = 49;
constexpr float kHoverLabelFontSize = 16.0f;

}  // namespace

// ---- CTacEffIcon -----------------------------------------------------------------------------

CTacEffIcon::CTacEffIcon(widget* parentWidget, int32_t px, int32_t py, bool withGauge,
                         uint32_t setupFlags, bool styled)
    : widget(parentWidget, px, py, ei::kSize, ei::kSize, setupFlags),
      hasGauge_(withGauge),
      styled_(styled) {}

// The subject is only tested for null, to decide on the gauge, and is not kept. The effect is
// stored for Initialize, because no parts exist yet.
CTacEffIcon::CTacEffIcon(widget* parentWidget, int32_t px, int32_t py, const CKaisenButai* subject,
                         int32_t effect)
    : CTacEffIcon(parentWidget, px, py, subject != nullptr, 0, false) {
  effect_ = effect;
}

void CTacEffIcon::Initialize() {
  if (parts_ == nullptr) {
    // Built once. The order of the AddPart calls sets the drawing parts' indices, on which
    // SetEffect relies.
    parts_ = new part_widget(this, 0, 0, ei::kSize, ei::kSize);
    const CPoint origin(0, 0);
    parts_->AddPart(TacEffIconPicture(styled_, ei::kFrameImage), &origin, true, true);
    parts_->AddPart(TacEffIconPicture(styled_, ei::kPlaceholderImage), &origin, true, true);
    if (hasGauge_) {
      gauge_ = new mask_gauge_element(ei::kGaugePlain, ei::kGaugeMask);
      gauge_->SetLevel(0);
      parts_->AddPart(gauge_, &origin, true, true);
    }
  }
  widget::Initialize();
  // Applies an effect that was given before the parts existed, with a fill of 0; at -1 the
  // placeholder stays.
  if (effect_ != -1) SetEffect(effect_, 0.0f);
}

// The confusion effect is tested before the table, so its own image wins. Indices outside the
// table give -1, like effects without an icon.
int32_t CTacEffIcon::GetEffectImage(int32_t effect) {
  if (effect == ei::kConfusionEffect) return ei::kConfusionImage;
  return effect >= 0 && effect < ei::kEffectCount ? kEffectImages[size_t(effect)] : -1;
}

// Before Initialize only the number is stored, yet the result already tells whether the effect has
// an icon.
bool CTacEffIcon::SetEffect(int32_t effect, float fill) {
  const int32_t image = GetEffectImage(effect);
  if (image != -1 && parts_ != nullptr) {
    if (gauge_ != nullptr) {
      gauge_->SetImage(IsTacEffectFlagged(effect) ? ei::kGaugeFlagged : ei::kGaugePlain);
      // The level runs against the fill: 0 gives 255, 0.25 gives 191 (191.25 cut off) and 1 gives
      // 0. It is set only when the clamped fill changes.
      const float clamped = std::clamp(fill, 0.0f, 1.0f);
      if (clamped != fill_) {
        fill_ = clamped;
        gauge_->SetLevel(uint8_t(int32_t((1.0f - clamped) * float(kTacEffGaugeLevels))));
      }
    }
    if (auto* icon = dynamic_cast<image_element*>(parts_->GetPart(kTacEffEffectIconPart)))
      icon->SetImage(image);
  }
  // Without an icon the whole stack is hidden, frame and gauge included; a later effect with an
  // icon shows it again.
  if (parts_ != nullptr) parts_->SetHidden(image == -1);
  effect_ = effect;
  return image != -1;
}

// A disabled icon gets no hover state and no callback, but the base class is still told.
void CTacEffIcon::OnMouseEnter() {
  if ((state & widget_state::kEnabled) != 0) {
    state |= kTacEffHoverRedraw;
    if (enter_.function != nullptr) enter_.function(enter_.user, this);
  }
  widget::OnMouseEnter();
}

// Runs whether or not the icon is enabled, so the leave callback can come without an enter
// callback before it. The pressed state is cleared only when the icon is not checked.
void CTacEffIcon::OnMouseLeave() {
  state = (state & ~widget_state::kHover) | kTacEffLeaveRedraw;
  if ((state & widget_state::kChecked) == 0)
    state =
        (state & ~(widget_state::kPressed | widget_state::kChecked)) | widget_state::kLookChanged;
  if (leave_.function != nullptr) leave_.function(leave_.user, this);
  widget::OnMouseLeave();
}

// ---- CHoverLabel -----------------------------------------------------------------------------

CHoverLabel::CHoverLabel(const Setup& setup)
    : widget(setup.parent, setup.x, setup.y, setup.width, setup.height, 1),
      text_(setup.text != nullptr ? setup.text : ""),
      imageId_(setup.imageId) {
  // The elements are placed in absolute coordinates, so they do not follow the widget by
  // themselves; MoveBy has to shift them too.
  const CPoint at = GetAbsolutePosition();
  background_ = std::make_unique<image_element>(imageId_, float(at.x), float(at.y));
  background_->SetWidth(width);
  background_->SetHeight(height);
  // The text comes from the member copy, so the caller's string need not outlive the label. The 16
  // px line is centred vertically: a height of 24 puts it 4 lower.
  label_ = std::make_unique<text_element>(
      text_.c_str(), float(at.x), float(at.y + (height - 16) / 2), float(width),
      font_size{kHoverLabelFontSize}, text_flag::kAlignCentre, kHoverLabelColour);
  ApplyTextStyle(label_.get(), kHoverLabelStyle, false);
  background_->SetHidden(false);
}

CHoverLabel::~CHoverLabel() = default;

// The elements are laid out again only after an update or a geometry change, and a hidden
// background is left out.
void CHoverLabel::PostUpdate() {
  if ((state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0) {
    if (!background_->IsHidden()) background_->Layout(nullptr);
    label_->Layout(nullptr);
  }
  widget::PostUpdate();
}

void CHoverLabel::Draw() {
  if (!HasState(widget_state::kInitialized) || HasState(widget_state::kFinalized) ||
      HasState(widget_state::kHidden))
    return;
  // The background must be drawn before the label, or it would cover the text.
  if (!background_->IsHidden()) background_->Draw();
  label_->Draw();
  widget::Draw();
}

// Unlike the effect icon, the label signals the pointer without testing whether it is enabled.
void CHoverLabel::OnMouseEnter() {
  state |= kTacEffHoverRedraw;
  sig_enter(this);
  widget::OnMouseEnter();
}

void CHoverLabel::OnMouseLeave() {
  sig_leave(this);
  widget::OnMouseLeave();
}

// Both elements move by the same delta even when moveSelf is false.
void CHoverLabel::MoveBy(CPoint delta, bool moveSelf) {
  const float by[2] = {float(delta.x), float(delta.y)};
  background_->MoveBy(by);
  label_->MoveBy(by);
  state |= widget_state::kLayoutPending;
  widget::MoveBy(delta, moveSelf);
}
