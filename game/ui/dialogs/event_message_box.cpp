// event_message_box and its picture animation.
#include "game/ui/dialogs/event_message_box.h"

#include <string>

#include "game/resource/wrap_text.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"

namespace {

// The animation's time unit and its periods.
constexpr uint32_t kEventUnitMs = 33;
// In milliseconds the pulse and the flicker repeat every 2970, and the glow every 1980 with a rise
// of 462.
constexpr uint32_t kEventPulsePeriod = 90 * kEventUnitMs;
constexpr uint32_t kEventGlowPeriod = 60 * kEventUnitMs;
constexpr uint32_t kEventGlowRise = 14 * kEventUnitMs;
constexpr int32_t kEventFirstAnimatedPicture = 14108;
// Pictures 14108 to 14111 are the animated ones, as types 0 to 3.
constexpr int32_t kEventAnimationTypes = 4;
constexpr uint32_t kEventGlowColour = 0xFFFF4C00;  // (255, 76, 0, 255)

// The flicker of type 2: (from unit, to unit, from value, to value).
struct event_flicker_step {
  uint32_t from, to;
  double start, end;
};
// Keep the steps in order, without gaps and ending at unit 90: EventFlicker takes the first one
// whose end lies after the current time and does not check its start.
constexpr std::array<event_flicker_step, 8> kEventFlicker = {{
    {0, 13, 0.0, 0.2},
    {13, 30, 0.2, 0.0},
    {30, 36, 0.0, 0.2},
    {36, 48, 0.2, 0.0},
    {48, 60, 0.0, 0.3},
    {60, 70, 0.3, 0.0},
    {70, 80, 0.0, 0.1},
    {80, 90, 0.1, 0.0},
}};

// The layout relative to the screen centre.
constexpr CPoint kEventPictureAt{-360, -323};
constexpr CRect kEventTextFrame{-338, 67, -338 + 672, 67 + 236};
constexpr int32_t kEventTextFrameImage = 29970;
constexpr CRect kEventText{-240, 85, -240 + 480, 85 + 200};
constexpr int32_t kEventTextSize = 22;
constexpr uint32_t kEventTextFlags = 609;
constexpr int32_t kEventTextStyle = 88;
constexpr int32_t kEventShortTextLines = 5;
constexpr int32_t kEventShortTextLift = 96;
constexpr CPoint kEventIndicator{244, 265};
constexpr int32_t kEventFaceVariant = 3;
constexpr CSize kEventFaceSize{240, 240};
constexpr CPoint kEventFaceLeft{-483, -164};
constexpr CPoint kEventFaceRight{243, -164};
constexpr int32_t kEventNamePlateImage = 29959;
constexpr CSize kEventNamePlateSize{176, 58};
constexpr CPoint kEventNamePlateLeft{-462, 82};
constexpr CPoint kEventNamePlateRight{264, 82};
constexpr CSize kEventNameSize{144, 48};
constexpr CPoint kEventNameLeft{-445, 85};
constexpr CPoint kEventNameRight{281, 85};
constexpr uint32_t kEventNameFlags = 44;
constexpr int32_t kEventNameStyle = 87;

// The triangle of the pulse: 0 -> 1 over half the period, back to 0 over the other half.
double EventPulse(uint32_t elapsedMs) {
  // With a half period of 1485 ms, 297 ms gives 0.2 on the way up and 2673 ms gives 0.2 on the way
  // down.
  const uint32_t t = elapsedMs % kEventPulsePeriod;
  const double half = kEventPulsePeriod / 2.0;
  return t < half ? t / half : (kEventPulsePeriod - t) / half;
}

double EventFlicker(uint32_t elapsedMs) {
  // Units stay below 90, so one of the steps matches. At 1089 ms it is unit 33, halfway through
  // the step from 30 to 36, which gives 0.1.
  const double units = double(elapsedMs % kEventPulsePeriod) / kEventUnitMs;
  for (const event_flicker_step& step : kEventFlicker)
    if (units < step.to)
      return step.start + (step.end - step.start) * (units - step.from) / (step.to - step.from);
  return 0.0;
}

double EventGlow(uint32_t elapsedMs) {
  const uint32_t t = elapsedMs % kEventGlowPeriod;
  // A quick rise and a slow fall: 231 ms gives 0.5 going up, 1221 ms gives 0.5 going down.
  if (t < kEventGlowRise) return double(t) / kEventGlowRise;
  return double(kEventGlowPeriod - t) / (kEventGlowPeriod - kEventGlowRise);
}

}  // namespace

// Picture 14110 is type 2; 14112 lies past the range and gives -1, which Animate takes as nothing
// to do.
int32_t GetEventPictureAnimationType(int32_t picture) {
  const int32_t type = picture - kEventFirstAnimatedPicture;
  return type >= 0 && type < kEventAnimationTypes ? type : -1;
}

// The peaks differ by type: 127 for type 0, about 76 for type 2 and 255 for type 3. Type 1 gets 0
// because it works through EventPictureTint instead.
int32_t EventPictureOverlayAlpha(int32_t type, uint32_t elapsedMs) {
  switch (type) {
    case 0:
      return int32_t(255.0 * 0.5 * EventPulse(elapsedMs));
    case 2:
      return int32_t(255.0 * EventFlicker(elapsedMs));
    case 3:
      return int32_t(255.0 * EventGlow(elapsedMs));
    default:
      return 0;
  }
}

// Packs alpha, red, green and blue from the top byte down. Only red and green follow the pulse,
// from 127 each at its start to about 95 and 102 at its peak; alpha and blue stay at 127.
uint32_t EventPictureTint(uint32_t elapsedMs) {
  const double tri = EventPulse(elapsedMs);
  const auto r = uint32_t(127.5 * (1.0 - tri / 4.0));
  const auto g = uint32_t(127.5 * (1.0 - tri / 5.0));
  return (127u << 24) | (r << 16) | (g << 8) | 127u;
}

event_message_box::event_message_box(const char* text, int32_t picture, const CBushou* officer,
                                     bool officerLeft, bool openTransition, bool closeTransition,
                                     bool animated)
    : message_box(false, false) {
  blur_transitions_ = 1;
  open_transition_ = openTransition ? 1 : 0;
  close_transition_ = closeTransition ? 1 : 0;
  const CSize screen = GetUiHost().GetScreenSize();
  // The whole layout hangs on this point and is worked out once, here. On a 1280 x 720 screen the
  // centre is (640, 360) and the picture starts at (280, 37).
  const CPoint centre(screen.cx / 2, screen.cy / 2);
  PlacePanel(CPoint(0, 0), screen);
  const CPoint pictureAt = centre + kEventPictureAt;
  picture_ = new picture_widget(panel_, picture, pictureAt.x, pictureAt.y, kPictureSize.cx,
                                kPictureSize.cy, nullptr);
  std::string wrapped;
  const int32_t lines =
      text != nullptr ? WrapText(text, wrapped, kEventText.Width(), kEventTextSize) : 0;
  // Up to four lines count as short, and so does a null text with its 0 lines. The frame then
  // shrinks from 236 to 140 px and the indicator moves up by the same 96, so it keeps its place
  // relative to the frame's lower edge.
  const int32_t lift = lines < kEventShortTextLines ? kEventShortTextLift : 0;
  text_frame_ = new frame_widget(panel_, kEventTextFrameImage, centre.x + kEventTextFrame.left,
                                 centre.y + kEventTextFrame.top, kEventTextFrame.Width(),
                                 kEventTextFrame.Height() - lift);
  CreateTextLabel(panel_, label_record{wrapped.c_str(), kEventTextFlags, kEventTextStyle},
                  layout_rect{centre.x + kEventText.left, centre.y + kEventText.top,
                              kEventText.Width(), kEventText.Height()});
  // Without a valid officer the box has no face, name plate or name; officerLeft then changes
  // nothing.
  if (IsValidRecord(officer)) {
    const CPoint face = centre + (officerLeft ? kEventFaceLeft : kEventFaceRight);
    new picture_widget(panel_, officer->GetKaoPictureId(kEventFaceVariant), face.x, face.y,
                       kEventFaceSize.cx, kEventFaceSize.cy, nullptr);
    const CPoint plate = centre + (officerLeft ? kEventNamePlateLeft : kEventNamePlateRight);
    new picture_widget(panel_, kEventNamePlateImage, plate.x, plate.y, kEventNamePlateSize.cx,
                       kEventNamePlateSize.cy, nullptr);
    const CPoint name = centre + (officerLeft ? kEventNameLeft : kEventNameRight);
    CreateTextLabel(panel_,
                    label_record{officer->GetNameTwoLines(), kEventNameFlags, kEventNameStyle},
                    layout_rect{name.x, name.y, kEventNameSize.cx, kEventNameSize.cy});
  }
  MakeIndicator(centre + CPoint(kEventIndicator.x, kEventIndicator.y - lift));
  if (!animated) return;
  animation_type_ = GetEventPictureAnimationType(picture);
  MakeOverlay(0, picture, pictureAt);
  // Type 3 fills the remaining overlays with the same picture, so several additive layers
  // strengthen the glow. The other types use the first overlay alone.
  if (animation_type_ == 3)
    for (int32_t i = 1; i < int32_t(overlays_.size()); ++i) MakeOverlay(i, picture, pictureAt);
  for (const overlay& o : overlays_) {
    if (o.element == nullptr) continue;
    // Types 0 and 3 brighten the picture by adding, type 2 darkens it by subtracting, and type 1
    // does neither.
    o.element->additive = animation_type_ == 0 || animation_type_ == 3 ? 1 : 0;
    o.element->subtractive = animation_type_ == 2 ? 1 : 0;
    if (animation_type_ == 3) o.element->SetColour(kEventGlowColour);
  }
  animation_start_ms_ = GetUiHost().NowMs();
}

void event_message_box::MakeOverlay(int32_t index, int32_t picture, CPoint at) {
  overlay& o = overlays_[size_t(index)];
  // The position comes in screen coordinates, so the panel's own origin is taken off to place the
  // child inside it.
  o.widget =
      new part_widget(panel_, at.x - panel_->x, at.y - panel_->y, kPictureSize.cx, kPictureSize.cy);
  o.element = new texture_range_image_element(picture);
  o.element->SetSize(kPictureSize.cx, kPictureSize.cy);
  const CPoint origin(0, 0);
  o.widget->AddPart(o.element, &origin, true, true);
}

void event_message_box::Update() {
  Animate();
  message_box::Update();
}

void event_message_box::Animate() {
  if (animation_type_ < 0) return;
  const uint32_t now = GetUiHost().NowMs();
  // Unsigned: a start ahead of the clock (or equal to it) begins again now.
  if (int32_t(now - animation_start_ms_) <= 0) animation_start_ms_ = now;
  const uint32_t elapsed = now - animation_start_ms_;
  if (animation_type_ == 1) {
    // Type 1 colours the base picture itself, so the overlay the constructor made must not cover
    // it.
    if (overlays_[0].widget != nullptr) overlays_[0].widget->SetHidden(true);
    picture_->SetColour(EventPictureTint(elapsed));
    return;
  }
  // The alpha stays within 0 to 255, so the narrowing loses nothing. All overlays share it and
  // pulse together.
  const auto alpha = uint8_t(EventPictureOverlayAlpha(animation_type_, elapsed));
  for (const overlay& o : overlays_)
    if (o.element != nullptr) o.element->SetAlpha(alpha);
}
