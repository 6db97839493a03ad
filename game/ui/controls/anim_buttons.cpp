// Command buttons and their transition wrappers.
#include "game/ui/controls/anim_buttons.h"

#include <algorithm>

#include "game/ui/core/ui_host.h"
#include "game/ui/elements/text_element.h"

namespace {

namespace tk = transition_kind;
namespace atk = anim_transition_kind;
namespace bs = button_state;
namespace ws = widget_state;

constexpr int32_t kPressZoomMs = 75;
constexpr float kPressZoomScale = 0.9f;
constexpr int32_t kHighlightMs = 75;
constexpr int32_t kZoomInDefaultMs = 300;
constexpr int32_t kDefaultDistance = -1;
constexpr uint32_t kLabelFlags = 0x80001;
constexpr int32_t kLabelStyle = 1;
constexpr int32_t kIconSize = 32;
constexpr uint8_t kIconAlphaLow = 40;
constexpr uint8_t kIconAlphaHigh = 128;
constexpr int32_t kSettleDropPx = 2;
constexpr int32_t kSettleMs = 50;
constexpr int32_t kSettleDistance = 2;
constexpr int32_t kPastHomePx = 2;
constexpr uint8_t kCrossFadeBaseAlpha = 128;
// Alpha runs up to 128 here, not 255; anim_picture_home::Apply caps its fades at this value.
constexpr int32_t kFullAlpha = 128;
// The skin's choices: state images 0..5, extra elements 6..8, and the frame parts.
constexpr int32_t kSkinRestElement = 6;
constexpr int32_t kSkinHoverElement = 7;
constexpr int32_t kSkinLitElement = 8;
constexpr int32_t kSkinHoverImage = 2;
constexpr int32_t kSkinAltHoverImage = 5;
constexpr int32_t kSkinAltRestImage = 4;
constexpr int32_t kFramePartRest = 0;
constexpr int32_t kFramePartDisabled = 1;
constexpr int32_t kFramePartHover = 2;
constexpr int32_t kFramePartLit = 3;

// Slot 4 reuses entry 1, so {10, 11, 12, 13, 15} becomes {10, 11, 12, 13, 11, 15}. The last entry
// therefore lands in slot 5, the picture for alt hover.
state_image_ids AnimButtonFiveStates(const std::array<int32_t, 5>& i) {
  return {i[0], i[1], i[2], i[3], i[1], i[4]};
}

// The inner widget at the wrapper's current rectangle.
void AnimButtonSizeInner(button_wrapper& wrapper) {
  widget* inner = wrapper.inner();
  if (inner == nullptr) return;
  inner->width = wrapper.width;
  inner->height = wrapper.height;
  inner->state |= widget_state::kLayoutPending;
}

bool AnimButtonIsZoomKind(int32_t kind) {
  return kind == tk::kScaleToTarget || kind == tk::kScaleFromTarget;
}

// Relies on the zoom kinds being consecutive numbers, 13 to 17; a kind inserted between them would
// be taken for a zoom.
bool AnimPictureFollowsZoom(int32_t kind) {
  return kind >= tk::kZoomOutFading && kind <= tk::kScaleFromTarget;
}

}  // namespace

void button_wrapper::SetHidden(bool hidden) {
  transition_widget::SetHidden(hidden);
  if (widget* w = inner()) w->SetHidden(hidden);
}

anim_image_button::anim_image_button(widget* parent, const char* label, int32_t px, int32_t py,
                                     int32_t w, int32_t h, int32_t kind,
                                     const state_image_ids& images, uint32_t options,
                                     int32_t userValue)
    : image_button(parent, label, px, py, w, h, kind, images, options, userValue) {
  state |= widget_state::kRectangleHit;
}

bool anim_image_button::ContainsPoint(CPoint point) const {
  // Only the width decides: a zero or negative cx means no hit rectangle of its own, and the base
  // test applies.
  if (hit_size.cx <= 0) return image_button::ContainsPoint(point);
  // The offset counts from the parent, not from this button. With the parent at (100, 50), offset
  // (4, 4) and size 20 x 10, the rectangle runs from (104, 54) to (124, 64).
  const CPoint at = (parent != nullptr ? parent->GetAbsolutePosition() : CPoint(0, 0)) + hit_offset;
  return CRect(at.x, at.y, at.x + hit_size.cx, at.y + hit_size.cy).PtInRect(point);
}

// The order of the records matters: the skin addresses them by number as 0 rest, 1 disabled, 2
// hover and 3 lit.
void anim_image_button::SetFrame(const frame_image (&images)[4]) {
  if (frame == nullptr) {
    const widget* wrapper = GetParent();
    frame = new part_widget(this, 0, 0, wrapper ? wrapper->width : width,
                            wrapper ? wrapper->height : height);
    // A frame made after the button was initialized has to be initialized here.
    if ((state & widget_state::kInitialized) != 0) frame->Initialize();
  }
  for (const frame_image& image : images) {
    const CPoint offset(image.x, image.y);
    const int32_t index = frame->AddPart(new image_element(image.imageId), &offset, false, true);
    frame->SetPartVisible(index, false);
  }
}

void anim_image_button::ShowFramePart(int32_t part) {
  // Hiding with a negative part also clears frame_visible, so later calls do nothing until
  // SetFrameVisible(true) is called again.
  if (frame == nullptr || frame_visible == 0) return;
  if (part < 0) {
    for (int32_t i = 0; i < frame->GetPartCount(); ++i) frame->SetPartVisible(i, false);
    frame_visible = 0;
    frame_part = -1;
    return;
  }
  // The old part is hidden before the new one is shown; in the reverse order, asking for the part
  // already on show would hide it.
  frame->SetPartVisible(frame_part, false);
  frame->SetPartVisible(part, true);
  frame_part = part;
}

void anim_image_button::SetHitRect(CPoint offset, CSize size) {
  hit_offset = offset;
  hit_size = size;
}

draw_element* anim_image_button::SetStateIndex(int32_t index) {
  state_index = index;
  if (index >= 0 && index < kImageButtonStateCount) {
    image_button::SetStateIndex(index);
    // An extra element may have been current, so the main element, which carries the images 0 to
    // 5, is made current again.
    SetCurrentElement(GetElement(0));
  } else if (draw_element* element = GetElement(index)) {
    SetCurrentElement(element);
  }
  return GetCurrentElement();
}

// ---- anim_button_skin ----------------------------------------------------------------------

anim_button_skin& GetAnimButtonSkin() {
  // One skin serves all command buttons. It has no fields, so whatever belongs to a button must be
  // kept in the button itself.
  static anim_button_skin skin;
  return skin;
}

// The first matching state wins: disabled, lit, hovered or animating, alternate rest, extra rest
// element, and finally image 0. Within a state, the extra element is preferred to the plain image,
// except that the alternate hover image comes before both.
void anim_button_skin::Update(image_button& b) {
  auto* button = dynamic_cast<anim_image_button*>(&b);
  if (button == nullptr ||
      (button->state & (ws::kNeedsLayout | ws::kUpdated | ws::kGeometryChanged)) == 0)
    return;
  auto has = [&](int32_t image) { return button->GetStateImage(image) != -1; };
  const bool extended = button->extended_elements != 0;
  // -1: nothing new is shown (the state's image is absent).
  int32_t choice = -1;
  int32_t part = kFramePartRest;
  if (!button->IsEnabled()) {
    if (has(1)) choice = 1;
    // The frame part follows the state even if the picture for it is absent. A disabled button
    // without image 1 keeps its previous picture but still shows frame part 1.
    part = kFramePartDisabled;
  } else if (button->IsLit()) {
    if (extended && button->HasElementSlot(kSkinLitElement))
      choice = kSkinLitElement;
    else if (has(3))
      choice = 3;
    // Lit takes precedence over hover, so a checked button does not change its look under the
    // pointer.
    part = kFramePartLit;
  } else if ((button->state & bs::kHover) != 0 || button->anim_state != anim_state_value::kNone) {
    // A running zoom or cross-fade counts as hover here, even when the hover bit is clear.
    if (button->alt_hover != 0 && has(kSkinAltHoverImage))
      choice = kSkinAltHoverImage;
    else if (extended && button->HasElementSlot(kSkinHoverElement))
      choice = kSkinHoverElement;
    else if (has(kSkinHoverImage))
      choice = kSkinHoverImage;
    part = kFramePartHover;
  } else if (button->alt_hover != 0 && has(kSkinAltRestImage)) {
    choice = kSkinAltRestImage;
  } else if (extended && button->HasElementSlot(kSkinRestElement)) {
    choice = kSkinRestElement;
  } else {
    choice = 0;
  }
  if (choice >= 0) button->SetStateIndex(choice);
  button->ShowFramePart(part);
}

void anim_button_skin::PostUpdate(image_button& b) {
  auto* button = dynamic_cast<anim_image_button*>(&b);
  if (button == nullptr || !button->IsActive() ||
      (button->state & (ws::kUpdated | ws::kGeometryChanged)) == 0)
    return;
  draw_element* element = button->GetCurrentElement();
  if (element == nullptr) return;
  const CRect clip = button->SkinClip();
  // An empty clip is passed on as a null pointer rather than as an empty rectangle.
  const CRect* clipOrNone = clip.IsRectEmpty() ? nullptr : &clip;
  // anim_button::PostUpdate fills zoom_anchor before it calls its base, so the rectangle belongs
  // to the current scale.
  if (button->anim_state == anim_state_value::kZooming) {
    const CRect& anchor = button->zoom_anchor;
    element->SetX(float(anchor.left));
    element->SetY(float(anchor.top));
    element->SetWidth(anchor.Width());
    element->SetHeight(anchor.Height());
  } else {
    const CPoint at = button->GetAbsolutePosition();
    element->SetX(float(at.x));
    element->SetY(float(at.y));
    element->SetWidth(button->width);
    element->SetHeight(button->height);
  }
  element->Layout(clipOrNone);
  if (text_element* label = button->GetTextElement()) {
    // The label uses the button's own position even during a zoom: the picture shrinks and the
    // text stays in place.
    const CPoint at = button->GetAbsolutePosition() + button->GetTextOffset();
    label->SetX(float(at.x));
    label->SetY(float(at.y));
    label->Layout(clipOrNone);
  }
}

void anim_button_skin::Draw(image_button& b) {
  auto* button = dynamic_cast<anim_image_button*>(&b);
  if (button == nullptr) return;
  draw_element* element = button->GetCurrentElement();
  draw_element* main = button->GetElement(0);
  // The two-pass drawing applies only while image 2 is shown on the main element. With an extra
  // element or the alternate hover image, state_index is 7 or 5, and only the single draw below
  // takes place.
  if (element != nullptr && main != nullptr &&
      button->anim_state == anim_state_value::kCrossFading &&
      button->state_index == kSkinHoverImage && button->GetStateImage(0) != -1) {
    // The resting picture at full strength under the highlighted one that fades in.
    const uint8_t alpha = main->GetAlpha();
    const CRect clip = button->SkinClip();
    const CRect* clipOrNone = clip.IsRectEmpty() ? nullptr : &clip;
    // The base version is called on purpose: the override would change state_index, which must
    // stay 2 for the next frame's test.
    button->image_button::SetStateIndex(0);
    main->SetAlpha(kCrossFadeBaseAlpha);
    main->Layout(clipOrNone);
    element->Draw();
    // Image, alpha and layout are put back so that the common draw below paints the highlighted
    // picture over the resting one.
    button->image_button::SetStateIndex(kSkinHoverImage);
    main->SetAlpha(alpha);
    main->Layout(clipOrNone);
  }
  if (element != nullptr) element->Draw();
  if (text_element* label = button->GetTextElement()) label->Draw();
}

// The wrapper is hit exactly where its inner button is, including that button's own hit rectangle;
// without an inner button it is never hit.
bool anim_button::ContainsPoint(CPoint point) const {
  return inner_ != nullptr && inner_->ContainsPoint(point);
}

anim_image_button* anim_button::CreateInner(const state_image_ids& images) {
  // The old button is destroyed first, so pointers from an earlier CreateInner or GetAnimInner
  // must not be used after this call.
  delete inner_;
  inner_ = new anim_image_button(this, "", 0, 0, width, height, image_button_kind::kSingle, images,
                                 0, 0);
  inner_->SetSkin(&GetAnimButtonSkin());
  // If the wrapper has already been initialized, a button created now has to be initialized here.
  if ((state & widget_state::kInitialized) != 0) inner_->Initialize();
  return inner_;
}

anim_image_button* anim_button::CreateInner(const std::array<int32_t, 5>& images) {
  return CreateInner(AnimButtonFiveStates(images));
}

// Prepares the inner button for the kind about to run; Finish undoes the animation state set here.
void anim_button::Begin() {
  if (inner_ != nullptr) {
    if (kind == tk::kSlideInFromLeft || kind == atk::kSlideInPastHome) {
      // StartDelayed may have hidden the inner button for the wait. It is shown again at alpha 0,
      // so it fades up as it slides instead of appearing at full strength.
      inner_->SetHidden(false);
      inner_->SetAlpha(0);
    } else if (kind == tk::kScaleToTarget || kind == tk::kScaleFromTarget) {
      inner_->anim_state = anim_state_value::kZooming;
    } else if (kind == tk::kFadeInFromCurrent || kind == tk::kFadeOutAndShow) {
      // This state redirects SetAlpha to the main element and makes the skin draw the resting
      // picture underneath.
      inner_->anim_state = anim_state_value::kCrossFading;
    }
    inner_->state |= widget_state::kLayoutPending;
  }
  transition_widget::Begin();
}

void anim_button::CompleteTransition() {
  // The base call may change kind, so it is compared before and after: the settle follows only a
  // slide that ended without another kind taking its place.
  const int32_t before = kind;
  button_wrapper::CompleteTransition();
  if (before != atk::kSlideInPastHome || kind != atk::kSlideInPastHome) return;
  y += kSettleDropPx;
  // Starts from where the slide ended: 2 px past home, with a distance of 2.
  StartTransition(atk::kSettleBack, kSettleMs, kSettleDistance);
}

bool anim_button::Finish() {
  if (inner_ != nullptr) {
    // StartDelayed and SetInnerHidden can hide the inner button separately from the wrapper; after
    // these kinds its own hidden flag is cleared.
    if (kind == tk::kSlideOutLeft || kind == tk::kFadeOut || kind == tk::kFadeIn ||
        kind == atk::kSettleBack)
      inner_->SetHidden(false);
    // A button that has left the screen must not come back with its old highlight.
    if (kind == tk::kSlideOutLeft || kind == tk::kFadeOut) inner_->state &= ~bs::kHover;
  }
  // The latch records which press zoom ended last: 1 after the press, 0 after the release.
  // StartPressAnimation reads it to avoid repeating a press that has already been shown.
  if (kind == tk::kScaleToTarget) press_latched = 0;
  if (kind == tk::kScaleFromTarget) press_latched = 1;
  // StartPressAnimation set the target to 0.9; without this reset, a later transition could start
  // with that scale.
  if (AnimButtonIsZoomKind(kind)) SetTargetScale(1.0f, 1.0f);
  if (inner_ != nullptr) {
    inner_->anim_state = anim_state_value::kNone;
    inner_->state |= ws::kLayoutPending;
  }
  return transition_widget::Finish();
}

void anim_button::Apply(float t) {
  button_wrapper::Apply(t);
  if (kind == atk::kSlideInPastHome) {
    // Once the offset has run down to 0, x is home_x + 2: with home_x at 100 the slide ends at
    // 102.
    x = home_x - SlideInOffset(t) + kPastHomePx;
    SetAlpha(FadeInAlpha(t));
  } else if (kind == atk::kSettleBack) {
    // Here the offset is added, not subtracted: an offset of 2 gives 102 for home_x 100, the point
    // where the slide in stopped, and 0 gives home.
    x = home_x + SlideInOffset(t);
  } else {
    // Other kinds were fully handled by the base call above.
    return;
  }
  state |= ws::kLayoutPending;
}

void anim_button::Update() {
  if (inner_ != nullptr && inner_->anim_state != anim_state_value::kNone)
    inner_->state |= ws::kLayoutPending;
  button_wrapper::Update();
}

void anim_button::PostUpdate() {
  if (inner_ != nullptr && IsRunning() && AnimButtonIsZoomKind(kind)) {
    const CPoint at = GetAbsolutePosition();
    // Scales about the centre. A 100 x 40 wrapper at scale 0.9 gives 90 x 36, so left moves 5 px
    // right and top 2 px down. Only the anchor changes; the wrapper keeps its width and height,
    // and so its layout.
    const auto w = int32_t(float(width) * scale_x);
    const auto h = int32_t(float(height) * scale_y);
    const int32_t left = at.x - (w - width) / 2;
    const int32_t top = at.y - (h - height) / 2;
    inner_->zoom_anchor = CRect(left, top, left + w, top + h);
    inner_->state |= ws::kLayoutPending;
  }
  button_wrapper::PostUpdate();
}

void anim_button::SetAlpha(int32_t value) {
  // Both conditions are needed: the inner state says that a cross-fade is on, and the kind that
  // this alpha comes from it. The label keeps its own alpha, since only the picture fades.
  if (inner_ != nullptr && inner_->anim_state == anim_state_value::kCrossFading &&
      (kind == tk::kFadeInFromCurrent || kind == tk::kFadeOutAndShow)) {
    if (draw_element* main = inner_->GetElement(0)) main->SetAlpha(uint8_t(value));
    return;
  }
  button_wrapper::SetAlpha(value);
}

void anim_button::SetHover() {
  if (inner_ == nullptr) return;
  inner_->state |= bs::kHover | ws::kLayoutPending;
  state |= ws::kLayoutPending;
}

void anim_button::ClearHover() {
  // Cleared even without an inner button. A latch left at 1 would make StartPressAnimation skip
  // the next press on a hovered button.
  press_latched = 0;
  if (inner_ == nullptr) return;
  inner_->state = (inner_->state & ~bs::kHover) | ws::kLayoutPending;
  state |= ws::kLayoutPending;
}

bool anim_button::IsHover() const { return inner_ != nullptr && (inner_->state & bs::kHover) != 0; }

void anim_button::SetPressed() {
  if (inner_ == nullptr) return;
  inner_->state |= bs::kPressed | ws::kLayoutPending;
  state |= ws::kLayoutPending;
}

bool anim_button::IsLit() const { return inner_ != nullptr && inner_->IsLit(); }

anim_picture::anim_picture(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
    : button_wrapper(parent, px, py, w, h),
      picture_(new picture_widget(this, kInitialImage, 0, 0, w, h, nullptr)) {
  SetPassEventsToParent(true);
}

void anim_picture::SetImage(int32_t imageId, int32_t px, int32_t py) {
  picture_->SetImage(imageId);
  picture_->FitToImage();
  // Only -1 in both coordinates keeps the position; (-1, 20) really moves the wrapper to x = -1.
  if (px != -1 || py != -1) SetPositionAndHome(CPoint(px, py));
  // Must follow FitToImage, which gives the picture the size read here.
  SetSizeAndHome(CSize(picture_->width, picture_->height));
}

void anim_picture::PostUpdate() {
  // The picture is sized before the base call, so that both have the same size in this frame.
  if (IsRunning() && AnimPictureFollowsZoom(kind)) AnimButtonSizeInner(*this);
  button_wrapper::PostUpdate();
}

void anim_picture::CompleteTransition() {
  // Saved because the base call may replace kind, and the test below concerns the transition that
  // has just ended.
  const int32_t before = kind;
  button_wrapper::CompleteTransition();
  if (before != tk::kZoomIn) return;
  width = home_width;
  height = home_height;
  AnimButtonSizeInner(*this);
}

void anim_picture_home::SetImage(int32_t imageId, int32_t px, int32_t py) {
  anim_picture::SetImage(imageId, px, py);
  // Taken from the home values the base call has just set. ZoomAround changes the home rectangle
  // later without touching this copy.
  home_rect_saved = CRect(home_x, home_y, home_x + home_width, home_y + home_height);
}

void anim_picture_home::Begin() {
  button_wrapper::Begin();
  // Applies the starting scale at once, so the picture is not seen at its unscaled size before the
  // first step. A distance of 1 leaves this out.
  if ((kind == tk::kZoomBackFading || kind == tk::kZoomIn) && distance != 1) {
    FollowScale();
    AnimButtonSizeInner(*this);
  }
}

bool anim_picture_home::Finish() {
  // Read before the base Finish, which may change kind. If the base returns false, the wrapper is
  // not hidden.
  const bool zoomedIn = kind == tk::kZoomIn;
  if (!anim_picture::Finish()) return false;
  if (zoomedIn && hide_after_zoom_in) SetHidden(true);
  return true;
}

void anim_picture_home::Apply(float t) {
  anim_picture::Apply(t);
  if (kind == tk::kZoomOutFading && fade_scale != 1.0f) {
    // Replaces the alpha set by the base. With fade_scale 0.5 and t 0.25 it is 0.75 x 0.5 x 128 =
    // 48; a scale above 1 holds the picture at 128 until the product falls below it.
    SetAlpha(std::min(int32_t((1.0f - t) * fade_scale * float(kFullAlpha)), kFullAlpha));
  } else if (kind == tk::kZoomIn && fade_floor != 0) {
    // Rises from the floor to 128: a floor of 40 gives 40 + 88 x 0.5 = 84 halfway through.
    SetAlpha(std::min(fade_floor + int32_t(float(kFullAlpha - fade_floor) * t), kFullAlpha));
  } else if (AnimButtonIsZoomKind(kind)) {
    // In the press zooms the wrapper itself takes the scaled size here, unlike anim_button, which
    // scales only a drawing rectangle.
    FollowScale();
    AnimButtonSizeInner(*this);
  }
}

void labelled_button::Initialize() {
  // A repeated call keeps the existing label. Until the label exists, SetText and ShowIcon do
  // nothing.
  if (label_ == nullptr)
    label_ =
        new framed_text_widget(this, "", 37, -1, 120, 44, kLabelFlags, kLabelStyle, kNoLabelIcon);
  button_wrapper::Initialize();
}

void labelled_button::Update() {
  // Time is counted from ShowIcon, so each newly shown icon starts its pulse from the beginning.
  if (icon_ != nullptr)
    icon_->SetAlpha(uint8_t(
        PingPong(GetUiHost().NowMs() - icon_start_, kIconPeriodMs, kIconAlphaLow, kIconAlphaHigh)));
  button_wrapper::Update();
}

image_button* labelled_button::CreateInnerImageButton(const std::array<int32_t, 5>& images,
                                                      const char* text) {
  // As in anim_button::CreateInner, earlier pointers to the inner button end here. No command
  // button skin is attached, so the button keeps its normal look.
  delete inner_;
  inner_ = new image_button(this, text, 0, 0, width, height, image_button_kind::kSingle,
                            AnimButtonFiveStates(images), 0, 0);
  if ((state & widget_state::kInitialized) != 0) inner_->Initialize();
  return inner_;
}

void labelled_button::SetText(const char* text) {
  if (label_ == nullptr) return;
  label_->SetText(text);
  if (icon_ != nullptr) icon_->SetSize(kIconSize, kIconSize);
}

void labelled_button::ShowIcon() {
  if (label_ == nullptr) return;
  // Removing the old icon first leaves a single one after repeated calls and restarts the pulse.
  HideIcon();
  icon_ = label_->AddIcon(kIconImage, nullptr, nullptr);
  icon_start_ = GetUiHost().NowMs();
}

void labelled_button::HideIcon() {
  if (label_ != nullptr) label_->ClearIcons();
  // Must go together with ClearIcons, since Update writes the alpha through this pointer in every
  // call.
  icon_ = nullptr;
}

uint32_t DisableInnerButton(button_wrapper& wrapper) {
  widget* inner = wrapper.inner();
  if (inner == nullptr) return 0;
  // The result is the bit as it was, so a caller can enable the button again only if this call
  // disabled it. Zero means already disabled or no inner button, and in both cases nothing is
  // redrawn.
  const uint32_t before = inner->state & widget_state::kEnabled;
  if (before != 0)
    inner->state = (inner->state & ~widget_state::kEnabled) | widget_state::kLayoutPending;
  return before;
}

uint32_t EnableInnerButton(button_wrapper& wrapper) {
  widget* inner = wrapper.inner();
  if (inner == nullptr) return 0;
  // Here zero means that the button has just been enabled or that there is none.
  const uint32_t before = inner->state & widget_state::kEnabled;
  if (before == 0) inner->state |= widget_state::kEnabled | widget_state::kLayoutPending;
  return before;
}

uint32_t IsInnerButtonEnabled(const button_wrapper& wrapper) {
  const widget* inner = wrapper.inner();
  // The raw bit, not 0 or 1; compare it with zero only.
  return inner != nullptr ? inner->state & widget_state::kEnabled : 0;
}

void SetInnerHidden(button_wrapper& wrapper, bool hidden) {
  if (widget* inner = wrapper.inner()) inner->SetHidden(hidden);
}

void StartPressAnimation(anim_button& wrapper, bool pressed) {
  const widget* inner = wrapper.inner();
  if (inner != nullptr && (inner->state & widget_state::kEnabled) == 0) return;
  const int32_t wanted = pressed ? tk::kScaleFromTarget : tk::kScaleToTarget;
  if (wrapper.IsRunning()) {
    // A zoom already going the wanted way is left to run; restarting it on repeated events would
    // make it jump.
    if (wrapper.kind == wanted) return;
    wrapper.CompleteTransition();
  }
  // Hover and latch are read only after a running transition has been completed, because Finish
  // can change both.
  const bool hovered = inner != nullptr && (inner->state & button_state::kHover) != 0;
  // The button is already shown pressed, so the zoom is not played a second time.
  if (pressed && hovered && wrapper.press_latched != 0) return;
  // A release away from the button plays nothing, but the latch is dropped so that the next press
  // zooms again.
  if (!pressed && !hovered) {
    wrapper.press_latched = 0;
    return;
  }
  // Needed before every start, since anim_button::Finish sets the target back to 1.
  wrapper.SetTargetScale(kPressZoomScale, kPressZoomScale);
  wrapper.StartTransition(wanted, kPressZoomMs, kDefaultDistance);
}

void StartHighlight(button_wrapper& wrapper, bool on) {
  wrapper.StartTransition(on ? tk::kFadeInFromCurrent : tk::kFadeOutAndShow, kHighlightMs,
                          kDefaultDistance);
}

void StartDelayed(anim_button& wrapper, int32_t kind, int32_t duration, int32_t distance,
                  int32_t delay) {
  wrapper.SetHidden(false);
  if (delay > 0) {
    // These two kinds begin off their place, so the inner button must not show at home during the
    // wait; Begin shows it again.
    if (kind == tk::kSlideInFromLeft || kind == atk::kSlideInPastHome)
      SetInnerHidden(wrapper, true);
    wrapper.default_kind = kind;
    // The wait goes into the default duration, while the duration argument belongs to the kind
    // that follows. Kind 5 with delay 200 and duration 300 stores 200 here and starts kChained
    // with 300.
    wrapper.default_duration = delay;
    wrapper.StartTransition(tk::kChained, duration, distance);
    return;
  }
  // Clears what an earlier delayed start left, so that its kind is not used as the default again.
  wrapper.default_kind = tk::kNone;
  wrapper.default_duration = 0;
  wrapper.StartTransition(kind, duration, distance);
}

void ZoomIn(button_wrapper& wrapper, float scale, int32_t duration) {
  wrapper.SetHidden(false);
  wrapper.SetTargetScale(scale, scale);
  // This starts kind 13, which fades the picture out; the kind named kZoomIn is started by
  // ZoomAround.
  wrapper.StartTransition(tk::kZoomOutFading, duration < 1 ? kZoomInDefaultMs : duration,
                          kDefaultDistance);
}

void ZoomAround(button_wrapper& wrapper, float pivot, float scale, int32_t duration) {
  wrapper.SetHidden(false);
  // Changes the home rectangle itself, so a second call with the same pivot scales it again, and
  // ResetZoom returns to the new home. The pivot must not be 0, as the scale is divided by it.
  if (pivot != 1.0f) {
    const auto w = int32_t(float(wrapper.home_width) * pivot);
    const auto h = int32_t(float(wrapper.home_height) * pivot);
    // Keeps the centre: home (10, 20) with 200 x 100 and pivot 0.5 becomes 100 x 50 at (60, 45).
    const CPoint at(wrapper.home_x + (wrapper.home_width - w) / 2,
                    wrapper.home_y + (wrapper.home_height - h) / 2);
    wrapper.SetPositionAndHome(at);
    wrapper.SetSizeAndHome(CSize(w, h));
    AnimButtonSizeInner(wrapper);
    // Keeps the scale relative to the old size: with pivot 0.5, a scale of 0.25 becomes 0.5, and
    // both mean 50 px of the old 200.
    scale /= pivot;
  }
  wrapper.SetTargetScale(scale, scale);
  wrapper.StartTransition(tk::kZoomIn, duration, kDefaultDistance);
}

// Home is whatever was set last, by SetImage or by ZoomAround. The transition kind is not touched,
// so a transition still running can move the wrapper again.
void ResetZoom(button_wrapper& wrapper) {
  wrapper.x = wrapper.home_x;
  wrapper.y = wrapper.home_y;
  wrapper.width = wrapper.home_width;
  wrapper.height = wrapper.home_height;
  wrapper.scale_x = 1.0f;
  wrapper.scale_y = 1.0f;
  wrapper.SetTargetScale(1.0f, 1.0f);
  AnimButtonSizeInner(wrapper);
  wrapper.state |= widget_state::kLayoutPending;
}
